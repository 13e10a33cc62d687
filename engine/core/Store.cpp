#include "engine/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/core/StoreFiles.h"
#include "engine/core/StoreSalvage.h"

// Durability: the database runs in WAL mode with synchronous=FULL. In WAL
// mode NORMAL only syncs at checkpoints, so a power cut could lose the last
// few sets; FULL syncs the WAL on every commit, so a set (or a committed
// Transaction) has reached the disk when it returns. A set costs one fsync;
// the game writes a few dozen keys every five seconds inside one Transaction,
// which is one fsync per save.

namespace eng {

namespace {

constexpr const char* kTag = "store";
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kUpsertSql =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Type numbers as stored in the kv table; never renumber.
int typeCode(StoreType type) {
    switch (type) {
        case StoreType::Int: return 0;
        case StoreType::Bool: return 1;
        case StoreType::String: return 2;
    }
    return 2;
}

bool typeFromCode(int code, StoreType& type) {
    switch (code) {
        case 0: type = StoreType::Int; return true;
        case 1: type = StoreType::Bool; return true;
        case 2: type = StoreType::String; return true;
        default: return false;
    }
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// A file that does not even start as an SQLite database.
bool hasForeignHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;  // unreadable: SQLite reports it
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0) return false;
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return got < 16 || std::memcmp(header, kMagic, sizeof kMagic) != 0;
}

bool parseInt(const std::string& text, int& out) {
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || text.empty() || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

// Binds text (copied by SQLite) to a parameter.
int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(bytes)) : std::string();
}

}  // namespace

const char* storeTypeName(StoreType type) {
    switch (type) {
        case StoreType::Int: return "int";
        case StoreType::Bool: return "bool";
        case StoreType::String: return "string";
    }
    return "string";
}

