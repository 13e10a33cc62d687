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

#include "engine/Log.h"
#include "engine/core/StoreFiles.h"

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

// Renames the damaged file (and its WAL and shared-memory companions, which
// would otherwise be replayed into the fresh store) to "<path>.corrupt-<n>",
// n the first free number. Returns the new name, "" when it could not be moved.
std::string moveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        if (pathExists(target) || pathExists(target + "-wal") || pathExists(target + "-shm")) continue;
        std::error_code ec;
        std::filesystem::rename(path, target, ec);
        if (ec) {
            logLine(kTag, "could not move %s aside: %s", path.c_str(), ec.message().c_str());
            return "";
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            if (!pathExists(path + suffix)) continue;
            std::filesystem::rename(path + suffix, target + suffix, ec);
            if (ec) logLine(kTag, "could not move %s%s aside: %s", path.c_str(), suffix, ec.message().c_str());
        }
        return target;
    }
    logLine(kTag, "could not move %s aside: too many old copies", path.c_str());
    return "";
}

// SQLite removes a "-wal" file when it closes a database it could not read,
// so a file that is plainly not a database is recognised before SQLite sees
// it; that keeps its companions intact for the move aside. An empty file is a
// valid empty database.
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

// A file the failed open made (and its companions) goes again: no empty leftovers.
void removeMadeFiles(const std::string& path, const bool existedBefore[3]) {
    const char* suffixes[3] = {"", "-wal", "-shm"};
    for (int i = 0; i < 3; ++i) {
        if (existedBefore[i]) continue;
        std::error_code ec;
        std::filesystem::remove(path + suffixes[i], ec);
    }
}

// Opens and checks a store file; on success `out` is a connection ready for use.
Opened connect(const std::string& path, sqlite3*& out, std::string& why) {
    out = nullptr;
    const bool memory = path == ":memory:";
    const bool existedBefore[3] = {!memory && pathExists(path), !memory && pathExists(path + "-wal"),
                                   !memory && pathExists(path + "-shm")};
    const bool existed = existedBefore[0];
    if (existed && hasForeignHeader(path)) {
        why = "file is not a database";
        return Opened::Damaged;
    }
    sqlite3* db = nullptr;
    auto fail = [&](int code, Opened result) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        if (!existed && !memory) removeMadeFiles(path, existedBefore);
        return result;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, classify(rc, existed));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The integrity check is also the first read: garbage fails here with "not a database".
    // The full check, not quick_check: quick_check passes a key index that has
    // lost rows, and then sets land in duplicate rows that reads never find.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, classify(rc, existed));
    std::string verdict;
    int rows = 0;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        if (rows++ == 0) verdict = columnText(check, 0);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, classify(rc, existed));
    if (rows != 1 || verdict != "ok") {
        sqlite3_close_v2(db);
        why = "integrity check: " + (verdict.empty() ? std::string("no answer") : verdict);
        return Opened::Damaged;
    }
    if (!memory && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        // SQLite also opens a file read-only when its header asks for a newer
        // writer; on a disk that would take writes that is damage.
        if (store_files::writableOnDisk(path)) {
            why = "it opens read-only although the file and its folder can be written";
            return Opened::Damaged;
        }
        why = "the file or its folder cannot be written";
        return Opened::ReadOnly;
    }
    // Someone else's kv table is recognised before anything is written to the file.
    sqlite3_stmt* trial = nullptr;
    if (existed && !memory) {
        sqlite3_stmt* kind = nullptr;
        bool hasTable = false;
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'kv'", -1, &kind, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(kind)) == SQLITE_ROW) hasTable = true;
        sqlite3_finalize(kind);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, classify(rc, existed));
        if (hasTable && (rc = sqlite3_prepare_v2(db, kUpsertSql, -1, &trial, nullptr)) != SQLITE_OK)
            return fail(rc, classify(rc, existed));
        sqlite3_finalize(trial);
        trial = nullptr;
    }
    if (!memory) {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
            if (columnText(mode, 0) != "wal")
                logLine(kTag, "%s: WAL mode not available, using %s", path.c_str(), columnText(mode, 0).c_str());
        }
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return fail(rc, classify(rc, existed));
    }
    if (!quietExec(db, "PRAGMA synchronous=FULL") ||
        !quietExec(db,
                   "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value TEXT NOT NULL)") ||
        sqlite3_prepare_v2(db, kUpsertSql, -1, &trial, nullptr) != SQLITE_OK) {
        sqlite3_finalize(trial);
        const int code = sqlite3_extended_errcode(db);
        return fail(code, classify(code, existed));
    }
    sqlite3_finalize(trial);
    out = db;
    return Opened::Ok;
}

