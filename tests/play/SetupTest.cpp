// What a player finds when the play scene opens.

#include "PlayTestSupport.h"

#include "engine/Director.h"
#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

using SetupTest = PlayTest;

// Opens the play scene on a prepared store and checks what set-up makes of it: default balances,
// the free-money box, the diary entry for today, restored cannon levels, repaired values and the
// screen layout. Saved values are set before start(), because set-up reads them then. restart()
// opens the scene again on the same store, which is how the once-a-day rules are tested; the date
// is 5/1/2016 until a test pins another.
TEST_F(SetupTest, FreshInstallStartsWithTheDefaultsAndTheFirstPlayBox) {
    saved::kGuide.set(saved::kGuideFinished);
    GameScene& s = start();

    EXPECT_EQ(Access::money(s), 500);
    EXPECT_EQ(Access::coin(s), 10);
    EXPECT_EQ(Access::currentGun(s), 1);
    EXPECT_EQ(Access::unlockedGun(s), 7);
    EXPECT_EQ(Access::gun(s)->getType(), 1);
    EXPECT_EQ(Access::supportCounts(s), (std::vector<int>{3, 3, 3, 0}));
    EXPECT_EQ(Access::diaryIndex(s), 0);
    EXPECT_EQ(Access::today(s), "5/1/2016");
    EXPECT_FALSE(Access::isBusy(s));
    EXPECT_TRUE(Access::isReady(s));
    EXPECT_FLOAT_EQ(Access::background(s)->getPercentage(), 100.f);

    // The first start ever offers 1000 and counts as today's first box.
    eng::Node* box = s.getChildByTag(GameScene::kFreeCoinBoxTag);
    ASSERT_NE(box, nullptr);
    // The box carries its amount as user data, and collecting it pays that amount.
    EXPECT_EQ(box->getUserData(), 1000);
    EXPECT_FALSE(saved::kFirstTimeGame.get());
    EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), 1);
    // The day's box count is stored under the date without its slashes, so 5/1/2016 becomes
    // 512016. With another format, counts already stored would no longer be found.
    EXPECT_EQ(eng::Store::instance().getIntegerForKey("512016", 0), 1);
    EXPECT_EQ(saved::kCountDiary.get(), 0);
    EXPECT_EQ(saved::readDiaryDate(0), "5/1/2016");
    EXPECT_FALSE(saved::kShop.get());

    // The bubbles show the stock once set-up has saved.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Access::supportItemNodes(s)[i]->getNumber(), 3);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 500);
    EXPECT_EQ(Access::coinNumber(s)->getNumber(), 10);
    EXPECT_EQ(Access::rebornNumber(s)->getNumber(), 10);
}

TEST_F(SetupTest, CollectingTheFirstBoxPaysItsAmountAndTheCoinCountsTheDisplayUp) {
    saved::kGuide.set(saved::kGuideFinished);
    GameScene& s = start();
    eng::Node* box = s.getChildByTag(GameScene::kFreeCoinBoxTag);
    ASSERT_NE(box, nullptr);

    // A tap beside the box is swallowed by it (modal) and neither fires nor collects.
    tap({20, 300});
    EXPECT_EQ(Access::money(s), 500);
    EXPECT_NE(s.getChildByTag(GameScene::kFreeCoinBoxTag), nullptr);

    tap(worldCentre(box));
    // 500 + 1000 is paid at once, while the number on screen stays at 500 until the flying coin
    // lands, so the balance and its display differ for a while.
    EXPECT_EQ(Access::money(s), 1500);
    EXPECT_EQ(s.getChildByTag(GameScene::kFreeCoinBoxTag), nullptr);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 500);
    advance(3.f);  // the coin flies from the centre to the money box at 200 units/s
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 1500);
}