bool parseStoreType(const std::string& name, StoreType& type) {
    for (StoreType t : {StoreType::Int, StoreType::Bool, StoreType::String}) {
        if (name == storeTypeName(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

Store& Store::instance() {
    static Store store;
    return store;
}

Store::~Store() { close(); }

namespace {

enum class Opened { Ok, Damaged, Busy, CannotCreate, CannotWrite, ReadOnly };

// Only what the file's bytes say is damage; the machine's failures (full
// disk, I/O, permissions) say nothing about the saved game. "Out of memory"
// counts as damage: on a store of a few kilobytes SQLite reports it for a
// mangled schema, not for a machine short of memory.
Opened classify(int rc, bool existed) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Opened::Busy;
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_NOLFS:
        case SQLITE_AUTH: return existed ? Opened::CannotWrite : Opened::CannotCreate;
        default: return existed ? Opened::Damaged : Opened::CannotCreate;
    }
}

bool quietExec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Opening a store file, one named step after another; the first step that
// fails ends it with its verdict, and the connection and any files the open
// made go again. Until every step has passed, the connection neither folds
// its write-ahead log into the file nor deletes the log when it closes: a
// damaged file is set aside exactly as it was found.
class Connector {
public:
    Connector(const std::string& path, std::string& why) : path_(path), why_(why), memory_(path == ":memory:") {
        const char* suffixes[3] = {"", "-wal", "-shm"};
        for (int i = 0; i < 3; ++i) existedBefore_[i] = !memory_ && pathExists(path + suffixes[i]);
        existed_ = existedBefore_[0];
    }

    Opened run(sqlite3*& out) {
        out = nullptr;
        Opened result = recogniseForeignFile();
        if (result == Opened::Ok) result = openConnection();
        if (result == Opened::Ok) result = checkIntegrity();
        if (result == Opened::Ok) result = checkWritable();
        if (result == Opened::Ok) result = checkOwnTable();
        if (result == Opened::Ok) result = useWriteAheadLog();
        if (result == Opened::Ok) result = makeTable();
        if (result != Opened::Ok) {
            giveUp(result);
            return result;
        }
        keepLogAtClose(false);
        out = db_;
        return Opened::Ok;
    }

private:
    const std::string& path_;
    std::string& why_;
    const bool memory_;
    bool existedBefore_[3] = {};
    bool existed_ = false;
    sqlite3* db_ = nullptr;

    // The verdict on an SQLite failure code, with SQLite's words for why.
    Opened failed(int code) {
        why_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return classify(code, existed_);
    }

    void giveUp(Opened result) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (memory_ || (existed_ && result != Opened::Damaged)) return;
        // A file the failed open made (and the companions it made for a file
        // to be set aside) goes again: no empty leftovers.
        const char* suffixes[3] = {"", "-wal", "-shm"};
        for (int i = 0; i < 3; ++i) {
            if (existedBefore_[i]) continue;
            std::error_code ec;
            std::filesystem::remove(path_ + suffixes[i], ec);
        }
    }

    void keepLogAtClose(bool keep) {
        if (memory_ || !db_) return;
        int on = keep ? 1 : 0;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    }

    // SQLite removes a "-wal" file when it closes a database it could not
    // read, so a file that is plainly not a database is recognised before
    // SQLite sees it. An empty file is a valid empty database.
    Opened recogniseForeignFile() {
        if (!existed_ || !hasForeignHeader(path_)) return Opened::Ok;
        why_ = "file is not a database";
        return Opened::Damaged;
    }

    Opened openConnection() {
        const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        keepLogAtClose(true);
        return Opened::Ok;
    }

    // The integrity check is also the first read: garbage fails here with "not a database".
    // The full check, not quick_check: quick_check passes a key index that has
    // lost rows, and then sets land in duplicate rows that reads never find.
    Opened checkIntegrity() {
        sqlite3_stmt* check = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
        std::string verdict;
        int rows = 0;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (rows++ == 0) verdict = columnText(check, 0);
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_DONE) return failed(rc);
        if (rows == 1 && verdict == "ok") return Opened::Ok;
        why_ = "integrity check: " + (verdict.empty() ? std::string("no answer") : verdict);
        return Opened::Damaged;
    }

    // SQLite also opens a file read-only when its header asks for a newer
    // writer; on a disk that would take writes that is damage.
    Opened checkWritable() {
        if (memory_ || sqlite3_db_readonly(db_, "main") != 1) return Opened::Ok;
        if (store_files::writableOnDisk(path_)) {
            why_ = "it opens read-only although the file and its folder can be written";
            return Opened::Damaged;
        }
        why_ = "the file or its folder cannot be written";
        return Opened::ReadOnly;
    }

    // Someone else's kv table is recognised before anything is written to the file.
    Opened checkOwnTable() {
        if (!existed_ || memory_) return Opened::Ok;
        sqlite3_stmt* kind = nullptr;
        bool hasTable = false;
        int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'kv'", -1, &kind, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(kind)) == SQLITE_ROW) hasTable = true;
        sqlite3_finalize(kind);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
        if (!hasTable) return Opened::Ok;
        sqlite3_stmt* trial = nullptr;
        rc = sqlite3_prepare_v2(db_, kUpsertSql, -1, &trial, nullptr);
        sqlite3_finalize(trial);
        return rc == SQLITE_OK ? Opened::Ok : failed(rc);
    }

    Opened useWriteAheadLog() {
        if (memory_) return Opened::Ok;
        sqlite3_stmt* mode = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
            if (columnText(mode, 0) != "wal")
                logLine(kTag, "%s: WAL mode not available, using %s", path_.c_str(), columnText(mode, 0).c_str());
        }
        sqlite3_finalize(mode);
        return rc == SQLITE_ROW ? Opened::Ok : failed(rc);
    }

    Opened makeTable() {
        sqlite3_stmt* trial = nullptr;
        const bool ok =
            quietExec(db_, "PRAGMA synchronous=FULL") &&
            quietExec(
                db_,
                "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value TEXT NOT NULL)") &&
            sqlite3_prepare_v2(db_, kUpsertSql, -1, &trial, nullptr) == SQLITE_OK;
        sqlite3_finalize(trial);
        return ok ? Opened::Ok : failed(sqlite3_extended_errcode(db_));
    }
};

// Opens and checks a store file; on success `out` is a connection ready for use.
Opened connect(const std::string& path, sqlite3*& out, std::string& why) { return Connector(path, why).run(out); }

