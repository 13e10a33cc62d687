// The store on a damaged file that still holds readable keys, and on a disk
// that will not take writes for a while: nothing the player had is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FaultyDisk.h"
#include "StoreFolderFixture.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;
using eng::Store;
using faulty_disk::Fault;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

class StoreRecoveryTest : public StoreFolderFixture {
protected:
    int storeLogLines() const {
        int n = 0;
        for (const auto& l : log_) n += l.rfind("store:", 0) == 0;
        return n;
    }
    std::string allLog() const {
        std::string all;
        for (const auto& l : log_) all += l + "\n";
        return all;
    }
    std::vector<std::string> corruptCopies() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }
    std::map<std::string, std::string> contents() {
        std::map<std::string, std::string> m;
        for (const auto& e : store().dump()) m[e.key] = e.value;
        return m;
    }
    // A played store: money, coins, a flag and a date, cleanly closed.
    void writePlayedStore() {
        ASSERT_TRUE(store().open(file_.string()));
        Store::Transaction t(store());
        store().setIntegerForKey("key-money", 1401);
        store().setIntegerForKey("key-coin", 56);
        store().setBoolForKey("KRVX_SOUND", false);
        store().setStringForKey("date-time-index0", "5/1/2016");
        t.commit();
        store().close();
    }
    void expectPlayedKeys() {
        EXPECT_EQ(store().getIntegerForKey("key-money", 500), 1401);
        EXPECT_EQ(store().getIntegerForKey("key-coin", 10), 56);
        EXPECT_FALSE(store().getBoolForKey("KRVX_SOUND", true));
        EXPECT_EQ(store().getStringForKey("date-time-index0"), "5/1/2016");
    }
};

// The write version in the header (byte 18) above 2 makes SQLite open the
// file read-only although it could be written: a damaged file, not a
// read-only one, or nothing would ever be saved again.
TEST_F(StoreRecoveryTest, ADamagedWriteVersionIsSalvagedAndSavesAgain) {
    writePlayedStore();
    std::string bytes = readBytes(file_);
    ASSERT_GT(bytes.size(), 100u);
    bytes[18] = '\x12';
    writeBytes(file_, bytes);

    log_.clear();
    EXPECT_TRUE(store().open(file_.string())) << allLog();
    EXPECT_EQ(storeLogLines(), 1) << allLog();
    EXPECT_EQ(logLinesContaining("recovered 4 keys"), 1) << allLog();
    EXPECT_EQ(logLinesContaining("read-only"), 1) << "the one line says why: " << allLog();
    ASSERT_EQ(corruptCopies(), std::vector<std::string>{"coralnest.db.corrupt-1"});
    EXPECT_EQ(readBytes(dir_ / "coralnest.db.corrupt-1"), bytes) << "kept aside as it was";
    expectPlayedKeys();

    // This session's progress lands, and the next start is a plain one.
    store().setIntegerForKey("key-money", 1800);
    store().close();
    log_.clear();
    ASSERT_TRUE(store().open(file_.string()));
    EXPECT_EQ(storeLogLines(), 0) << allLog();
    EXPECT_EQ(store().getIntegerForKey("key-money", 500), 1800);
    EXPECT_EQ(store().getIntegerForKey("key-coin", 10), 56);
    EXPECT_EQ(corruptCopies().size(), 1u);
}

// One page of the key table destroyed: the keys on every other page come
// back, those on the lost page take their defaults.
TEST_F(StoreRecoveryTest, SalvageKeepsTheRowsThatCanStillBeRead) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA page_size=1024; CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
                               "value TEXT NOT NULL); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 299) INSERT INTO kv SELECT printf('fish-diary%03d', i), 0, "
                               "printf('%d', i * 7) FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::string bytes = readBytes(file_);
    // The table's rows are written before its key index: the first page
    // holding "fish-diary150" is a page of rows.
    const std::size_t at = bytes.find("fish-diary150");
    ASSERT_NE(at, std::string::npos);
    const std::size_t page = at / 1024 * 1024;
    for (std::size_t i = page; i < page + 1024; ++i) bytes[i] = char(0xa5 ^ (i & 0x3f));
    writeBytes(file_, bytes);

    log_.clear();
    EXPECT_TRUE(store().open(file_.string())) << allLog();
    ASSERT_EQ(corruptCopies(), std::vector<std::string>{"coralnest.db.corrupt-1"});
    EXPECT_EQ(readBytes(dir_ / "coralnest.db.corrupt-1"), bytes);
    const auto kept = contents();
    EXPECT_GT(kept.size(), 250u);
    EXPECT_LT(kept.size(), 300u);
    EXPECT_EQ(logLinesContaining("recovered " + std::to_string(kept.size()) + " keys"), 1) << allLog();
    for (const auto& [key, value] : kept) {
        ASSERT_EQ(key.rfind("fish-diary", 0), 0u) << key;
        EXPECT_EQ(value, std::to_string(std::stoi(key.substr(10)) * 7)) << key;
    }
    EXPECT_EQ(kept.count("fish-diary150"), 0u);
    EXPECT_EQ(kept.count("fish-diary000"), 1u);
    EXPECT_EQ(kept.count("fish-diary299"), 1u) << "rows after the lost page come back too";
    EXPECT_EQ(store().getIntegerForKey("fish-diary150", -1), -1);

    store().setIntegerForKey("fish-diary150", 5);
    store().close();
    ASSERT_TRUE(store().open(file_.string()));
    EXPECT_EQ(contents().size(), kept.size() + 1);
    EXPECT_EQ(store().getIntegerForKey("fish-diary150", -1), 5);
}

