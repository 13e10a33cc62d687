#include "engine/core/StoreFiles.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace eng::store_files {

namespace {

// Bounds the work one hostile file can cause (a real store is read in a few thousand steps).
constexpr int kProgressStep = 1000;
constexpr long kProgressLimit = 20000;  // times kProgressStep virtual machine steps
// A damaged page is stepped over by seeking past it; this bounds the seeks.
constexpr int kMaxSkips = 200;
// A saved game is a few dozen kilobytes; anything this large is not one to read into memory.
constexpr sqlite3_int64 kMaxImageBytes = sqlite3_int64(64) << 20;
constexpr int kWalHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
constexpr int kDbHeaderBytes = 100;

int stopWhenTooLong(void* counter) {
    long& steps = *static_cast<long*>(counter);
    return ++steps > kProgressLimit ? 1 : 0;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec;
}

std::string text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(s, column)))
             : std::string();
}

std::uint32_t be16(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
void putBe16(unsigned char* p, std::uint32_t v) {
    p[0] = (unsigned char)(v >> 8);
    p[1] = (unsigned char)v;
}
void putBe32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(v >> (24 - 8 * i));
}

bool validPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The page size a database header names (1 stands for 65536), 0 when none.
int headerPageSize(const std::string& bytes) {
    if (bytes.size() < kDbHeaderBytes) return 0;
    std::uint32_t size = be16(reinterpret_cast<const unsigned char*>(bytes.data()) + 16);
    if (size == 1) size = 65536;
    return validPageSize(size) ? int(size) : 0;
}

// --- reading files through SQLite's file layer -------------------------------

