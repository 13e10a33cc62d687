// A salvage that a kill cannot turn into a new game, that keeps the damaged
// file and its write-ahead log exactly as they were, and that reads every row
// a single changed byte leaves readable.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FaultyDisk.h"
#include "StoreFolderFixture.h"
#include "engine/Store.h"
#include "engine/core/StoreFiles.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;
using eng::Store;
using eng::StoreEntry;
using eng::StoreType;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

using Rows = std::map<std::string, std::string>;  // key -> "type:value"

Rows rowsOf(const std::vector<StoreEntry>& entries) {
    Rows out;
    for (const StoreEntry& e : entries) out[e.key] = std::string(eng::storeTypeName(e.type)) + ":" + e.value;
    return out;
}

// Runs SQL on a connection of its own; with keepLog the write-ahead log (and
// its shared memory) stay behind unfolded when it closes, as after a kill.
void runSql(const fs::path& file, const std::string& sql, bool keepLog) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    if (keepLog) {
        int on = 1;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    }
    sqlite3_close(db);
}

const char* kTable = "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value TEXT NOT NULL);";

class StoreSalvageTest : public StoreFolderFixture {
protected:
    // Each file's name and bytes.
    std::map<std::string, std::string> filesIn(const fs::path& dir) const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = readBytes(e.path());
        return out;
    }
    Rows storeRows() { return rowsOf(store().dump()); }
    std::string allLog() const {
        std::string all;
        for (const auto& l : log_) all += l + "\n";
        return all;
    }
    // A store whose newest saves are still in its write-ahead log: money
    // and coins in the file, then two saves in the log.
    void writeStoreWithLog() {
        runSql(file_,
               std::string("PRAGMA journal_mode=WAL;") + kTable +
                   "INSERT INTO kv VALUES('key-money', 0, '1401'), ('key-coin', 0, '56');",
               false);
        runSql(file_,
               "INSERT INTO kv VALUES('key-level', 0, '4'); UPDATE kv SET value = '1600' WHERE key = 'key-money';"
               "INSERT INTO kv VALUES('date-time-index0', 2, '5/1/2016');",
               true);
        ASSERT_TRUE(fs::exists(fs::path(file_.string() + "-wal")));
    }
    const Rows kLogged = {{"key-money", "int:1600"},
                          {"key-coin", "int:56"},
                          {"key-level", "int:4"},
                          {"date-time-index0", "string:5/1/2016"}};
};

// The damage is found without SQLite ever writing to the damaged file: its
// log is not folded into it and not deleted, and the copy set aside is the
// file as it was, with its log and shared memory. The saves in the log come back.
TEST_F(StoreSalvageTest, TheDamagedFileIsSetAsideWithItsLogExactlyAsFound) {
    writeStoreWithLog();
    std::string bytes = readBytes(file_);
    bytes[21] = 0x41;  // the maximum payload fraction: SQLite says "file is not a database"
    writeBytes(file_, bytes);
    const auto before = filesIn(dir_);
    ASSERT_EQ(before.size(), 3u);

    EXPECT_TRUE(store().open(file_.string())) << allLog();
    EXPECT_EQ(logLinesContaining("recovered 4 keys"), 1) << allLog();
    EXPECT_EQ(storeRows(), kLogged);
    store().close();
    for (const auto& [name, content] : before) {
        const std::string aside = "coralnest.db.corrupt-1" + name.substr(std::string("coralnest.db").size());
        EXPECT_EQ(readBytes(dir_ / aside), content) << aside << " is " << name << " as it was";
    }
    std::set<std::string> names;
    for (const auto& [name, content] : filesIn(dir_)) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"coralnest.db", "coralnest.db.corrupt-1", "coralnest.db.corrupt-1-wal",
                                            "coralnest.db.corrupt-1-shm"}));
}