// Runs the upsert statement `s` for each row; false at the first that does not land.
bool upsertRows(sqlite3_stmt* s, const std::vector<StoreEntry>& rows) {
    bool ok = true;
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        sqlite3_reset(s);
        bindText(s, 1, rows[i].key);
        sqlite3_bind_int(s, 2, typeCode(rows[i].type));
        bindText(s, 3, rows[i].value);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

// Writes rows into a store connection in one transaction.
bool writeRows(sqlite3* db, const std::vector<StoreEntry>& rows, std::string& why) {
    if (rows.empty()) return true;
    sqlite3_stmt* s = nullptr;
    bool ok = quietExec(db, "BEGIN IMMEDIATE") && sqlite3_prepare_v2(db, kUpsertSql, -1, &s, nullptr) == SQLITE_OK;
    ok = ok && upsertRows(s, rows);
    sqlite3_finalize(s);
    ok = ok && quietExec(db, "COMMIT");
    if (!ok) {
        why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) quietExec(db, "ROLLBACK");
    }
    return ok;
}

// A new store file holding `rows`, complete and on disk when this returns
// (a plain rollback journal, so the one file is the whole store).
bool buildStore(const std::string& file, const std::vector<StoreEntry>& rows, std::string& why) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file + suffix, ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              quietExec(db, "PRAGMA synchronous=FULL") &&
              quietExec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value TEXT NOT NULL)");
    if (!ok) why = db ? sqlite3_errmsg(db) : "out of memory";
    ok = ok && writeRows(db, rows, why);
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        why = sqlite3_errmsg(db);
        ok = false;
        sqlite3_close_v2(db);
    }
    if (!ok) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file + suffix, ec);
        return false;
    }
    store_salvage::syncFolderOf(file);
    return true;
}

std::vector<StoreEntry> allRows(sqlite3_stmt* dump) {
    std::vector<StoreEntry> rows;
    sqlite3_reset(dump);
    while (sqlite3_step(dump) == SQLITE_ROW) {
        StoreEntry e;
        e.key = columnText(dump, 0);
        if (!typeFromCode(sqlite3_column_int(dump, 1), e.type)) continue;
        e.value = columnText(dump, 2);
        rows.push_back(std::move(e));
    }
    sqlite3_reset(dump);
    return rows;
}

}  // namespace

bool Store::readFile(const std::string& path, std::vector<StoreEntry>& entries, bool& complete, std::string& why) {
    store_files::ReadRows rows = store_files::readRows(path);
    entries = std::move(rows.entries);
    complete = rows.complete;
    why = rows.why;
    return rows.opened;
}

bool Store::open(const std::string& path) {
    close();
    lastSaved_ = Clock::instance().nowSeconds();
    unsaved_ = false;
    std::string why;
    sqlite3* db = nullptr;
    if (path == ":memory:") {
        if (connect(path, db, why) == Opened::Ok) return adopt(db, path);
        logLine(kTag, "cannot make an in-memory store (%s)", why.c_str());
        return false;
    }
    resumeSalvage(path);
    if (const std::string damage = inspect(path); !damage.empty()) return salvage(path, damage);
    // A file that cannot be written is not opened for writing at all: SQLite
    // would make shared memory beside it, or fail for want of it.
    const bool writable = !pathExists(path) || store_files::writableOnDisk(path);
    if (!writable) why = "the file or its folder cannot be written";
    const Opened result = writable ? connect(path, db, why) : Opened::ReadOnly;
    if (result == Opened::Ok) return adopt(db, path);
    switch (result) {
        case Opened::Damaged: return salvage(path, why);
        case Opened::Busy:
            logLine(kTag,
                    "%s is in use by another process (%s); playing with a temporary in-memory store, "
                    "progress will not be saved",
                    path.c_str(), why.c_str());
            playInMemory(path, {}, false, "the file is in use by another process");
            return false;
        case Opened::CannotCreate:
            logLine(kTag,
                    "cannot create %s (%s); playing with a temporary in-memory store, progress is saved "
                    "once the file can be made",
                    path.c_str(), why.c_str());
            playInMemory(path, {}, true, why);
            return false;
        default: break;
    }
    // Not damaged, only not writable now: the file stays as it is.
    const store_files::ReadRows rows = store_files::readRows(path);
    const bool readOnly = result == Opened::ReadOnly || !store_files::writableOnDisk(path);
    const char* state = readOnly ? "is read-only" : "cannot be written";
    if (!rows.opened) {
        logLine(kTag,
                "%s %s (%s) and cannot be read (%s); left as it is, playing with a temporary in-memory "
                "store, progress will not be saved",
                path.c_str(), state, why.c_str(), rows.why.c_str());
    } else if (!rows.complete) {
        logLine(kTag,
                "%s %s (%s) and only %zu keys could be read (%s); left as it is, progress will not be "
                "saved",
                path.c_str(), state, why.c_str(), rows.entries.size(), rows.why.c_str());
    } else {
        logLine(kTag,
                "%s %s; progress will not be saved while it stays so (%s; playing on with its %zu keys, "
                "each save tries again)",
                path.c_str(), state, why.c_str(), rows.entries.size());
    }
    // A store that could not be read whole must never overwrite the file with defaults.
    playInMemory(path, rows.entries, rows.opened && rows.complete, readOnly ? "the file is read-only" : why);
    return false;
}

