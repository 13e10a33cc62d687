// The store's commit observer sees each group of sets exactly as it lands:
// alone outside a transaction, whole at an outermost commit, without what
// rolled back, and before the group is in the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Store.h"

namespace fs = std::filesystem;

namespace {

class StoreObserverTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("coralnest-store-observer-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "coralnest.db").string();
        ASSERT_TRUE(store().open(file_));
        store().setCommitObserver([this](const std::vector<eng::StoreEntry>& group) {
            // Flattens the group to one string in the order of its sets, so two entries read as
            // "money=10,sound=false".
            std::string keys;
            for (const eng::StoreEntry& e : group) keys += (keys.empty() ? "" : ",") + e.key + "=" + e.value;
            groups_.push_back(keys);
            // One key stands for the whole group here, and front() needs the group to hold at
            // least one entry.
            landedWhenSeen_.push_back(inFile(group.front().key));
        });
    }
    void TearDown() override {
        // The observer captured this fixture, and the store outlives it, so the observer has to go
        // before the test object does.
        store().setCommitObserver(nullptr);
        store().close();
        fs::remove_all(dir_);
    }
    static eng::Store& store() { return eng::Store::instance(); }

    // Whether another connection finds the key in the file.
    bool inFile(const std::string& key) const {
        // A separate connection sees committed data only, so sets still pending in the store's
        // transaction count as not found.
        sqlite3* db = nullptr;
        bool found = false;
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT 1 FROM kv WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                found = sqlite3_step(s) == SQLITE_ROW;
            }
            sqlite3_finalize(s);
        }
        // SQLite can hand back a handle even when opening fails, so it is closed on both paths.
        sqlite3_close(db);
        return found;
    }

    fs::path dir_;
    std::string file_;
    std::vector<std::string> groups_;
    // Runs parallel to groups_: the entry at an index tells whether that group's first key was
    // already in the file.
    std::vector<bool> landedWhenSeen_;
};

TEST_F(StoreObserverTest, EachGroupIsSeenOnceBeforeItLands) {
    store().setIntegerForKey("a", 1);
    {
        eng::Store::Transaction save(store());
        store().setIntegerForKey("money", 10);
        store().setBoolForKey("sound", false);
        {
            eng::Store::Transaction inner(store());
            store().setStringForKey("kept", "x");
            inner.commit();
        }
        {
            eng::Store::Transaction dropped(store());
            store().setIntegerForKey("gone", 5);
        }  // rolled back
        // Set after the inner rollback, to show that the outer transaction is still open and keeps
        // collecting.
        store().setIntegerForKey("coin", 3);
        save.commit();
    }
    {
        eng::Store::Transaction abandoned(store());
        store().setIntegerForKey("never", 1);
    }
    store().setIntegerForKey("b", 2);

    // The two plain sets give a group each and the outer commit gives one. The committed inner set
    // "kept" keeps its place between "sound" and "coin", while "gone" and "never" appear nowhere.
    const std::vector<std::string> expected = {"a=1", "money=10,sound=false,kept=x,coin=3", "b=2"};
    EXPECT_EQ(groups_, expected);
    EXPECT_EQ(landedWhenSeen_, std::vector<bool>(3, false)) << "the observer runs before the group is in the file";
    // The same lookup now finds the key, so the earlier false results were a matter of timing.
    EXPECT_TRUE(inFile("coin"));
    EXPECT_FALSE(inFile("gone"));
    EXPECT_FALSE(inFile("never"));
}

}  // namespace