// Every state a kill can leave a salvage in: the next start ends with the
// keys the salvage found in the store, and the damaged file set aside as it was.
TEST_F(StoreSalvageTest, AKillAtAnyPointOfTheSalvageLosesNothingItFound) {
    writeStoreWithLog();
    std::string damaged = readBytes(file_);
    damaged[21] = 0x41;
    writeBytes(file_, damaged);
    const auto original = filesIn(dir_);
    // What a finished salvage builds: the recovered store, made once in a folder of its own.
    const fs::path elsewhere = dir_.string() + "-recovered";
    fs::create_directories(elsewhere);
    for (const auto& [name, content] : original) writeBytes(elsewhere / name, content);
    ASSERT_TRUE(store().open((elsewhere / "coralnest.db").string()));
    store().close();
    const std::string recovered = readBytes(elsewhere / "coralnest.db");
    fs::remove_all(elsewhere);

    const char* marker = "coralnest.db.corrupt-1\n";
    struct Case {
        const char* when;
        std::vector<std::pair<std::string, std::string>> moves;  // renames done (from, to) before the kill
        bool hasRecovered;                                       // coralnest.db.recovered written
        const char* marker;                                      // coralnest.db.salvage, or none
    };
    const std::vector<Case> cases = {
        {"while the recovered store was written", {}, true, nullptr},
        {"while the marker was written", {}, true, ""},
        {"after the marker", {}, true, marker},
        {"after the file was moved", {{"coralnest.db", "coralnest.db.corrupt-1"}}, true, marker},
        {"after the log was moved",
         {{"coralnest.db", "coralnest.db.corrupt-1"}, {"coralnest.db-wal", "coralnest.db.corrupt-1-wal"}},
         true,
         marker},
        {"before the recovered store was renamed into place",
         {{"coralnest.db", "coralnest.db.corrupt-1"},
          {"coralnest.db-wal", "coralnest.db.corrupt-1-wal"},
          {"coralnest.db-shm", "coralnest.db.corrupt-1-shm"}},
         true,
         marker},
        {"before the marker was removed",
         {{"coralnest.db", "coralnest.db.corrupt-1"},
          {"coralnest.db-wal", "coralnest.db.corrupt-1-wal"},
          {"coralnest.db-shm", "coralnest.db.corrupt-1-shm"},
          {"coralnest.db.recovered", "coralnest.db"}},
         true,
         marker},
        {"after an older build moved the file and died before the fresh store",
         {{"coralnest.db", "coralnest.db.corrupt-1"},
          {"coralnest.db-wal", "coralnest.db.corrupt-1-wal"},
          {"coralnest.db-shm", "coralnest.db.corrupt-1-shm"}},
         false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& [name, content] : original) writeBytes(dir_ / name, content);
        if (c.hasRecovered) writeBytes(dir_ / "coralnest.db.recovered", recovered);
        if (c.marker) writeBytes(dir_ / "coralnest.db.salvage", c.marker);
        for (const auto& [from, to] : c.moves) fs::rename(dir_ / from, dir_ / to);

        log_.clear();
        EXPECT_TRUE(store().open(file_.string())) << allLog();
        EXPECT_EQ(storeRows(), kLogged) << allLog();
        store().close();
        for (const auto& [name, content] : original) {
            const std::string aside = "coralnest.db.corrupt-1" + name.substr(std::string("coralnest.db").size());
            EXPECT_EQ(readBytes(dir_ / aside), content) << aside;
        }
        EXPECT_FALSE(fs::exists(dir_ / "coralnest.db.recovered"));
        EXPECT_FALSE(fs::exists(dir_ / "coralnest.db.salvage"));
        EXPECT_FALSE(fs::exists(dir_ / "coralnest.db.corrupt-2")) << "salvaged once";
    }
}

// Names the game does not know are left in the damaged copy, and the line says how many.
TEST_F(StoreSalvageTest, KeysWithUnknownNamesStayBehind) {
    runSql(file_,
           std::string(kTable) +
               "INSERT INTO kv VALUES('key-money', 0, '900'), ('key-m\xc2\xa5ney', 0, '7'), ('kez-coin', 0, '3');",
           false);
    std::string bytes = readBytes(file_);
    bytes[16] ^= 0x7f;  // the page size
    writeBytes(file_, bytes);
    store().setKeyFilter([](const std::string& key) { return key == "key-money" || key == "key-coin"; });
    EXPECT_TRUE(store().open(file_.string()));
    store().setKeyFilter({});
    EXPECT_EQ(storeRows(), (Rows{{"key-money", "int:900"}}));
    EXPECT_EQ(logLinesContaining("recovered 1 keys into a fresh store; left out 2 keys whose names the game does not "
                                 "know"),
              1)
        << allLog();
}