void Store::resumeSalvage(const std::string& path) {
    std::string aside, why;
    switch (store_salvage::resume(path, aside, why)) {
        case store_salvage::Resumed::Finished:
            logLine(kTag, "the salvage of %s was cut short; finished it (the damaged file is %s)", path.c_str(),
                    aside.c_str());
            break;
        case store_salvage::Resumed::Failed:
            logLine(kTag, "the salvage of %s was cut short and cannot be finished now (%s)", path.c_str(), why.c_str());
            return;
        case store_salvage::Resumed::Discarded:
        case store_salvage::Resumed::Nothing: break;
    }
    if (pathExists(path) || pathExists(path + "-wal")) return;
    // A copy set aside with no store in its place: an older salvage was cut
    // short after the move. Its keys come back rather than a new game.
    const std::string newest = store_salvage::newestAside(path);
    if (newest.empty()) return;
    store_files::Image image;
    if (!store_files::loadImage(newest, image, why)) {
        logLine(kTag, "%s is missing and %s, the last copy set aside, cannot be read (%s); starting a fresh store",
                path.c_str(), newest.c_str(), why.c_str());
        return;
    }
    store_files::ReadRows rows = store_files::recoverRows(image);
    const std::size_t unknown = dropUnknownKeys(rows.entries);
    const std::string recovered = store_salvage::recoveredFile(path);
    std::error_code ec;
    if (!buildStore(recovered, rows.entries, why) || (std::filesystem::rename(recovered, path, ec), ec)) {
        if (ec) why = ec.message();
        logLine(kTag, "%s is missing; could not recover the keys of %s, the last copy set aside (%s)", path.c_str(),
                newest.c_str(), why.c_str());
        return;
    }
    store_salvage::syncFolderOf(path);
    logLine(kTag, "%s is missing; recovered %zu keys from %s, the last copy set aside, into a fresh store%s",
            path.c_str(), rows.entries.size(), newest.c_str(), unknownNote(unknown).c_str());
}

std::string Store::inspect(const std::string& path) {
    if (!pathExists(path)) return "";
    if (hasForeignHeader(path)) return "file is not a database";
    store_files::Image image;
    std::string why;
    if (!store_files::loadImage(path, image, why)) return "";  // cannot tell: opening it shows what is wrong
    if (image.logHeaderDamaged)
        logLine(kTag,
                "the write-ahead log of %s has a damaged header: the saves in it cannot be applied, the game "
                "goes on from the last save in the file itself",
                path.c_str());
    else if (image.droppedSaves > 0)
        logLine(kTag,
                "the write-ahead log of %s is damaged after frame %ld: %ld later saves in it cannot be applied, "
                "the game goes on from the save before the damage",
                path.c_str(), image.appliedFrames, image.droppedSaves);
    // SQLite opens a file read-only when its header asks for a newer writer.
    if (image.bytes.size() > 18 && static_cast<unsigned char>(image.bytes[18]) > 2 && store_files::writableOnDisk(path))
        return "it opens read-only although the file and its folder can be written";
    return store_files::checkImage(image);
}

