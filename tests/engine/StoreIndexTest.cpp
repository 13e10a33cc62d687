// A store file whose key index no longer matches its rows: SQLite's quick
// check passes such a file, yet every read of an affected key misses or finds
// another key's row. (Found by the store's fuzz target.)
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPageSize = 512;

using testing_support::readBytes;
using testing_support::writeBytes;

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string quickCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return verdict;
}

// A store as the game writes it (money and coins), then one letter of
// "key-coin" changed in the key index only: the row keeps its key, the index
// now lists "key-coim" for it.
void writeStoreWithDamagedIndex(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(exec(db, "PRAGMA page_size=512"));
    ASSERT_TRUE(exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value TEXT NOT NULL)"));
    ASSERT_TRUE(exec(db, "INSERT INTO kv VALUES('key-money', 0, '1500'), ('key-coin', 0, '56')"));
    sqlite3_close(db);
    std::string bytes = readBytes(file);
    // Page 2 holds the rows, page 3 the key index (made in that order).
    ASSERT_GE(bytes.size(), std::size_t(3 * kPageSize));
    const std::size_t at = bytes.find("key-coin", 2 * kPageSize);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, std::size_t(3 * kPageSize)) << "the index entry lies in the index page";
    bytes[at + 7] = 'm';
    writeBytes(file, bytes);
}

TEST(StoreIndex, AKeyIndexThatLostARowIsTreatedAsDamaged) {
    const fs::path dir = fs::temp_directory_path() / ("coralnest-store-index-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "coralnest.db";
    writeStoreWithDamagedIndex(file);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_EQ(quickCheck(file), "ok") << "the damage is the kind the quick check does not see";
    const std::string damaged = readBytes(file);

    std::string log;
    eng::setLogToStderr(false);
    eng::setLogSink([&log](const std::string& line) { log += line + "\n"; });
    eng::Store& store = eng::Store::instance();
    EXPECT_TRUE(store.open(file.string()));
    eng::setLogSink(nullptr);
    eng::setLogToStderr(true);

    EXPECT_NE(log.find("damaged"), std::string::npos) << log;
    EXPECT_EQ(readBytes(dir / "coralnest.db.corrupt-1"), damaged) << "kept aside unchanged";
    // Both rows come back (read from the table, not through the damaged
    // index), and the fresh store reads what it is given, under every key.
    EXPECT_EQ(store.getIntegerForKey("key-coin", 10), 56);
    EXPECT_EQ(store.getIntegerForKey("key-money", 500), 1500);
    store.setIntegerForKey("key-coin", 57);
    store.setIntegerForKey("key-money", 1400);
    EXPECT_EQ(store.getIntegerForKey("key-coin", 0), 57);
    EXPECT_EQ(store.getIntegerForKey("key-money", 0), 1400);
    store.close();
    fs::remove_all(dir);
}

}  // namespace
