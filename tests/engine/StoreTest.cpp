/*
 * Exercises the key-value store through its typed getters and setters, and checks the outcome from
 * outside as well, through a second database connection or the raw bytes of the file. Tests
 * usually open the store on the fixture's path, write, and then close and reopen it, so that
 * values have to come back from disk. Collected log lines show which bad reads and damaged files
 * were reported. The same store instance serves all tests, so whatever a test installs in it, such
 * as a commit observer, has to be removed again before the test ends.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "StoreFolderFixture.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FileBytes.h"

namespace fs = std::filesystem;
using eng::Store;
using eng::StoreEntry;
using eng::StoreType;

namespace {

using testing_support::readBytes;
using testing_support::writeBytes;

// Reads the kv table with a connection of its own, so the check does not
// trust the store's own reading code.
std::vector<StoreEntry> readDirectly(const fs::path& file) {
    // Rows come back sorted by key, which lets callers address them by index. A failure to open or
    // prepare is recorded as a test failure and yields an empty list.
    std::vector<StoreEntry> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still allocate a handle, and closing a null one does nothing.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return rows;
    }
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key", -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // The statement stays null when preparing fails, for instance without a kv table, and the loop
    // is then skipped.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        StoreEntry e;
        // The byte count is passed along so that text with a NUL inside is kept whole, where a
        // plain C string would end at it.
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), std::size_t(sqlite3_column_bytes(s, 0)));
        e.type = StoreType(sqlite3_column_int(s, 1));
        e.value.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                       std::size_t(sqlite3_column_bytes(s, 2)));
        rows.push_back(e);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

class StoreTest : public StoreFolderFixture {
protected:
    // Closing first makes the following reads depend on what reached the file. The result is that
    // of the second open.
    bool reopen() {
        store().close();
        return store().open(file_.string());
    }
    std::vector<fs::path> filesInDir() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        return out;
    }
};

TEST_F(StoreTest, EachTypeRoundTripsAndSurvivesReopen) {
    ASSERT_TRUE(store().open(file_.string()));
    // The two limits of int are included because values are kept as text and have to survive the
    // conversion both ways.
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"neg", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"key-money", 500}};
    const std::vector<std::pair<std::string, bool>> bools = {{"on", true}, {"off", false}};
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""}, {"date", "5/1/2016"}, {"utf8", "c\xc3\xa1 \xe2\x82\xac"}, {"lines", "a\nb\tc"}};
    for (auto& [k, v] : ints) store().setIntegerForKey(k, v);
    for (auto& [k, v] : bools) store().setBoolForKey(k, v);
    for (auto& [k, v] : strings) store().setStringForKey(k, v);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same session" : "after reopen");
        // The defaults differ from the stored values (77 is not in the list, a flag gets its
        // opposite), so a read that falls back to its default cannot pass for a hit.
        for (auto& [k, v] : ints) EXPECT_EQ(store().getIntegerForKey(k, 77), v) << k;
        for (auto& [k, v] : bools) EXPECT_EQ(store().getBoolForKey(k, !v), v) << k;
        for (auto& [k, v] : strings) EXPECT_EQ(store().getStringForKey(k, "dflt"), v) << k;
        // After the first pass this sends the second one to the file; after the second it leaves
        // the store open for the overwrites below.
        ASSERT_TRUE(reopen());
    }
    // Overwriting changes the value and, when asked, the type.
    store().setIntegerForKey("zero", 9);
    // This key held a flag until now, so the row's type has to change along with its value.
    store().setStringForKey("on", "now text");
    EXPECT_EQ(store().getIntegerForKey("zero"), 9);
    EXPECT_EQ(store().getStringForKey("on"), "now text");
    // Overwriting replaces rows instead of adding them: 5 integers, 2 flags and 4 strings still
    // make 11.
    EXPECT_EQ(store().dump().size(), ints.size() + bools.size() + strings.size());
}

TEST_F(StoreTest, MissingKeysAndWrongTypesGiveTheDefaultAndLogOnce) {
    ASSERT_TRUE(store().open(file_.string()));
    EXPECT_EQ(store().getIntegerForKey("key-money", 500), 500);
    EXPECT_EQ(store().getBoolForKey("KRVX_SOUND", true), true);
    EXPECT_EQ(store().getStringForKey("date-time-index0", "1/2/2020"), "1/2/2020");
    EXPECT_FALSE(store().hasKey("key-money"));
    EXPECT_TRUE(log_.empty()) << "a missing key is not an error";

    store().setBoolForKey("flag", true);
    store().setIntegerForKey("count", 3);
    store().setStringForKey("name", "12");
    // Three rounds of the same bad reads must leave one log line for a key, so a read repeated
    // during play does not flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store().getIntegerForKey("flag", 42), 42);
        EXPECT_EQ(store().getBoolForKey("count", false), false);
        // The text "12" would parse as a number, but the stored type decides, so the default -5
        // comes back.
        EXPECT_EQ(store().getIntegerForKey("name", -5), -5);
    }
    EXPECT_EQ(logLinesContaining("\"flag\""), 1);
    EXPECT_EQ(logLinesContaining("\"count\""), 1);
    EXPECT_EQ(logLinesContaining("\"name\""), 1);
    // The mismatched reads did not disturb the stored values.
    EXPECT_TRUE(store().getBoolForKey("flag", false));
    EXPECT_EQ(store().getIntegerForKey("count"), 3);
    EXPECT_TRUE(store().hasKey("flag"));
}

// Rows another program wrote are checked, not trusted.
TEST_F(StoreTest, MalformedRowsGiveTheDefault) {
    // Opening and closing once creates the kv table that the raw insert below needs.
    ASSERT_TRUE(store().open(file_.string()));
    store().close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Type 0 is an integer and 1 a flag. "12abc" has trailing letters, 99999999999 is beyond the
    // int limit of 2147483647, "yes" is not an accepted flag text, and 7 is no known type. The row
    // "fine" shows that a proper value written from outside is still read.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES('text-int', 0, '12abc'), ('big-int', 0, '99999999999'), "
                           "('odd-bool', 1, 'yes'), ('alien', 7, 'x'), ('fine', 0, '-4')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(store().open(file_.string()));
    EXPECT_EQ(store().getIntegerForKey("text-int", 5), 5);
    EXPECT_EQ(store().getIntegerForKey("big-int", 5), 5);
    EXPECT_EQ(store().getBoolForKey("odd-bool", true), true);
    EXPECT_EQ(store().getStringForKey("alien", "d"), "d");
    EXPECT_EQ(store().getIntegerForKey("fine", 5), -4);
    for (const char* key : {"text-int", "big-int", "odd-bool", "alien"})
        EXPECT_EQ(logLinesContaining(std::string("\"") + key + "\""), 1) << key;
    // A listing leaves out what it cannot type.
    std::vector<std::string> keys;
    for (const auto& e : store().dump()) keys.push_back(e.key);
    // The listing goes by the type column and not by the value: the three rows with unusable
    // values stay in, and "alien" with type 7 drops out.
    EXPECT_EQ(keys, (std::vector<std::string>{"big-int", "fine", "odd-bool", "text-int"}));
}

TEST_F(StoreTest, EverySetIsInTheFileWhenItReturns) {
    ASSERT_TRUE(store().open(file_.string()));
    store().setIntegerForKey("key-coin", 10);
    store().setBoolForKey("shop", true);
    // Another connection sees both without the store being closed.
    const auto rows = readDirectly(file_);
    // Sorted by key, "key-coin" comes before "shop", which fixes the indexes used below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "key-coin");
    EXPECT_EQ(rows[0].type, StoreType::Int);
    EXPECT_EQ(rows[0].value, "10");
    EXPECT_EQ(rows[1].key, "shop");
    EXPECT_EQ(rows[1].type, StoreType::Bool);
    EXPECT_EQ(rows[1].value, "true");
    // And it is a WAL database.
    sqlite3* db = nullptr;
    // The journal mode is recorded in the database file, so a fresh connection reports what the
    // store chose.
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(StoreTest, TransactionLandsWholeOrNotAtAll) {
    ASSERT_TRUE(store().open(file_.string()));
    store().setIntegerForKey("key-money", 1);
    {
        // Without a commit the destructor rolls back at the end of the block.
        Store::Transaction t(store());
        store().setIntegerForKey("key-money", 2);
        store().setIntegerForKey("key-coin", 3);
        // Nothing is visible outside before the commit.
        EXPECT_TRUE(readDirectly(file_).size() == 1u && readDirectly(file_)[0].value == "1");
    }  // not committed
    // The rollback restores the value saved before the transaction, 1, and removes the key that
    // was new in it.
    EXPECT_EQ(store().getIntegerForKey("key-money"), 1);
    EXPECT_FALSE(store().hasKey("key-coin"));

    {
        Store::Transaction t(store());
        store().setIntegerForKey("key-money", 2);
        store().setIntegerForKey("key-coin", 3);
        store().setBoolForKey("shop", false);
        t.commit();
    }
    const auto rows = readDirectly(file_);
    // In key order the rows are key-coin, key-money and shop, so index 0 holds 3 and index 1 holds
    // 2.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].value, "3");
    EXPECT_EQ(rows[1].value, "2");
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("key-coin"), 3);
}

TEST_F(StoreTest, NestedTransactionsJoinTheOuterOne) {
    ASSERT_TRUE(store().open(file_.string()));
    {
        Store::Transaction outer(store());
        store().setIntegerForKey("a", 1);
        {
            Store::Transaction inner(store());
            store().setIntegerForKey("b", 2);
            inner.commit();
        }
        EXPECT_TRUE(readDirectly(file_).empty()) << "inner commit must wait for the outer";
        {
            Store::Transaction inner(store());
            store().setIntegerForKey("c", 3);
            // Overwrites a value the outer transaction has set but not yet committed. The inner
            // rollback must bring back that 1, not remove the key.
            store().setIntegerForKey("a", 100);
        }  // inner rolled back: only its own sets go
        outer.commit();
    }
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    EXPECT_EQ(store().getIntegerForKey("b"), 2);
    EXPECT_FALSE(store().hasKey("c"));

    {
        Store::Transaction outer(store());
        {
            Store::Transaction inner(store());
            store().setIntegerForKey("d", 4);
            // An inner commit just hands its sets to the outer transaction, whose rollback then
            // discards them.
            inner.commit();
        }
    }  // outer rolled back takes the committed inner with it
    EXPECT_FALSE(store().hasKey("d"));
    // The store still takes plain sets afterwards.
    store().setIntegerForKey("e", 5);
    // The rows left are "a", "b" and "e"; "c" and "d" went with their rollbacks.
    EXPECT_EQ(readDirectly(file_).size(), 3u);
}

// Damaged files: each is moved aside byte for byte and a fresh store starts
// with whatever keys could still be read from it.
TEST_F(StoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // A real store with enough rows to span several pages, to truncate.
    ASSERT_TRUE(store().open(file_.string()));
    {
        Store::Transaction t(store());
        // The values alone come to 40,000 bytes, so the rows spread over many pages and a cut in
        // the middle leaves some of them readable.
        for (int i = 0; i < 400; ++i) store().setStringForKey("key" + std::to_string(i), std::string(100, 'x'));
        t.commit();
    }
    store().close();
    const std::string good = readBytes(file_);
    // The cases below keep the first 4096 bytes or half of the file, so there has to be plenty
    // beyond that to lose.
    ASSERT_GT(good.size(), 8192u);

    struct Case {
        const char* name;
        std::string bytes;
        bool keysBack;  // some of the rows can still be read
    };
    std::string garbage(5000, '\0');
    // A fixed formula gives the same bytes on every run: the first is 13, the second 7932 & 0xff =
    // 252, which is not how a SQLite file begins.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) & 0xff);
    // SQLite's header takes 100 bytes, so 60 bytes cut it short. The "damaged pages" case keeps
    // the file's length and its first 4096 bytes but overwrites everything after them, so no row
    // survives.
    const std::vector<Case> cases = {
        {"garbage", garbage, false},
        {"text, not a database", "key-money=500\nkey-coin=10\n", false},
        {"truncated in the middle", good.substr(0, good.size() / 2 + 100), true},
        {"header only", good.substr(0, 60), false},
        {"damaged pages", good.substr(0, 4096) + std::string(good.size() - 4096, '\x5a'), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        writeBytes(file_, c.bytes);
        log_.clear();
        EXPECT_TRUE(store().open(file_.string()));
        // Copies from earlier cases stay in the folder, so the number goes up by one with each
        // case: the third damaged file becomes corrupt-3.
        const fs::path aside = dir_ / ("coralnest.db.corrupt-" + std::to_string(n));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readBytes(aside), c.bytes) << "the old file is kept as it was";
        EXPECT_EQ(logLinesContaining(aside.filename().string()), 1);
        const auto back = store().dump();
        EXPECT_EQ(!back.empty(), c.keysBack) << back.size() << " keys back";
        for (const auto& e : back) {
            EXPECT_EQ(e.key.rfind("key", 0), 0u) << e.key;
            EXPECT_EQ(e.value, std::string(100, 'x')) << e.key << ": only what the file held";
        }
        // The original rows are key0 to key399, so this key is absent whether or not rows were
        // recovered.
        EXPECT_EQ(store().getIntegerForKey("key-money", 500), 500);
        store().setIntegerForKey("key-money", 7);
        ASSERT_TRUE(reopen());
        EXPECT_EQ(store().getIntegerForKey("key-money", 500), 7) << "the fresh store saves";
        // The next case overwrites the file directly, which must not happen under an open
        // connection with its own write-ahead log.
        store().close();
    }
    // Nothing was deleted: the fresh store plus one kept copy per case.
    int kept = 0;
    for (const auto& f : filesInDir()) kept += f.string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(kept, int(cases.size()));
}

TEST_F(StoreTest, AStaleWriteAheadLogGoesAsideWithItsDatabase) {
    writeBytes(file_, "not a database at all, but long enough to have a header...........");
    writeBytes(dir_ / "coralnest.db-wal", "stale log");
    EXPECT_TRUE(store().open(file_.string()));
    // SQLite looks for a log under the database's name plus "-wal". Moving it to the copy's name
    // keeps the pair together and stops the old log from lying beside the fresh store.
    EXPECT_EQ(readBytes(dir_ / "coralnest.db.corrupt-1-wal"), "stale log");
    store().setIntegerForKey("k", 1);
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("k"), 1);
}

TEST_F(StoreTest, EmptyFileIsAnEmptyStoreNotADamagedOne) {
    // SQLite takes a file of zero length for a new, empty database, so there is nothing to move
    // aside.
    writeBytes(file_, "");
    EXPECT_TRUE(store().open(file_.string()));
    EXPECT_FALSE(fs::exists(dir_ / "coralnest.db.corrupt-1"));
    store().setBoolForKey("b", true);
    ASSERT_TRUE(reopen());
    EXPECT_TRUE(store().getBoolForKey("b"));
}

TEST_F(StoreTest, StoreThatCannotBeCreatedFallsBackToMemory) {
    // SQLite creates a missing file but not a missing folder. The false result means that nothing
    // will be saved, yet sets and reads go on working for the session.
    EXPECT_FALSE(store().open((dir_ / "no-such-dir" / "x.db").string()));
    EXPECT_GE(logLinesContaining("in-memory"), 1);
    store().setIntegerForKey("k", 5);
    EXPECT_EQ(store().getIntegerForKey("k"), 5);
}

TEST_F(StoreTest, KeysAndValuesAreStoredVerbatim) {
    ASSERT_TRUE(store().open(file_.string()));
    // Quotes, SQL fragments, parameter markers and format specifiers would change meaning if a key
    // or value were pasted into a statement or a format string. The NUL entry needs its explicit
    // length, 3 + 1 + 6 = 10, or it would end at "nul".
    const std::vector<std::string> texts = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE kv; --",
        "\"; DELETE FROM kv WHERE 1=1; --",
        "?1 ?2 :name @p $v",
        "100%d %s %n",
        std::string("nul\0inside", 10),
        "key-money",
    };
    // The value repeats the key around a bar, so "it's" is stored as "it's|it's" and a row that
    // came back under another key would show.
    for (const auto& t : texts) store().setStringForKey(t, t + "|" + t);
    store().setIntegerForKey("'; UPDATE kv SET value='0'; --", 12);

    ASSERT_TRUE(reopen());
    for (const auto& t : texts) EXPECT_EQ(store().getStringForKey(t), t + "|" + t);
    EXPECT_EQ(store().getIntegerForKey("'; UPDATE kv SET value='0'; --"), 12);

    auto entries = store().dump();
    ASSERT_EQ(entries.size(), texts.size() + 1);
    // Strictly less rules out duplicates as well as disorder, and both sides compare by bytes.
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
    EXPECT_EQ(readDirectly(file_).size(), entries.size());
}

TEST_F(StoreTest, DumpIsSortedByKeyWithTypes) {
    ASSERT_TRUE(store().open(file_.string()));
    store().setStringForKey("b", "two");
    store().setIntegerForKey("a", -3);
    store().setBoolForKey("C", false);
    store().setIntegerForKey("fish-diary110", 4);
    store().setIntegerForKey("fish-diary11", 2);
    const auto d = store().dump();
    ASSERT_EQ(d.size(), 5u);
    // Byte order puts the capital "C" before "a", and a key that is a prefix of another comes
    // first, so "fish-diary11" precedes "fish-diary110".
    const std::vector<std::string> keys = {d[0].key, d[1].key, d[2].key, d[3].key, d[4].key};
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "b", "fish-diary11", "fish-diary110"}));
    EXPECT_EQ(d[0].type, StoreType::Bool);
    EXPECT_EQ(d[0].value, "false");
    EXPECT_EQ(d[1].type, StoreType::Int);
    EXPECT_EQ(d[1].value, "-3");
    EXPECT_EQ(d[2].type, StoreType::String);
}

TEST(StoreTypeNames, RoundTripAndRejectOthers) {
    for (StoreType t : {StoreType::Int, StoreType::Bool, StoreType::String}) {
        // Starting from String means that a parse which reports success without writing its result
        // is noticed for Int and Bool.
        StoreType back = StoreType::String;
        ASSERT_TRUE(eng::parseStoreType(eng::storeTypeName(t), back));
        EXPECT_EQ(back, t);
    }
    StoreType unused;
    // Names have to match exactly: a capital letter, a longer form or a shortened one is refused.
    for (const char* bad : {"", "Int", "integer", "boolean", "str"})
        EXPECT_FALSE(eng::parseStoreType(bad, unused)) << bad;
}

}  // namespace

namespace {

// Adds a suite name for the scratch tests and inherits the folder, the log and reopen().
class StoreScratchTest : public StoreTest {};

TEST_F(StoreScratchTest, ScratchSetsAreReadBackButNeverReachTheFile) {
    ASSERT_TRUE(store().open(file_.string()));
    store().setIntegerForKey("key-money", 500);
    store().setBoolForKey("KRVX_SOUND", true);
    const std::string before = readBytes(file_);
    // In WAL mode a save can land in the log and leave the main file as it was, so both are
    // compared to prove that nothing was written.
    const std::string walBefore = readBytes(file_.string() + "-wal");
    std::vector<std::vector<StoreEntry>> observed;
    store().setCommitObserver([&](const std::vector<StoreEntry>& g) { observed.push_back(g); });

    ASSERT_TRUE(store().beginScratch());
    EXPECT_TRUE(store().inScratch());
    EXPECT_FALSE(store().beginScratch()) << "scratch mode does not nest";
    EXPECT_EQ(store().getIntegerForKey("key-money"), 500) << "the copy starts from the saved values";
    store().setIntegerForKey("key-money", 12345);
    store().setStringForKey("demo-only", "x");
    {
        // Transactions work on the scratch copy too, and their commit must reach neither the file
        // nor the observer.
        Store::Transaction save(store());
        store().setBoolForKey("KRVX_SOUND", false);
        save.commit();
    }
    EXPECT_EQ(store().getIntegerForKey("key-money"), 12345);
    EXPECT_FALSE(store().getBoolForKey("KRVX_SOUND", true));
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_EQ(readBytes(file_.string() + "-wal"), walBefore);
    const auto rows = readDirectly(file_);
    ASSERT_EQ(rows.size(), 2u);
    // "KRVX_SOUND" sorts before "key-money" because capitals have lower byte values, so index 0 is
    // the flag.
    EXPECT_EQ(rows[0].value, "true");
    EXPECT_EQ(rows[1].value, "500");

    store().endScratch();
    EXPECT_FALSE(store().inScratch());
    EXPECT_EQ(store().getIntegerForKey("key-money"), 500);
    EXPECT_TRUE(store().getBoolForKey("KRVX_SOUND", false));
    // A key first set in scratch mode goes with the copy, just as changed keys return to their
    // saved values.
    EXPECT_FALSE(store().hasKey("demo-only"));
    EXPECT_TRUE(observed.empty()) << "scratch sets are not saves";
    // Back on the file, sets land again.
    store().setIntegerForKey("key-money", 501);
    EXPECT_EQ(readDirectly(file_)[1].value, "501");
    // The observer outlasts scratch mode and sees the one set made since it ended.
    EXPECT_EQ(observed.size(), 1u);
    // The lambda refers to a local vector, so it has to be removed before the test returns.
    store().setCommitObserver({});
}

TEST_F(StoreScratchTest, ATransactionCannotStraddleScratchMode) {
    ASSERT_TRUE(store().open(file_.string()));
    {
        Store::Transaction open(store());
        // The refusal leaves the open transaction usable, and it can still be committed.
        EXPECT_FALSE(store().beginScratch()) << "the file's transaction would be left open";
        open.commit();
    }
    ASSERT_TRUE(store().beginScratch());
    {
        Store::Transaction left(store());
        store().setIntegerForKey("key-coin", 99);
        // Ends scratch mode while the transaction object is still alive, so its commit, and later
        // its destructor, run after their copy has gone.
        store().endScratch();
        left.commit();  // belongs to the thrown-away copy: must not touch the file
    }
    EXPECT_FALSE(store().hasKey("key-coin"));
    // A plain set has to work at once, which shows that the leftover transaction did not leave the
    // store believing one is still open.
    store().setIntegerForKey("key-coin", 3);
    EXPECT_EQ(store().getIntegerForKey("key-coin"), 3);
    // Closing in scratch mode closes the file too.
    ASSERT_TRUE(store().beginScratch());
    store().close();
    EXPECT_FALSE(store().inScratch());
    // reopen() closes once more, so closing twice in a row has to work. The 3 then comes from the
    // file, saved before scratch mode began.
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("key-coin"), 3);
}

}  // namespace