std::size_t Store::dropUnknownKeys(std::vector<StoreEntry>& rows) const {
    if (!knownKey_) return 0;
    const std::size_t before = rows.size();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](const StoreEntry& e) { return !knownKey_(e.key); }),
               rows.end());
    return before - rows.size();
}

std::string Store::unknownNote(std::size_t unknown) {
    if (unknown == 0) return "";
    return "; left out " + std::to_string(unknown) + " keys whose names the game does not know";
}

bool Store::salvage(const std::string& path, const std::string& why) {
    store_files::Image image;
    store_files::ReadRows rows;
    if (store_files::loadImage(path, image, rows.why)) rows = store_files::recoverRows(image);
    const std::size_t unknown = dropUnknownKeys(rows.entries);
    const std::size_t count = rows.entries.size();
    const std::string aside = store_salvage::freeAsideName(path);
    std::string failed;
    if (aside.empty()) failed = "too many old copies";
    if (failed.empty() && !buildStore(store_salvage::recoveredFile(path), rows.entries, failed))
        failed = "cannot build the recovered store beside it: " + failed;
    if (!failed.empty()) {
        logLine(kTag,
                "%s is damaged (%s) and could not be set aside (%s); left as it is, playing on with the %zu keys "
                "read from it, progress will not be saved",
                path.c_str(), why.c_str(), failed.c_str(), count);
        playInMemory(path, rows.entries, false, "the damaged file could not be set aside");
        return false;
    }
    if (!store_salvage::commit(path, aside, failed)) {
        logLine(kTag,
                "%s is damaged (%s); recovered %zu keys, but %s: playing on with them, progress will not be saved "
                "(the next start finishes the salvage)",
                path.c_str(), why.c_str(), count, failed.c_str());
        playInMemory(path, rows.entries, false, failed);
        return false;
    }
    if (count == 0)
        logLine(kTag,
                "%s is damaged or unreadable (%s); moved it to %s and started a fresh store (no keys could "
                "be read%s)",
                path.c_str(), why.c_str(), aside.c_str(), unknownNote(unknown).c_str());
    else
        logLine(kTag, "%s is damaged (%s); moved it to %s and recovered %zu keys into a fresh store%s", path.c_str(),
                why.c_str(), aside.c_str(), count, unknownNote(unknown).c_str());
    sqlite3* db = nullptr;
    std::string again;
    if (connect(path, db, again) != Opened::Ok) {
        logLine(kTag, "cannot open the recovered store %s (%s): playing in memory, each save tries again", path.c_str(),
                again.c_str());
        playInMemory(path, rows.entries, true, again);
        return false;
    }
    return adopt(db, path);
}