// A write-ahead log damaged in its second save: SQLite applies the first and
// drops the rest, and the start says so in one line. A sound log says nothing.
TEST_F(StoreSalvageTest, ADamagedLogThatRollsBackIsReported) {
    for (bool damage : {false, true}) {
        SCOPED_TRACE(damage ? "damaged log" : "sound log");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        runSql(file_, std::string("PRAGMA journal_mode=WAL;") + kTable, false);
        runSql(file_,
               "INSERT INTO kv VALUES('key-money', 0, '100'); INSERT INTO kv VALUES('key-coin', 0, '20');"
               "INSERT INTO kv VALUES('key-level', 0, '3');",
               true);
        const fs::path wal = file_.string() + "-wal";
        std::string log = readBytes(wal);
        const std::size_t frame = 24 + 4096;
        ASSERT_EQ((log.size() - 32) % frame, 0u);
        ASSERT_GE((log.size() - 32) / frame, 3u);
        // The first frame of the second save (a frame ends a save when its commit size is not 0).
        std::size_t second = 0;
        while (log.substr(32 + second * frame + 4, 4) == std::string(4, '\0')) ++second;
        ++second;
        if (damage) log[32 + second * frame + 24 + 4000] ^= 0x01;
        writeBytes(wal, log);
        fs::remove(file_.string() + "-shm");

        log_.clear();
        ASSERT_TRUE(store().open(file_.string()));
        EXPECT_EQ(logLinesContaining("write-ahead log"), damage ? 1 : 0) << allLog();
        if (damage) {
            EXPECT_EQ(logLinesContaining("is damaged after frame " + std::to_string(second) + ": 2 later saves"), 1)
                << allLog();
        }
        EXPECT_EQ(store().getIntegerForKey("key-money"), 100);
        EXPECT_EQ(store().getIntegerForKey("key-level", -1), damage ? -1 : 3);
        store().close();
    }
}

// A read-only folder that holds a write-ahead log but no shared memory: the
// log is read (in memory), the store is never called damaged and nothing on
// disk changes.
TEST_F(StoreSalvageTest, AReadOnlyFolderWithALogAndNoSharedMemoryIsReadWithTheLog) {
    writeStoreWithLog();
    fs::remove(file_.string() + "-shm");
    const auto before = filesIn(dir_);
    faulty_disk::Install disk;
    disk.set(faulty_disk::Fault::ReadOnly);

    std::vector<StoreEntry> entries;
    bool complete = false;
    std::string why;
    ASSERT_TRUE(Store::readFile(file_.string(), entries, complete, why)) << why;
    EXPECT_TRUE(complete) << why;
    EXPECT_EQ(rowsOf(entries), kLogged);

    log_.clear();
    EXPECT_FALSE(store().open(file_.string()));
    EXPECT_EQ(logLinesContaining("damaged"), 0) << allLog();
    EXPECT_EQ(logLinesContaining("is read-only; progress will not be saved while it stays so"), 1) << allLog();
    EXPECT_EQ(storeRows(), kLogged);
    store().close();
    const auto after = filesIn(dir_);
    EXPECT_TRUE(after == before) << "nothing on disk changed";
    for (const auto& [name, content] : after) EXPECT_TRUE(before.count(name)) << name << " was made";
}

// --- one changed byte ----------------------------------------------------------

// A small store as the game writes it (its page size, its schema), with
// enough keys for several pages of rows under an inner page.
class OneByteTest : public StoreFolderFixture {
protected:
    void SetUp() override {
        StoreFolderFixture::SetUp();
        ASSERT_TRUE(store().open(file_.string()));
        Store::Transaction t(store());
        for (int kind = 1; kind <= 13; ++kind)
            for (int day = 10; day < 22; ++day)
                store().setIntegerForKey("fish-diary-" + std::to_string(kind) + "-" + std::to_string(day),
                                         kind * 1000 + day);
        store().setIntegerForKey("key-money", 123456);
        store().setBoolForKey("KRVX_SOUND", false);
        store().setStringForKey("date-time-index0", "5/1/2016");
        t.commit();
        expected_ = rowsOf(store().dump());
        store().close();
        clean_ = readBytes(file_);
        ASSERT_EQ(clean_.size() % 4096, 0u);
        ASSERT_GE(clean_.size() / 4096, 5u) << "rows on more than one page";
        int leaves = 0, inner = 0;
        for (std::size_t page = 0; page * 4096 < clean_.size(); ++page) {
            for (const std::string& key : keysOnLeafPage(page)) pageOf_[key].insert(page);
            leaves += clean_[page * 4096 + (page == 0 ? 100 : 0)] == 0x0D;
            inner += clean_[page * 4096] == 0x05;
        }
        ASSERT_GE(leaves, 3) << "the schema and two pages of rows";
        ASSERT_EQ(inner, 1) << "under an inner page";
        for (const auto& [key, value] : expected_) ASSERT_EQ(pageOf_[key].size(), 1u) << key;
    }
    // The keys in the cells of a table's leaf page (as SQLite lays them out:
    // cell pointers after the page header, each cell a payload size, a rowid
    // and a record whose first column is the key).
    std::vector<std::string> keysOnLeafPage(std::size_t page) const {
        auto byte = [&](std::size_t at) { return static_cast<unsigned char>(clean_[page * 4096 + at]); };
        auto varint = [&](std::size_t& at) {
            std::uint64_t v = 0;
            for (int i = 0; i < 9; ++i) {
                const unsigned char c = byte(at++);
                v = (v << 7) | (c & 0x7f);
                if (!(c & 0x80)) break;
            }
            return v;
        };
        const std::size_t header = page == 0 ? 100 : 0;
        std::vector<std::string> keys;
        if (byte(header) != 0x0D) return keys;
        const std::size_t cells = std::size_t(byte(header + 3)) << 8 | byte(header + 4);
        for (std::size_t i = 0; i < cells; ++i) {
            std::size_t at = std::size_t(byte(header + 8 + 2 * i)) << 8 | byte(header + 9 + 2 * i);
            varint(at);  // payload size
            varint(at);  // rowid
            const std::size_t record = at;
            const std::uint64_t headerSize = varint(at);
            const std::uint64_t keyType = varint(at);
            keys.push_back(clean_.substr(page * 4096 + record + headerSize, std::size_t((keyType - 13) / 2)));
        }
        return keys;
    }
    // The unused space between a b-tree page's cell pointers and its cells.
    std::pair<std::size_t, std::size_t> gapOf(std::size_t page) const {
        auto byte = [&](std::size_t at) { return static_cast<unsigned char>(clean_[page * 4096 + at]); };
        const std::size_t header = page == 0 ? 100 : 0;
        const unsigned char kind = byte(header);
        const std::size_t headerSize = kind == 0x02 || kind == 0x05 ? 12 : 8;
        const std::size_t cells = std::size_t(byte(header + 3)) << 8 | byte(header + 4);
        const std::size_t content = std::size_t(byte(header + 5)) << 8 | byte(header + 6);
        return {header + headerSize + 2 * cells, content == 0 ? 65536 : content};
    }
    std::string clean_;
    Rows expected_;
    std::map<std::string, std::set<std::size_t>> pageOf_;
};