// A disk that will not take writes, or a read-only file, at the start: the
// file is never moved, play goes on with its keys, and once the disk takes
// writes again the next save brings everything home.
TEST_F(StoreRecoveryTest, AnUnwritableDiskAtTheStartKeepsTheSave) {
    struct Case {
        const char* name;
        Fault fault;
        const char* said;  // what the one log line says
    };
    const std::vector<Case> cases = {
        {"full disk", Fault::Full, "cannot be written"},
        {"read-only file and folder", Fault::ReadOnly, "is read-only; progress will not be saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writePlayedStore();
        const std::string before = readBytes(file_);

        faulty_disk::Install disk;
        disk.set(c.fault);
        log_.clear();
        EXPECT_FALSE(store().open(file_.string())) << "not saving, and says so";
        EXPECT_EQ(storeLogLines(), 1) << allLog();
        EXPECT_EQ(logLinesContaining(c.said), 1) << allLog();
        expectPlayedKeys();
        for (int save = 0; save < 3; ++save) {
            Store::Transaction t(store());
            store().setIntegerForKey("key-money", 1500 + save);
            store().setIntegerForKey("key-exp", 30 + save);
            t.commit();
        }
        EXPECT_EQ(storeLogLines(), 1) << "failed retries stay quiet: " << allLog();
        EXPECT_EQ(store().getIntegerForKey("key-money"), 1502);
        EXPECT_EQ(readBytes(file_), before) << "the file is left as it was";
        EXPECT_TRUE(corruptCopies().empty());
        EXPECT_EQ(store().dump().size(), 5u);

        disk.set(Fault::None);
        store().setIntegerForKey("key-coin", 60);
        EXPECT_EQ(logLinesContaining("works again"), 1) << allLog();
        store().close();
        ASSERT_TRUE(store().open(file_.string()));
        EXPECT_EQ(store().getIntegerForKey("key-money"), 1502);
        EXPECT_EQ(store().getIntegerForKey("key-exp"), 32);
        EXPECT_EQ(store().getIntegerForKey("key-coin"), 60);
        EXPECT_EQ(store().getStringForKey("date-time-index0"), "5/1/2016");
        store().close();
        EXPECT_TRUE(corruptCopies().empty());
    }
}

// The disk fills up during play: one line for the failed save, the values
// stay in play, and the next save once there is room writes them all.
TEST_F(StoreRecoveryTest, ADiskThatFillsDuringPlayLosesNothing) {
    writePlayedStore();
    faulty_disk::Install disk;
    ASSERT_TRUE(store().open(file_.string()));
    disk.set(Fault::Full);
    log_.clear();
    {
        Store::Transaction t(store());
        store().setIntegerForKey("key-money", 1600);
        store().setIntegerForKey("key-coin", 70);
        {
            Store::Transaction inner(store());
            store().setIntegerForKey("key-level", 4);
            inner.commit();
        }
        t.commit();
    }
    EXPECT_EQ(storeLogLines(), 1) << allLog();
    EXPECT_EQ(logLinesContaining("saving 3 keys"), 1) << allLog();
    EXPECT_EQ(logLinesContaining("ROLLBACK"), 0) << allLog();
    EXPECT_EQ(store().getIntegerForKey("key-money"), 1600);
    store().setIntegerForKey("key-level", 5);  // a single set, while still full
    EXPECT_EQ(storeLogLines(), 1) << allLog();

    disk.set(Fault::None);
    {
        Store::Transaction t(store());
        store().setIntegerForKey("key-exp", 12);
        t.commit();
    }
    store().close();
    ASSERT_TRUE(store().open(file_.string()));
    EXPECT_EQ(store().getIntegerForKey("key-money"), 1600);
    EXPECT_EQ(store().getIntegerForKey("key-coin"), 70);
    EXPECT_EQ(store().getIntegerForKey("key-level"), 5);
    EXPECT_EQ(store().getIntegerForKey("key-exp"), 12);
    EXPECT_EQ(store().getStringForKey("date-time-index0"), "5/1/2016");
    EXPECT_TRUE(corruptCopies().empty());
}

// A save that could not be read at the start must never be overwritten by a
// session that started from the defaults.
TEST_F(StoreRecoveryTest, ASaveThatCouldNotBeReadIsNeverOverwritten) {
    writePlayedStore();
    const std::string before = readBytes(file_);
    faulty_disk::Install disk;
    disk.set(Fault::Unreadable);
    log_.clear();
    EXPECT_FALSE(store().open(file_.string()));
    EXPECT_EQ(storeLogLines(), 1) << allLog();
    EXPECT_EQ(store().getIntegerForKey("key-money", 500), 500);
    disk.set(Fault::None);
    store().setIntegerForKey("key-money", 520);
    store().close();
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_TRUE(corruptCopies().empty());
    ASSERT_TRUE(store().open(file_.string()));
    expectPlayedKeys();
}

// A fresh folder on a full disk leaves no empty files behind, and saves once there is room.
TEST_F(StoreRecoveryTest, AFreshStoreOnAFullDiskLeavesNothingBehind) {
    faulty_disk::Install disk;
    disk.set(Fault::Full);
    EXPECT_FALSE(store().open(file_.string()));
    EXPECT_TRUE(fs::is_empty(dir_)) << "no empty store file or copy";
    store().setIntegerForKey("key-money", 480);
    EXPECT_TRUE(fs::is_empty(dir_));
    disk.set(Fault::None);
    store().setIntegerForKey("key-coin", 11);
    store().close();
    ASSERT_TRUE(store().open(file_.string()));
    EXPECT_EQ(store().getIntegerForKey("key-money"), 480);
    EXPECT_EQ(store().getIntegerForKey("key-coin"), 11);
}

// A file shorter than a database header is no database, even when what it
// holds is the start of one (the first 15 bytes of the header): it goes aside
// whole with its write-ahead log, which SQLite would have removed.
TEST_F(StoreRecoveryTest, AShortGarbageFileGoesAsideWithItsWriteAheadLog) {
    for (const std::string garbage : {"x", "xy", "SQLite", "SQLite format 3"}) {
        SCOPED_TRACE(garbage);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeBytes(file_, garbage);
        writeBytes(dir_ / "coralnest.db-wal", "log of the short file");
        EXPECT_TRUE(store().open(file_.string()));
        EXPECT_EQ(readBytes(dir_ / "coralnest.db.corrupt-1"), garbage);
        EXPECT_EQ(readBytes(dir_ / "coralnest.db.corrupt-1-wal"), "log of the short file");
        store().setIntegerForKey("key-money", 510);
        store().close();
        ASSERT_TRUE(store().open(file_.string()));
        EXPECT_EQ(store().getIntegerForKey("key-money", 500), 510) << "the fresh store saves";
        store().close();
    }
}

}  // namespace

namespace {

// While the disk is full the store knows since when progress is held in
// memory only, and why; the first save that lands clears it.
TEST_F(StoreRecoveryTest, ProgressHeldOnlyInMemoryIsToldUntilASaveLands) {
    writePlayedStore();
    eng::Clock::instance().pinTime(1000);
    faulty_disk::Install disk;
    ASSERT_TRUE(store().open(file_.string()));
    std::time_t since = 0;
    std::string why;
    store().setIntegerForKey("key-money", 1500);
    EXPECT_FALSE(store().unsavedProgress(since, why));

    eng::Clock::instance().pinTime(1300);
    disk.set(Fault::Full);
    store().setIntegerForKey("key-money", 1600);
    eng::Clock::instance().pinTime(1600);
    store().setIntegerForKey("key-money", 1700);
    ASSERT_TRUE(store().unsavedProgress(since, why));
    EXPECT_EQ(since, 1000) << "the last set that reached the file";
    EXPECT_NE(why.find("full"), std::string::npos) << why;

    disk.set(Fault::None);
    store().setIntegerForKey("key-coin", 60);
    EXPECT_FALSE(store().unsavedProgress(since, why));
    eng::Clock::instance().unpin();
}

}  // namespace