// A whole file read through the default file layer (so the store's view of a
// disk is the same for every read), opened read-only and never written.
class LayerFile {
public:
    explicit LayerFile(sqlite3_vfs* vfs) : vfs_(vfs), file_(static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile))) {
        if (file_) std::memset(file_, 0, std::size_t(vfs->szOsFile));
    }
    ~LayerFile() {
        if (file_ && file_->pMethods) file_->pMethods->xClose(file_);
        sqlite3_free(file_);
    }
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    int open(sqlite3_filename name, int kind) {
        if (!file_) return SQLITE_NOMEM;
        int outFlags = 0;
        const int rc = vfs_->xOpen(vfs_, name, file_, SQLITE_OPEN_READONLY | kind, &outFlags);
        if (rc != SQLITE_OK) file_->pMethods = nullptr;
        return rc;
    }
    int readAll(std::string& out, sqlite3_int64 limit) {
        sqlite3_int64 size = 0;
        int rc = file_->pMethods->xFileSize(file_, &size);
        if (rc != SQLITE_OK) return rc;
        if (size > limit) return SQLITE_TOOBIG;
        out.assign(std::size_t(size), '\0');
        constexpr int kChunk = 1 << 16;
        for (sqlite3_int64 at = 0; at < size; at += kChunk) {
            const int n = int(size - at < kChunk ? size - at : kChunk);
            rc = file_->pMethods->xRead(file_, out.data() + at, n, at);
            if (rc == SQLITE_IOERR_SHORT_READ) {
                out.resize(std::size_t(at));  // shorter than it said: what is there
                return SQLITE_OK;
            }
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

private:
    sqlite3_vfs* vfs_;
    sqlite3_file* file_;
};

// --- the write-ahead log -------------------------------------------------------

void walChecksum(bool bigEndian, const unsigned char* data, std::size_t n, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        const std::uint32_t x0 = bigEndian ? be32(data + i) : le32(data + i);
        const std::uint32_t x1 = bigEndian ? be32(data + i + 4) : le32(data + i + 4);
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

// Applies the committed frames of a log to `image` the way SQLite's recovery
// reads them: a header with a good checksum, then frames of its salts whose
// running checksums hold, up to the last commit. Counts what lies beyond.
void applyLog(const std::string& log, Image& image, std::uint32_t& dbPages) {
    if (log.size() < std::size_t(kWalHeaderBytes)) return;
    const auto* h = reinterpret_cast<const unsigned char*>(log.data());
    const std::uint32_t magic = be32(h);
    const std::uint32_t pageSize = be32(h + 8);
    std::uint32_t s0 = 0, s1 = 0;
    const bool bigEndian = (magic & 1) != 0;
    const bool headerOk = (magic & 0xFFFFFFFE) == 0x377f0682 && be32(h + 4) == 3007000 && validPageSize(pageSize);
    if (headerOk) walChecksum(bigEndian, h, 24, s0, s1);
    const std::size_t frameBytes = std::size_t(kFrameHeaderBytes) + (headerOk ? pageSize : 0);
    image.hasLog = log.size() >= std::size_t(kWalHeaderBytes + kFrameHeaderBytes);
    if (!headerOk || s0 != be32(h + 24) || s1 != be32(h + 28)) {
        // Nothing of it can be trusted; SQLite reads none of it either.
        image.logHeaderDamaged = image.hasLog;
        if (image.hasLog) image.droppedSaves = 1;
        return;
    }
    image.pageSize = int(pageSize);
    const std::uint32_t salt1 = be32(h + 16), salt2 = be32(h + 20);
    const std::size_t frames = (log.size() - kWalHeaderBytes) / frameBytes;
    std::size_t good = 0, committed = 0;
    std::uint32_t committedPages = 0;
    for (; good < frames; ++good) {
        const auto* f = h + kWalHeaderBytes + good * frameBytes;
        if (be32(f) == 0 || be32(f + 8) != salt1 || be32(f + 12) != salt2) break;
        walChecksum(bigEndian, f, 8, s0, s1);
        walChecksum(bigEndian, f + kFrameHeaderBytes, pageSize, s0, s1);
        if (s0 != be32(f + 16) || s1 != be32(f + 20)) break;
        if (be32(f + 4) != 0) {
            committed = good + 1;
            committedPages = be32(f + 4);
        }
    }
    // Frames of this log (its salts) past the damage that end a save: saves that were lost.
    for (std::size_t i = good; i < frames; ++i) {
        const auto* f = h + kWalHeaderBytes + i * frameBytes;
        if (be32(f + 8) == salt1 && be32(f + 12) == salt2 && be32(f + 4) != 0) ++image.droppedSaves;
    }
    image.appliedFrames = long(committed);
    if (committed == 0) return;
    if (sqlite3_int64(committedPages) * pageSize > kMaxImageBytes) {
        image.droppedSaves += long(committed);
        image.appliedFrames = 0;
        return;
    }
    image.bytes.resize(std::size_t(committedPages) * pageSize, '\0');
    for (std::size_t i = 0; i < committed; ++i) {
        const auto* f = h + kWalHeaderBytes + i * frameBytes;
        const std::uint32_t page = be32(f);
        if (page > committedPages) continue;  // cut off by a later commit
        std::memcpy(image.bytes.data() + std::size_t(page - 1) * pageSize, f + kFrameHeaderBytes, pageSize);
    }
    dbPages = committedPages;
}

// The image as whole pages of `pageSize`; a short last page is filled with zeros.
std::string wholePages(std::string bytes, int pageSize) {
    const std::size_t rest = bytes.size() % std::size_t(pageSize);
    if (rest) bytes.resize(bytes.size() + std::size_t(pageSize) - rest, '\0');
    return bytes;
}

// --- reading rows with SQLite ----------------------------------------------------

class Reader {
public:
    ~Reader() {
        sqlite3_finalize(stmt_);
        sqlite3_close_v2(db_);
    }

    // Read-only, with SQLite's own locking (so a game writing meanwhile is no trouble).
    bool openFile(const std::string& path, ReadRows& out) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            out.why = db_ ? sqlite3_errmsg(db_) : "cannot open";
            return false;
        }
        return prepare(out);
    }

    // An image in memory; `bytes` must outlive the reader.
    bool openImage(std::string& bytes, ReadRows& out) {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            out.why = "out of memory";
            return false;
        }
        if (bytes.empty()) {
            out.why = "the file is empty";
            return false;
        }
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        const auto size = sqlite3_int64(bytes.size());
        if (sqlite3_deserialize(db_, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
            out.why = sqlite3_errmsg(db_);
            return false;
        }
        return prepare(out);
    }

    void read(ReadRows& out) {
        if (!stmt_) {  // an empty database
            out.complete = true;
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
        out.complete = !damaged;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    long steps_ = 0;

    bool prepare(ReadRows& out) {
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

ReadRows readImage(std::string bytes) {
    ReadRows out;
    Reader reader;
    if (reader.openImage(bytes, out)) reader.read(out);
    return out;
}

// The header this game's stores have, over the image's: its page size, no
// write-ahead log (the image has it applied), no free list or vacuum
// bookkeeping to trust, UTF-8, and a page count that matches the image.
std::string withGameHeader(const std::string& bytes, int pageSize) {
    std::string out = wholePages(bytes, pageSize);
    if (out.size() < std::size_t(kDbHeaderBytes)) return out;
    auto* h = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(h, "SQLite format 3", 16);
    putBe16(h + 16, pageSize == 65536 ? 1u : std::uint32_t(pageSize));
    h[18] = h[19] = 1;
    h[20] = 0;
    h[21] = 64;
    h[22] = 32;
    h[23] = 32;
    putBe32(h + 28, std::uint32_t(out.size() / std::size_t(pageSize)));
    putBe32(h + 32, 0);
    putBe32(h + 36, 0);
    putBe32(h + 44, 4);
    putBe32(h + 48, 0);
    putBe32(h + 52, 0);
    putBe32(h + 56, 1);
    putBe32(h + 64, 0);
    std::memset(h + 72, 0, 20);
    std::memcpy(h + 92, h + 24, 4);  // the page count is valid for this change counter
    return out;
}

// --- reading rows page by page -----------------------------------------------------

// One of SQLite's variable-length integers; false when it runs past `end`.
bool varint(const unsigned char*& p, const unsigned char* end, std::uint64_t& v) {
    v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return false;
        const unsigned char c = *p++;
        if (i == 8) {
            v = (v << 8) | c;
            return true;
        }
        v = (v << 7) | (c & 0x7f);
        if (!(c & 0x80)) return true;
    }
    return true;
}

// A kv row stored in `payload`: key text, type integer, value text.
bool decodeRow(const unsigned char* payload, std::size_t size, StoreEntry& e) {
    const unsigned char* end = payload + size;
    const unsigned char* p = payload;
    std::uint64_t headerSize = 0;
    if (!varint(p, end, headerSize) || headerSize > size) return false;
    const unsigned char* headerEnd = payload + headerSize;
    std::uint64_t types[3];
    for (std::uint64_t& t : types)
        if (p >= headerEnd || !varint(p, headerEnd, t)) return false;
    if (p != headerEnd) return false;
    static constexpr int kIntBytes[10] = {0, 1, 2, 3, 4, 6, 8, 0, 0, 0};
    const std::uint64_t keyType = types[0], codeType = types[1], valueType = types[2];
    if (keyType < 13 || keyType % 2 == 0 || valueType < 13 || valueType % 2 == 0 || codeType == 0 || codeType == 7 ||
        codeType > 9)
        return false;
    const std::uint64_t keyBytes = (keyType - 13) / 2, valueBytes = (valueType - 13) / 2;
    const std::uint64_t codeBytes = std::uint64_t(kIntBytes[codeType]);
    if (keyBytes + codeBytes + valueBytes > std::uint64_t(end - headerEnd)) return false;
    const unsigned char* body = headerEnd;
    e.key.assign(reinterpret_cast<const char*>(body), std::size_t(keyBytes));
    body += keyBytes;
    std::int64_t code = codeType == 8 ? 0 : codeType == 9 ? 1 : (body[0] & 0x80 ? -1 : 0);
    for (std::uint64_t i = 0; i < codeBytes; ++i) code = std::int64_t(std::uint64_t(code) << 8 | body[i]);
    body += codeBytes;
    if (code < 0 || code > 2) return false;
    e.type = StoreType(code);
    e.value.assign(reinterpret_cast<const char*>(body), std::size_t(valueBytes));
    return true;
}

// The rows on every page that is a leaf of a table, each page on its own:
// damage elsewhere (the schema, the table's inner pages, a neighbour) does
// not hide them. Rows that spill into overflow pages are not read (the
// game writes none).
std::map<std::string, StoreEntry> rowsOnLeafPages(const std::string& image, int pageSize) {
    std::map<std::string, StoreEntry> rows;
    const auto* all = reinterpret_cast<const unsigned char*>(image.data());
    const std::size_t pages = image.size() / std::size_t(pageSize);
    const std::size_t maxLocal = std::size_t(pageSize) - 35;
    for (std::size_t page = 0; page < pages; ++page) {
        const unsigned char* base = all + page * std::size_t(pageSize);
        const unsigned char* pageEnd = base + pageSize;
        const std::size_t headerAt = page == 0 ? kDbHeaderBytes : 0;
        const unsigned char* h = base + headerAt;
        if (h[0] != 0x0D) continue;
        const std::size_t cells = be16(h + 3);
        const std::size_t pointersEnd = headerAt + 8 + 2 * cells;
        if (pointersEnd > std::size_t(pageSize)) continue;
        for (std::size_t i = 0; i < cells; ++i) {
            const std::size_t at = be16(h + 8 + 2 * i);
            if (at < pointersEnd || at >= std::size_t(pageSize)) continue;
            const unsigned char* p = base + at;
            std::uint64_t payload = 0, rowid = 0;
            if (!varint(p, pageEnd, payload) || !varint(p, pageEnd, rowid)) continue;
            if (payload > maxLocal || payload > std::uint64_t(pageEnd - p)) continue;
            StoreEntry e;
            if (!decodeRow(p, std::size_t(payload), e)) continue;
            const std::string key = e.key;
            rows.emplace(key, std::move(e));  // the first page's copy of a key stays
        }
    }
    return rows;
}

}  // namespace

bool loadImage(const std::string& path, Image& image, std::string& why) {
    image = Image{};
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) {
        why = "no file layer";
        return false;
    }
    sqlite3_filename name =
        sqlite3_create_filename(path.c_str(), (path + "-journal").c_str(), (path + "-wal").c_str(), 0, nullptr);
    if (!name) {
        why = "out of memory";
        return false;
    }
    const std::unique_ptr<const char, void (*)(sqlite3_filename)> nameOwner(name, sqlite3_free_filename);
    std::string mainBytes, logBytes;
    {
        LayerFile main(vfs);
        int rc = main.open(name, SQLITE_OPEN_MAIN_DB);
        if (rc == SQLITE_OK) rc = main.readAll(mainBytes, kMaxImageBytes);
        if (rc != SQLITE_OK) {
            why = rc == SQLITE_TOOBIG ? "the file is too large for a saved game" : sqlite3_errstr(rc);
            return false;
        }
    }
    if (exists(path + "-wal")) {
        LayerFile log(vfs);
        int rc = log.open(sqlite3_filename_wal(name), SQLITE_OPEN_WAL);
        if (rc == SQLITE_OK) rc = log.readAll(logBytes, kMaxImageBytes);
        if (rc != SQLITE_OK) {
            why = std::string("its write-ahead log cannot be read: ") + sqlite3_errstr(rc);
            return false;
        }
    }
    const int fromHeader = headerPageSize(mainBytes);
    image.pageSize = fromHeader ? fromHeader : kGamePageSize;
    std::uint32_t dbPages = 0;
    image.bytes = std::move(mainBytes);
    applyLog(logBytes, image, dbPages);
    if (!image.bytes.empty()) image.bytes = wholePages(std::move(image.bytes), image.pageSize);
    // The log is applied: the image is read as a plain database.
    if (image.bytes.size() >= std::size_t(kDbHeaderBytes)) {
        for (int at : {18, 19})
            if (image.bytes[std::size_t(at)] == 2) image.bytes[std::size_t(at)] = 1;
    }
    return true;
}

std::string checkImage(const Image& image) {
    if (image.bytes.empty()) return "";
    std::string bytes = image.bytes;
    sqlite3* db = nullptr;
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK ? db : nullptr, sqlite3_close_v2);
    if (!owner) {
        sqlite3_close_v2(db);
        return "out of memory";
    }
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const auto size = sqlite3_int64(bytes.size());
    if (sqlite3_deserialize(db, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return sqlite3_errmsg(db);
    long steps = 0;
    sqlite3_progress_handler(db, kProgressStep, stopWhenTooLong, &steps);
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    std::string verdict;
    int rows = 0;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW)
        if (rows++ == 0) verdict = text(check, 0);
    sqlite3_finalize(check);
    if ((rc & 0xff) == SQLITE_INTERRUPT) return "";  // too big to check here: the store's own open checks it
    if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
    if (rows != 1 || verdict != "ok")
        return "integrity check: " + (verdict.empty() ? std::string("no answer") : verdict);
    return "";
}

ReadRows recoverRows(const Image& image) {
    ReadRows best = readImage(image.bytes);
    if (best.complete && checkImage(image).empty()) return best;
    std::map<std::string, StoreEntry> byKey;
    for (StoreEntry& e : best.entries) {
        const std::string key = e.key;
        byKey.emplace(key, std::move(e));
    }
    // A damaged header can hide every row: read again as this game writes its
    // stores, with the page size the image has and with the game's own.
    std::vector<int> sizes = {image.pageSize};
    if (image.pageSize != kGamePageSize) sizes.push_back(kGamePageSize);
    for (int size : sizes) {
        if (!best.complete) {
            ReadRows again = readImage(withGameHeader(image.bytes, size));
            for (StoreEntry& e : again.entries) {
                const std::string key = e.key;
                byKey.emplace(key, std::move(e));
            }
            best.opened = best.opened || again.opened;
        }
        for (auto& [key, e] : rowsOnLeafPages(wholePages(image.bytes, size), size)) byKey.emplace(key, std::move(e));
    }
    best.entries.clear();
    for (auto& [key, e] : byKey) best.entries.push_back(std::move(e));
    best.opened = best.opened || !best.entries.empty();
    best.complete = false;
    if (best.why.empty()) best.why = "the file is damaged";
    return best;
}

ReadRows readRows(const std::string& path) {
    ReadRows out;
    // A log without shared memory belongs to no running game, and SQLite
    // would have to make the shared memory to read it (impossible in a
    // read-only folder): its bytes are read instead.
    if (!exists(path + "-wal") || exists(path + "-shm")) {
        Reader reader;
        if (reader.openFile(path, out)) reader.read(out);
        if (out.opened && out.complete) return out;
    }
    // SQLite could not open it read-only, or found it damaged: read its bytes.
    Image image;
    std::string why;
    if (!loadImage(path, image, why)) {
        if (!out.opened) out.why = why;
        return out;
    }
    ReadRows fromImage = checkImage(image).empty() ? readImage(image.bytes) : recoverRows(image);
    if (!fromImage.opened && out.opened) return out;
    if (!fromImage.opened && fromImage.why.empty()) fromImage.why = out.why;
    return fromImage;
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