TEST_F(SetupTest, SecondStartOfTheDayHasNoBoxAndTheNextDayOffers500) {
    saved::kGuide.set(saved::kGuideFinished);
    start();
    GameScene& again = restart();
    // The store already counts one box for 5/1/2016, so no second one comes, and the diary stays
    // on entry 0.
    EXPECT_EQ(again.getChildByTag(GameScene::kFreeCoinBoxTag), nullptr);
    EXPECT_EQ(Access::diaryIndex(again), 0);

    // The first number is the day. The new date has no box count yet and opens diary entry 1; the
    // box offers 500 because the first-start offer of 1000 is used up.
    eng::Clock::instance().pinDate({6, 1, 2016});
    GameScene& nextDay = restart();
    eng::Node* box = nextDay.getChildByTag(GameScene::kFreeCoinBoxTag);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getUserData(), 500);
    EXPECT_EQ(saved::readFreeBoxes("6/1/2016"), 1);
    EXPECT_EQ(Access::diaryIndex(nextDay), 1);
    EXPECT_EQ(saved::kCountDiary.get(), 1);
}

TEST_F(SetupTest, SavedStateShapesTheScreen) {
    quietStore();
    saved::kPower.set(500);
    saved::kLevel.set(3);
    saved::kExp.set(600);
    saved::kChangeGun.set(4);
    saved::setDameGunLevel(4, 6);
    saved::setSpeedGunLevel(4, 3);
    saved::kShop.set(true);
    GameScene& s = start();

    // 500 of a full 1000 fills half the bar.
    EXPECT_FLOAT_EQ(Access::powerBar(s)->getPercentage(), 50.f);
    EXPECT_EQ(Access::gun(s)->getType(), 4);
    EXPECT_EQ(Access::gunDamageLevel(s), 6);
    // The flag was stored as true above, so set-up itself must have cleared it.
    EXPECT_FALSE(saved::kShop.get());
    EXPECT_EQ(s.getChildByTag(GameScene::kFreeCoinBoxTag), nullptr);
}

TEST_F(SetupTest, DamagedSavedValuesFallBackToPlayableOnes) {
    quietStore();
    struct Case {
        const char* key;
        int value;
    };
    for (const Case& c : {Case{"key-change-gun", 42}, Case{"KR_UNLOCK_GUN", -3}, Case{"key-money", -70},
                          Case{"key-level", -5}, Case{"key-suport2", -4}, Case{"SPEED_GUN_LEVEL1", -9}}) {
        SCOPED_TRACE(c.key);
        eng::Store::instance().setIntegerForKey(c.key, c.value);
    }
    // One start meets all the damaged values together. Cannon 42 and unlocked cannon -3 both
    // become 1, while money -70 and stock -4 become 0.
    GameScene& s = start();
    EXPECT_EQ(Access::unlockedGun(s), 1);
    EXPECT_EQ(Access::currentGun(s), 1);
    EXPECT_EQ(Access::money(s), 0);
    EXPECT_EQ(Access::supportCounts(s)[1], 0);
    // A bullet still flies (speed level 1) and the scene keeps running.
    Access::money(s) = 100;
    tap({400, 300});
    advance(1.f);
    EXPECT_EQ(Access::money(s), 99);
}

TEST_F(SetupTest, HudPiecesLieOnScreenWithoutOverlapping) {
    quietStore();
    GameScene& s = start();
    const char* names[] = {"shop-button", "quest-button", "support-bubble1", "support-bubble2", "support-bubble3"};
    std::vector<eng::Rect> boxes;
    for (const char* name : names) {
        eng::Node* node = findNamed(&s, name);
        // Ends the test on a missing node, which the next line would otherwise dereference.
        ASSERT_NE(node, nullptr) << name;
        const eng::Rect box = node->getBoundingBox();
        SCOPED_TRACE(name);
        EXPECT_GE(box.getMinX(), 0.f);
        EXPECT_LE(box.getMaxX(), 800.f);
        EXPECT_LE(box.getMaxY(), 480.f);
        // Each box is compared with those stored before it, so every pair is tested once: 5 boxes
        // give 10 comparisons. An overlap of up to half a unit passes.
        for (const eng::Rect& other : boxes) {
            // Touching edges are fine; overlapping areas are not.
            const bool overlap = box.getMinX() < other.getMaxX() - 0.5f && other.getMinX() < box.getMaxX() - 0.5f &&
                                 box.getMinY() < other.getMaxY() - 0.5f && other.getMinY() < box.getMaxY() - 0.5f;
            EXPECT_FALSE(overlap);
        }
        boxes.push_back(box);
    }
}

}  // namespace
}  // namespace play_test