// Writes rows into a store connection in one transaction.
bool writeRows(sqlite3* db, const std::vector<StoreEntry>& rows, std::string& why) {
    if (rows.empty()) return true;
    sqlite3_stmt* s = nullptr;
    bool ok = quietExec(db, "BEGIN IMMEDIATE") && sqlite3_prepare_v2(db, kUpsertSql, -1, &s, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        sqlite3_reset(s);
        bindText(s, 1, rows[i].key);
        sqlite3_bind_int(s, 2, typeCode(rows[i].type));
        bindText(s, 3, rows[i].value);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    ok = ok && quietExec(db, "COMMIT");
    if (!ok) {
        why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) quietExec(db, "ROLLBACK");
    }
    return ok;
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
    std::string why;
    sqlite3* db = nullptr;
    const Opened result = connect(path, db, why);
    if (result == Opened::Ok) return adopt(db, path);
    if (path == ":memory:") {
        logLine(kTag, "cannot make an in-memory store (%s)", why.c_str());
        return false;
    }
    switch (result) {
        case Opened::Damaged: return salvage(path, why);
        case Opened::Busy:
            logLine(kTag,
                    "%s is in use by another process (%s); playing with a temporary in-memory store, "
                    "progress will not be saved",
                    path.c_str(), why.c_str());
            playInMemory(path, {}, false);
            return false;
        case Opened::CannotCreate:
            logLine(kTag,
                    "cannot create %s (%s); playing with a temporary in-memory store, progress is saved "
                    "once the file can be made",
                    path.c_str(), why.c_str());
            playInMemory(path, {}, true);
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
    playInMemory(path, rows.entries, rows.opened && rows.complete);
    return false;
}

bool Store::salvage(const std::string& path, const std::string& why) {
    const std::string aside = moveAside(path);
    if (aside.empty()) {
        const store_files::ReadRows rows = store_files::readRows(path);
        logLine(kTag,
                "%s is damaged (%s) and could not be moved aside; playing on with the %zu keys read from "
                "it, progress will not be saved",
                path.c_str(), why.c_str(), rows.entries.size());
        playInMemory(path, rows.entries, false);
        return false;
    }
    const store_files::ReadRows rows = store_files::readRows(aside, true);
    const std::size_t count = rows.entries.size();
    std::string again;
    sqlite3* db = nullptr;
    if (connect(path, db, again) != Opened::Ok) {
        logLine(kTag,
                "%s is damaged (%s); moved it to %s and recovered %zu keys, but cannot create a fresh "
                "store (%s): playing in memory, progress is saved once the file can be made",
                path.c_str(), why.c_str(), aside.c_str(), count, again.c_str());
        playInMemory(path, rows.entries, true);
        return false;
    }
    if (!writeRows(db, rows.entries, again)) {
        sqlite3_close_v2(db);
        logLine(kTag,
                "%s is damaged (%s); moved it to %s and recovered %zu keys, but cannot write them (%s): "
                "playing in memory, each save tries again",
                path.c_str(), why.c_str(), aside.c_str(), count, again.c_str());
        playInMemory(path, rows.entries, true);
        return false;
    }
    if (count == 0)
        logLine(kTag,
                "%s is damaged or unreadable (%s); moved it to %s and started a fresh store (no keys could "
                "be read)",
                path.c_str(), why.c_str(), aside.c_str());
    else
        logLine(kTag, "%s is damaged (%s); moved it to %s and recovered %zu keys into a fresh store", path.c_str(),
                why.c_str(), aside.c_str(), count);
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

void Store::playInMemory(const std::string& path, const std::vector<StoreEntry>& rows, bool retry) {
    sqlite3* db = nullptr;
    std::string why;
    if (connect(":memory:", db, why) != Opened::Ok || !adopt(db, path)) return;
    if (!writeRows(db_, rows, why)) logLine(kTag, "cannot copy the keys into memory: %s", why.c_str());
    inMemoryOnly_ = true;
    retryPath_ = retry ? path : std::string();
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
    playInMemory(path, rows, true);
    session_ = session;  // the game's open transactions are still this store's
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
    close();
    if (!adopt(db, path)) {
        playInMemory(path, rows, true);
        return;
    }
    session_ = session;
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
            return;
        }
        if (failWhy_.empty()) failWhy_ = sqlite3_errmsg(db_);
        // A failed COMMIT may already have rolled back.
        if (!sqlite3_get_autocommit(db_)) quietExec(db_, "ROLLBACK");
        if (!commit) return;
        if (inMemoryOnly_) {
            logLine(kTag, "saving a group of %zu keys failed (%s); none of them were saved", group.size(),
                    failWhy_.c_str());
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
