// What belongs together is saved together: a purchase and what it bought, a
// quest's reward and the number of the next quest. Each lands in the store as
// one group (seen by the store's commit observer), so the game killed at any
// moment keeps both or neither.

#include "PlayTwoSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"

namespace play_test {
namespace {

class SaveGroupsTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
        eng::Store::instance().setCommitObserver([this](const std::vector<eng::StoreEntry>& group) {
            std::vector<std::string> keys;
            for (const eng::StoreEntry& e : group) keys.push_back(e.key);
            groups.push_back(keys);
        });
    }
    void TearDown() override {
        eng::Store::instance().setCommitObserver(nullptr);
        PlayTwoTest::TearDown();
    }
    // Whether one group holds every key of `keys`; the groups since the last call.
    bool savedTogether(const std::vector<std::string>& keys) {
        bool found = false;
        for (const auto& g : groups) {
            bool all = true;
            for (const std::string& k : keys) all = all && std::find(g.begin(), g.end(), k) != g.end();
            found = found || all;
        }
        return found;
    }
    std::string shown() const {
        std::string out;
        for (const auto& g : groups) {
            out += "[";
            for (const std::string& k : g) out += k + " ";
            out += "]\n";
        }
        return out;
    }
    void openShop() { tapNode(named("shop-button")); }
    void showGoods() {
        TabButton* tab = Dialogs::shopTabButton(*scene);
        tap(worldCentre(tab) + eng::Vec2(tab->getContentSize().width / 4, 0));
    }
    std::vector<std::vector<std::string>> groups;
};

TEST_F(SaveGroupsTest, APurchaseLandsWithWhatItBought) {
    struct Case {
        const char* what;
        bool goods;
        int row;
        const char* button;
        std::vector<std::string> together;
    } cases[] = {
        {"a bomb", true, 1, "shop-buy", {"key-coin", "key-suport1"}},
        {"the refill good", true, 4, "shop-buy", {"key-coin", "key-suport4", "money-reborn"}},
        {"a damage level", false, 1, "shop-damage", {"key-money", "DAME_GUN_LEVEL1"}},
        {"cannon 8", false, 8, "shop-speed", {"key-money", "KR_UNLOCK_GUN", "SPEED_GUN_LEVEL8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshInstall();
        quietStore();
        saved::kMoney.set(5000);
        saved::kCoin.set(100);
        start();
        openShop();
        if (c.goods) showGoods();
        tapNode(named(formatName(c.goods ? "shop-good%d" : "shop-cannon%d", c.row)));
        groups.clear();
        tapNode(named(c.button));
        EXPECT_TRUE(savedTogether(c.together)) << shown();
    }
}

TEST_F(SaveGroupsTest, AQuestsRewardLandsWithTheNextQuestsNumber) {
    // Quest 2 asks for 30 fish of kind 3 and pays 100 money.
    saved::kIndexQuest.set(2);
    GameScene& s = start();
    auto& targets = Dialogs::currentTask(s)->getArrayTask();
    ASSERT_FALSE(targets.empty());
    targets[0].setCurrentQuantity(targets[0].getQuantity() - 1);
    placeFish(3, {400, 240});
    groups.clear();
    dragItem(1, {400, 240});
    ASSERT_EQ(saved::kIndexQuest.get(), 3) << "the quest was completed";
    EXPECT_TRUE(savedTogether({"index-quest", "key-money"})) << shown();
}

}  // namespace
}  // namespace play_test
