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
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found &&
           !ec;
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
            if (ec)
                logLine(kTag, "could not move %s%s aside: %s", path.c_str(), suffix, ec.message().c_str());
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

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

bool Store::open(const std::string& path) {
    close();
    std::string why;
    const int result = openFile(path, why);
    if (result == 0) return true;

    if (result == 2) {
        logLine(kTag, "%s is in use by another process (%s); playing with a temporary store, progress "
                "will not be saved", path.c_str(), why.c_str());
    } else if (result == 1) {
        const std::string aside = moveAside(path);
        if (!aside.empty()) {
            logLine(kTag, "%s is damaged or unreadable (%s); moved it to %s and started a fresh store",
                    path.c_str(), why.c_str(), aside.c_str());
            std::string again;
            if (openFile(path, again) == 0) return true;
            logLine(kTag, "cannot create a fresh store at %s (%s)", path.c_str(), again.c_str());
        } else {
            logLine(kTag, "%s is damaged or unreadable (%s) and could not be moved aside", path.c_str(),
                    why.c_str());
        }
    } else {
        logLine(kTag, "cannot create %s (%s)", path.c_str(), why.c_str());
    }
    if (path != ":memory:") {
        logLine(kTag, "using a temporary in-memory store; progress will not be saved");
        std::string memWhy;
        openFile(":memory:", memWhy);
    }
    return false;
}

int Store::openFile(const std::string& path, std::string& why) {
    const bool existed = path != ":memory:" && pathExists(path);
    if (existed && hasForeignHeader(path)) {
        why = "file is not a database";
        return 1;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, int status) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        db_ = nullptr;
        if (isBusy(code)) return 2;
        return status;
    };
    if (rc != SQLITE_OK) return fail(rc, existed ? 1 : 3);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The integrity check is also the first read: garbage fails here with "not a database".
    // The full check, not quick_check: quick_check passes a key index that has
    // lost rows, and then sets land in duplicate rows that reads never find.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, 1);
    std::string verdict;
    int rows = 0;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        if (rows++ == 0) verdict = columnText(check, 0);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, 1);
    if (rows != 1 || verdict != "ok") {
        sqlite3_close_v2(db);
        why = "integrity check: " + (verdict.empty() ? std::string("no answer") : verdict);
        return 1;
    }

    db_ = db;
    if (path != ":memory:") {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
            if (columnText(mode, 0) != "wal")
                logLine(kTag, "%s: WAL mode not available, using %s", path.c_str(), columnText(mode, 0).c_str());
        }
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return fail(rc, 1);
    }
    if (!exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value TEXT NOT NULL)")) {
        const int code = sqlite3_errcode(db_);
        return fail(code, 1);
    }
    // A kv table of another shape (someone else's database) fails here.
    if (!prepare()) {
        const int code = sqlite3_errcode(db_);
        finalize();
        return fail(code, 1);
    }
    if (sqlite3_db_readonly(db_, "main") == 1)
        logLine(kTag, "%s is read-only; progress will not be saved", path.c_str());
    path_ = path;
    ++session_;
    return 0;
}

bool Store::prepare() {
    return sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, &selectStmt_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              -1, &upsertStmt_, nullptr) == SQLITE_OK &&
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
    std::string why;
    return openFile(":memory:", why) == 0;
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
    // Scratch sets never reach the file, so the observer does not see them.
    const bool observed = observer_ && !fileDb_;
    if (observed && depth_ == 0) observer_({StoreEntry{key, type, value}});
    sqlite3_stmt* s = upsertStmt_;
    sqlite3_reset(s);
    bindText(s, 1, key);
    sqlite3_bind_int(s, 2, typeCode(type));
    bindText(s, 3, value);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        logLine(kTag, "saving %s failed: %s", key.c_str(), sqlite3_errmsg(db_));
        if (depth_ > 0) setFailed_ = true;
    } else if (observed && depth_ > 0) {
        pending_.push_back(StoreEntry{key, type, value});
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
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
    if (!exec(sql.c_str())) return -1;
    if (level == 0) setFailed_ = false;
    if (level == 0) pending_.clear();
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
        if (lands && observer_ && !pending_.empty()) observer_(pending_);
        pending_.clear();
        marks_.clear();
        if (lands && exec("COMMIT")) return;
        if (commit) logLine(kTag, "saving a group of keys failed; none of them were saved");
        exec("ROLLBACK");
        return;
    }
    const std::string name = "level" + std::to_string(level);
    if (!commit && std::size_t(level) < marks_.size()) pending_.resize(marks_[std::size_t(level)]);
    marks_.resize(std::size_t(level));
    if (!commit) exec(("ROLLBACK TO " + name).c_str());
    exec(("RELEASE " + name).c_str());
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
