#include "engine/core/StoreFiles.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>

namespace eng::store_files {

namespace {

// Bounds the work one hostile file can cause (a real store is read in a few thousand steps).
constexpr int kProgressStep = 1000;
constexpr long kProgressLimit = 20000;  // times kProgressStep virtual machine steps
// A damaged page is stepped over by seeking past it; this bounds the seeks.
constexpr int kMaxSkips = 200;

int stopWhenTooLong(void* counter) {
    long& steps = *static_cast<long*>(counter);
    return ++steps > kProgressLimit ? 1 : 0;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec;
}

// "file:" URI for a path, every byte outside the unreserved set escaped.
std::string fileUri(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::string text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(s, column)))
             : std::string();
}

class Reader {
public:
    ~Reader() {
        sqlite3_finalize(stmt_);
        sqlite3_close_v2(db_);
    }

    // Read-only; when the write-ahead log's shared memory cannot be made (a
    // read-only folder), the main file alone, as it was last checkpointed.
    bool open(const std::string& path, ReadRows& out) {
        if (tryOpen(path.c_str(), SQLITE_OPEN_READONLY, out)) return true;
        const bool hasLog = exists(path + "-wal") && std::filesystem::file_size(path + "-wal", ec_) > 0;
        if (!tryOpen((fileUri(path) + "?immutable=1").c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, out))
            return false;
        unreadLog_ = hasLog;
        return true;
    }

    void read(ReadRows& out) {
        if (!stmt_) {  // an empty database
            out.complete = !unreadLog_;
            if (unreadLog_) out.why = "its write-ahead log could not be read";
            return;
        }
        std::map<std::string, StoreEntry> byKey;
        bool damaged = false;
        sqlite3_int64 from = INT64_MIN;
        int skips = 0;
        for (;;) {
            const int rc = scan(from, byKey);
            if (rc == SQLITE_DONE) break;
            if (!damaged) out.why = sqlite3_errmsg(db_);
            damaged = true;
            if ((rc & 0xff) == SQLITE_INTERRUPT || ++skips > kMaxSkips || !skipDamage(from)) break;
        }
        for (auto& [key, entry] : byKey) out.entries.push_back(std::move(entry));
        out.complete = !damaged && !unreadLog_;
        if (!damaged && unreadLog_) out.why = "its write-ahead log could not be read";
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool unreadLog_ = false;
    long steps_ = 0;
    std::error_code ec_;

    bool tryOpen(const char* name, int flags, ReadRows& out) {
        sqlite3_finalize(stmt_);
        sqlite3_close_v2(db_);
        stmt_ = nullptr;
        db_ = nullptr;
        if (sqlite3_open_v2(name, &db_, flags, nullptr) != SQLITE_OK) {
            out.why = db_ ? sqlite3_errmsg(db_) : "cannot open";
            return false;
        }
        sqlite3_progress_handler(db_, kProgressStep, stopWhenTooLong, &steps_);
        // Reads past a damaged schema entry (say, a key index whose pages are
        // gone); nothing can be written through this read-only connection.
        sqlite3_exec(db_, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        // Only a real table is read: a view of the same name could run anything.
        sqlite3_stmt* kind = nullptr;
        bool table = false, schemaRead = false;
        int objects = 0;
        if (sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_schema", -1, &kind, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(kind)) == SQLITE_ROW) {
                ++objects;
                table = table || (text(kind, 1) == "kv" && text(kind, 0) == "table");
            }
            schemaRead = rc == SQLITE_DONE;
            if (!schemaRead) table = false;
        }
        sqlite3_finalize(kind);
        // A game killed while it made its first store leaves a database with
        // nothing in it yet: an empty store, not a damaged one.
        if (schemaRead && objects == 0) {
            out.opened = true;
            return true;
        }
        if (!table || sqlite3_prepare_v2(
                          db_, "SELECT rowid, key, type, value FROM kv NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid",
                          -1, &stmt_, nullptr) != SQLITE_OK) {
            out.why = table ? sqlite3_errmsg(db_) : "no readable key table";
            return false;
        }
        out.opened = true;
        return true;
    }

    // Reads rows from rowid `from` on; `from` follows the last row read.
    int scan(sqlite3_int64& from, std::map<std::string, StoreEntry>& byKey) {
        sqlite3_reset(stmt_);
        sqlite3_bind_int64(stmt_, 1, from);
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(stmt_, 0);
            const int code = sqlite3_column_int(stmt_, 2);
            if (sqlite3_column_type(stmt_, 1) != SQLITE_NULL && sqlite3_column_type(stmt_, 3) != SQLITE_NULL &&
                sqlite3_column_type(stmt_, 2) == SQLITE_INTEGER && code >= 0 && code <= 2) {
                StoreEntry e{text(stmt_, 1), StoreType(code), text(stmt_, 3)};
                const std::string key = e.key;
                byKey[key] = std::move(e);  // later rows were written later
            }
            if (rowid == INT64_MAX) {
                rc = SQLITE_DONE;
                break;
            }
            from = rowid + 1;
        }
        sqlite3_reset(stmt_);
        return rc;
    }

    // The scan from `start` fails at its first step.
    bool failsFrom(sqlite3_int64 start) {
        sqlite3_reset(stmt_);
        sqlite3_bind_int64(stmt_, 1, start);
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        return rc != SQLITE_ROW && rc != SQLITE_DONE;
    }

    // Moves `from` to the first rowid after it from which the table reads
    // again: growing jumps, then a halving search back to the first good start.
    bool skipDamage(sqlite3_int64& from) {
        if (from == INT64_MIN) from = 0;  // the damage is not below the first rowid
        sqlite3_int64 bad = from, step = 1;
        for (;;) {
            if (bad > INT64_MAX - step) return false;
            const sqlite3_int64 probe = bad + step;
            if (!failsFrom(probe)) {
                sqlite3_int64 good = probe;
                while (good - bad > 1) {
                    const sqlite3_int64 mid = bad + (good - bad) / 2;
                    (failsFrom(mid) ? bad : good) = mid;
                }
                from = good;
                return true;
            }
            bad = probe;
            if (step > (INT64_MAX >> 2)) return false;
            step *= 2;
        }
    }
};

}  // namespace

ReadRows readRows(const std::string& path, bool removeMadeCompanions) {
    const bool had[2] = {exists(path + "-wal"), exists(path + "-shm")};
    ReadRows out;
    {
        Reader reader;
        if (reader.open(path, out)) reader.read(out);
    }
    if (removeMadeCompanions) {
        std::error_code ec;
        if (!had[0] && exists(path + "-wal") && std::filesystem::file_size(path + "-wal", ec) == 0 && !ec)
            std::filesystem::remove(path + "-wal", ec);
        if (!had[1]) std::filesystem::remove(path + "-shm", ec);
    }
    return out;
}

bool writableOnDisk(const std::string& path) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return false;
    auto writable = [vfs](const std::string& p) {
        int yes = 0;
        return vfs->xAccess(vfs, p.c_str(), SQLITE_ACCESS_READWRITE, &yes) == SQLITE_OK && yes != 0;
    };
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    if (!writable(dir)) return false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string p = path + suffix;
        if (exists(p) && !writable(p)) return false;
    }
    return true;
}

}  // namespace eng::store_files