bool Store::adopt(sqlite3* db, const std::string& path) {
    db_ = db;
    if (!prepare()) {
        logLine(kTag, "cannot use %s: %s", path.c_str(), sqlite3_errmsg(db_));
        finalize();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    path_ = path;
    ++session_;
    return true;
}

void Store::playInMemory(const std::string& path, const std::vector<StoreEntry>& rows, bool retry,
                         const std::string& why) {
    sqlite3* db = nullptr;
    std::string failed;
    if (connect(":memory:", db, failed) != Opened::Ok || !adopt(db, path)) return;
    if (!writeRows(db_, rows, failed)) logLine(kTag, "cannot copy the keys into memory: %s", failed.c_str());
    inMemoryOnly_ = true;
    retryPath_ = retry ? path : std::string();
    memoryWhy_ = why;
}

void Store::landed() {
    if (fileDb_) return;  // scratch sets never count
    if (!inMemoryOnly_) {
        lastSaved_ = Clock::instance().nowSeconds();
        return;
    }
    if (!unsaved_) unsavedSince_ = lastSaved_;
    unsaved_ = true;
    unsavedWhy_ = memoryWhy_;
}

bool Store::unsavedProgress(std::time_t& since, std::string& why) const {
    if (!unsaved_) return false;
    since = unsavedSince_;
    why = unsavedWhy_;
    return true;
}

void Store::keepInMemory(const std::vector<StoreEntry>& group, const std::string& why) {
    if (fileDb_) {
        // The scratch copy is thrown away anyway; the file is not touched in scratch mode.
        logLine(kTag, "saving %zu keys to the scratch copy failed (%s)", group.size(), why.c_str());
        return;
    }
    // The file's rows as they are, and the group that did not land on top:
    // writing them all back later only repeats what the file already holds.
    std::vector<StoreEntry> rows = allRows(dumpStmt_);
    rows.insert(rows.end(), group.begin(), group.end());
    const std::string path = path_;
    const unsigned session = session_;
    close();
    playInMemory(path, rows, true, why);
    session_ = session;  // the game's open transactions are still this store's
    landed();
    logLine(kTag, "saving %zu keys to %s failed (%s); progress is kept in memory and each save tries again",
            group.size(), path.c_str(), why.c_str());
}

void Store::retrySaving() {
    if (!inMemoryOnly_ || fileDb_ || retryPath_.empty() || depth_ > 0 || !store_files::writableOnDisk(retryPath_))
        return;
    sqlite3* db = nullptr;
    std::string why;
    if (connect(retryPath_, db, why) != Opened::Ok) return;
    const std::vector<StoreEntry> rows = allRows(dumpStmt_);
    if (!writeRows(db, rows, why)) {
        sqlite3_close_v2(db);
        return;
    }
    const std::string path = retryPath_;
    const unsigned session = session_;
    const std::string reason = memoryWhy_;
    close();
    if (!adopt(db, path)) {
        playInMemory(path, rows, true, reason);
        return;
    }
    session_ = session;
    unsaved_ = false;
    lastSaved_ = Clock::instance().nowSeconds();
    logLine(kTag, "saving to %s works again (%zu keys written)", path.c_str(), rows.size());
}

bool Store::prepare() {
    return sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, &selectStmt_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_, kUpsertSql, -1, &upsertStmt_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv ORDER BY key", -1, &dumpStmt_, nullptr) ==
               SQLITE_OK;
}

void Store::finalize() {
    for (sqlite3_stmt** s : {&selectStmt_, &upsertStmt_, &dumpStmt_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void Store::close() {
    endScratch();
    if (!db_) return;
    if (depth_ > 0) logLine(kTag, "closing with an unfinished transaction; its sets are rolled back");
    finalize();
    // Closing the last connection checkpoints the WAL into the main file.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    depth_ = 0;
    pending_.clear();
    marks_.clear();
    path_.clear();
    typeWarned_.clear();
    inMemoryOnly_ = false;
    retryPath_.clear();
    memoryWhy_.clear();
}

bool Store::beginScratch() {
    if (!db_ || fileDb_ || depth_ > 0) return false;
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        logLine(kTag, "no scratch copy: %s", copy ? sqlite3_errmsg(copy) : "out of memory");
        sqlite3_close_v2(copy);
        return false;
    }
    // The backup reads the file under a shared lock and writes only the copy.
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        logLine(kTag, "no scratch copy: %s", sqlite3_errstr(rc));
        sqlite3_close_v2(copy);
        return false;
    }
    finalize();
    fileDb_ = db_;
    db_ = copy;
    if (!prepare()) {
        logLine(kTag, "no scratch copy: %s", sqlite3_errmsg(db_));
        endScratch();
        return false;
    }
    ++session_;  // a Transaction begun on the file never ends on the copy
    return true;
}

void Store::endScratch() {
    if (!fileDb_) return;
    if (depth_ > 0) logLine(kTag, "leaving scratch mode inside a transaction; its sets are dropped");
    finalize();
    sqlite3_close_v2(db_);
    db_ = fileDb_;
    fileDb_ = nullptr;
    depth_ = 0;
    pending_.clear();
    marks_.clear();
    ++session_;
    if (!prepare()) logLine(kTag, "cannot read %s again after scratch mode: %s", path_.c_str(), sqlite3_errmsg(db_));
}

bool Store::ensureOpen() {
    if (db_) return true;
    // Tests and tools that never opened a file still get a working store.
    sqlite3* db = nullptr;
    std::string why;
    return connect(":memory:", db, why) == Opened::Ok && adopt(db, ":memory:");
}

bool Store::exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        logLine(kTag, "%s failed: %s", sql, error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool Store::get(const std::string& key, StoreType type, std::string& value) {
    if (!ensureOpen() || !selectStmt_) return false;
    sqlite3_stmt* s = selectStmt_;
    sqlite3_reset(s);
    bindText(s, 1, key);
    bool found = false;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        StoreType stored;
        if (!typeFromCode(sqlite3_column_int(s, 0), stored)) {
            warnType(key, storeTypeName(type), StoreType(-1));  // a type number we never write
        } else if (stored != type) {
            warnType(key, storeTypeName(type), stored);
        } else {
            value = columnText(s, 1);
            found = true;
        }
    } else if (rc != SQLITE_DONE) {
        logLine(kTag, "reading %s failed: %s", key.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

void Store::warnType(const std::string& key, const char* wanted, StoreType found) {
    if (std::find(typeWarned_.begin(), typeWarned_.end(), key) != typeWarned_.end()) return;
    typeWarned_.push_back(key);
    const bool known = found == StoreType::Int || found == StoreType::Bool || found == StoreType::String;
    if (known)
        logLine(kTag, "key \"%s\" read as %s but holds %s; using the default", key.c_str(), wanted,
                storeTypeName(found));
    else
        logLine(kTag, "key \"%s\" does not hold a valid %s; using the default", key.c_str(), wanted);
}

void Store::set(const std::string& key, StoreType type, const std::string& value) {
    if (!ensureOpen() || !upsertStmt_) return;
    StoreEntry entry{key, type, value};
    // Scratch sets never reach the file, so the observer does not see them.
    const bool observed = observer_ && !fileDb_;
    if (observed && depth_ == 0) observer_({entry});
    if (depth_ > 0 && setFailed_) {
        // SQLite may have ended the transaction with the failure: the rest of
        // the group must not land one by one.
        pending_.push_back(std::move(entry));
        return;
    }
    sqlite3_stmt* s = upsertStmt_;
    sqlite3_reset(s);
    bindText(s, 1, key);
    sqlite3_bind_int(s, 2, typeCode(type));
    bindText(s, 3, value);
    const int rc = sqlite3_step(s);
    const std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (depth_ > 0) {
        // Reported once for the whole group when it ends.
        if (rc != SQLITE_DONE) setFailed_ = true;
        if (setFailed_ && failWhy_.empty()) failWhy_ = why;
        pending_.push_back(std::move(entry));
    } else if (rc != SQLITE_DONE) {
        keepInMemory({entry}, why);
    } else {
        retrySaving();
        landed();
    }
}

int Store::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    if (!get(key, StoreType::Int, text)) return defaultValue;
    int value = 0;
    if (parseInt(text, value)) return value;
    warnType(key, "int", StoreType(-1));
    return defaultValue;
}

bool Store::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    if (!get(key, StoreType::Bool, text)) return defaultValue;
    if (text == "true") return true;
    if (text == "false") return false;
    warnType(key, "bool", StoreType(-1));
    return defaultValue;
}

std::string Store::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string text;
    return get(key, StoreType::String, text) ? text : defaultValue;
}

void Store::setIntegerForKey(const std::string& key, int value) { set(key, StoreType::Int, std::to_string(value)); }

void Store::setBoolForKey(const std::string& key, bool value) { set(key, StoreType::Bool, value ? "true" : "false"); }

void Store::setStringForKey(const std::string& key, const std::string& value) { set(key, StoreType::String, value); }

bool Store::hasKey(const std::string& key) {
    if (!ensureOpen() || !selectStmt_) return false;
    sqlite3_stmt* s = selectStmt_;
    sqlite3_reset(s);
    bindText(s, 1, key);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

std::vector<StoreEntry> Store::dump() {
    std::vector<StoreEntry> entries;
    if (!ensureOpen() || !dumpStmt_) return entries;
    sqlite3_stmt* s = dumpStmt_;
    sqlite3_reset(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        StoreEntry e;
        e.key = columnText(s, 0);
        if (!typeFromCode(sqlite3_column_int(s, 1), e.type)) {
            logLine(kTag, "key \"%s\" has an unknown type %d; left out", e.key.c_str(), sqlite3_column_int(s, 1));
            continue;
        }
        e.value = columnText(s, 2);
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) logLine(kTag, "listing keys failed: %s", sqlite3_errmsg(db_));
    sqlite3_reset(s);
    return entries;
}

bool Store::replaceAll(const std::vector<StoreEntry>& entries, std::string& why) {
    if (!ensureOpen() || !upsertStmt_) {
        why = "the saved game cannot be opened";
        return false;
    }
    if (depth_ > 0 || fileDb_) {
        why = "the game is in the middle of saving";
        return false;
    }
    if (inMemoryOnly_) {
        why = "progress is not being saved to the disk just now (" + memoryWhy_ + ")";
        return false;
    }
    bool ok = quietExec(db_, "BEGIN IMMEDIATE") && quietExec(db_, "DELETE FROM kv") && upsertRows(upsertStmt_, entries);
    if (ok && observer_ && !entries.empty()) observer_(entries);
    ok = ok && quietExec(db_, "COMMIT");
    if (!ok) {
        why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) quietExec(db_, "ROLLBACK");
        logLine(kTag, "replacing every key failed (%s); the store is unchanged", why.c_str());
        return false;
    }
    typeWarned_.clear();
    landed();
    logLine(kTag, "every key replaced: %zu keys", entries.size());
    return true;
}

int Store::begin() {
    if (!ensureOpen()) return -1;
    const int level = depth_;
    // Savepoint names are built from our own counter, never from game text.
    const std::string sql = level == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT level" + std::to_string(level);
    if (!quietExec(db_, sql.c_str())) {
        // The file will not even start a save: the group goes to memory instead.
        if (level > 0 || inMemoryOnly_) {
            logLine(kTag, "%s failed: %s", sql.c_str(), sqlite3_errmsg(db_));
            return -1;
        }
        keepInMemory({}, sqlite3_errmsg(db_));
        if (!quietExec(db_, sql.c_str())) return -1;
    }
    if (level == 0) {
        setFailed_ = false;
        failWhy_.clear();
        pending_.clear();
    }
    marks_.resize(std::size_t(level));
    marks_.push_back(pending_.size());
    ++depth_;
    return level;
}

void Store::end(int level, bool commit) {
    if (!db_ || level < 0 || level != depth_ - 1) return;
    depth_ = level;
    if (level == 0) {
        // A group of keys lands whole or not at all, also when one of its sets failed.
        const bool lands = commit && !setFailed_;
        if (lands && observer_ && !fileDb_ && !pending_.empty()) observer_(pending_);
        std::vector<StoreEntry> group = std::move(pending_);
        pending_.clear();
        marks_.clear();
        if (lands && quietExec(db_, "COMMIT")) {
            retrySaving();
            landed();
            return;
        }
        if (failWhy_.empty()) failWhy_ = sqlite3_errmsg(db_);
        // A failed COMMIT may already have rolled back.
        if (!sqlite3_get_autocommit(db_)) quietExec(db_, "ROLLBACK");
        if (!commit) return;
        if (inMemoryOnly_) {
            logLine(kTag, "saving a group of %zu keys failed (%s); none of them were saved", group.size(),
                    failWhy_.c_str());
            if (!unsaved_) unsavedSince_ = lastSaved_;
            unsaved_ = true;
            unsavedWhy_ = failWhy_;
            return;
        }
        keepInMemory(group, failWhy_);
        return;
    }
    const std::string name = "level" + std::to_string(level);
    if (!commit && std::size_t(level) < marks_.size()) pending_.resize(marks_[std::size_t(level)]);
    marks_.resize(std::size_t(level));
    // After a failed set SQLite may have ended the whole transaction; the
    // group's one log line comes at its end.
    auto run = [this](const std::string& sql) { return setFailed_ ? quietExec(db_, sql.c_str()) : exec(sql.c_str()); };
    if (!commit) run("ROLLBACK TO " + name);
    run("RELEASE " + name);
}

Store::Transaction::Transaction(Store& store) : store_(store) {
    level_ = store_.begin();
    outer_ = level_ == 0;
    session_ = store_.session_;
}

Store::Transaction::~Transaction() {
    if (!done_ && session_ == store_.session_) store_.end(level_, false);
}

void Store::Transaction::commit() {
    if (done_) return;
    done_ = true;
    if (session_ == store_.session_) store_.end(level_, true);
}

}  // namespace eng