// Every byte of the first page, and of every other page, changed in turn:
// all keys stored on other pages come back with their values, from a damaged
// header, schema, inner page or index page alike. (Of the unused space in
// the middle of the other pages, which nothing reads, every 61st byte.)
TEST_F(OneByteTest, OneChangedByteLosesAtMostTheKeysOnItsPage) {
    struct Key {
        std::string key, value;
        std::size_t page;
    };
    std::vector<Key> keys;  // sorted by key, as recovered rows are
    for (const auto& [key, value] : expected_) keys.push_back({key, value, *pageOf_[key].begin()});
    int swept = 0, failures = 0;
    for (std::size_t at = 0; at < clean_.size() && failures < 5; ++at) {
        const std::size_t page = at / 4096, inPage = at % 4096;
        if (page > 0 && inPage >= gapOf(page).first && inPage < gapOf(page).second && at % 61 != 0) continue;
        ++swept;
        eng::store_files::Image image;
        image.bytes = clean_;
        image.bytes[at] = char(image.bytes[at] ^ 0xff);
        const std::vector<StoreEntry> got = eng::store_files::recoverRows(image).entries;
        auto it = got.begin();
        for (const Key& k : keys) {
            while (it != got.end() && it->key < k.key) ++it;
            if (k.page == page) continue;
            if (it == got.end() || it->key != k.key ||
                std::string(eng::storeTypeName(it->type)) + ":" + it->value != k.value) {
                ++failures;
                ADD_FAILURE() << "byte " << at << " (page " << page + 1 << ") lost " << k.key;
                break;
            }
        }
    }
    EXPECT_GT(swept, 4096 + 3 * 1000);
    std::printf("%d offsets swept over %zu pages\n", swept, clean_.size() / 4096);
}

// The header bytes that lost every key before, through the store itself.
TEST_F(OneByteTest, ADamagedHeaderIsReadWithTheGamesHeader) {
    for (int at : {0, 5, 13, 16, 17, 19, 21, 22, 23, 47, 59}) {
        SCOPED_TRACE("byte " + std::to_string(at));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string bytes = clean_;
        bytes[std::size_t(at)] = char(bytes[std::size_t(at)] ^ 0x55);
        writeBytes(file_, bytes);
        log_.clear();
        ASSERT_TRUE(store().open(file_.string()));
        EXPECT_EQ(rowsOf(store().dump()), expected_);
        store().close();
        // A byte SQLite reads past (the text encoding it does not know) leaves the file in use.
        if (fs::exists(dir_ / "coralnest.db.corrupt-1")) {
            EXPECT_EQ(logLinesContaining("recovered " + std::to_string(expected_.size()) + " keys"), 1);
            EXPECT_TRUE(readBytes(dir_ / "coralnest.db.corrupt-1") == bytes) << "set aside as it was";
        }
    }
}

}  // namespace
