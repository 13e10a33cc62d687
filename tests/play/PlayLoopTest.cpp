// The living sea: spawning from the edges, pooling, the money refill and the chest countdown.

#include "PlayTestSupport.h"

#include <algorithm>
#include <set>

#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class PlayLoopTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        quietStore();
    }
};

TEST_F(PlayLoopTest, FishEnterFromOutsideTheEdgesAndThePoolGrowsOnlyToTheMostAliveAtOnce) {
    GameScene& s = start();
    std::set<Fish*> seen;
    std::set<int> kinds;
    int mostVisible = 0;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        frames(1);
        for (const auto& fish : Access::fishes(s)) {
            if (!fish->isVisible()) {
                seen.erase(fish.get());
                continue;
            }
            if (seen.insert(fish.get()).second) {
                // A fish appears outside the window (or just at its edge after the group offset).
                const eng::Vec2 p = fish->getPosition();
                const float margin = fish->getContentSize().width;
                EXPECT_TRUE(p.x <= margin || p.x >= 800 - margin || p.y <= margin || p.y >= 480 - margin)
                    << "kind " << fish->getType() << " at " << p.x << "," << p.y;
                kinds.insert(fish->getType());
            }
        }
        mostVisible = std::max(mostVisible, visibleFish());
    }
    EXPECT_GT(mostVisible, 10);
    EXPECT_EQ(static_cast<int>(Access::fishes(s).size()), mostVisible);
    // Two minutes show every small kind and most of the big ones.
    for (int kind = 1; kind <= 4; ++kind) EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_GE(kinds.size(), 10u);
}

TEST_F(PlayLoopTest, BigKindsKeepToTheirAliveLimits) {
    GameScene& s = start();
    for (int second = 0; second < 90; ++second) {
        advance(1.f);
        for (int kind = 10; kind <= 13; ++kind) EXPECT_LE(s.checkExistFish(kind), 1) << kind;
        for (int kind = 7; kind <= 9; ++kind) EXPECT_LE(s.checkExistFish(kind), 2) << kind;
        // A pair may join one that is alive already.
        for (int kind = 5; kind <= 6; ++kind) EXPECT_LE(s.checkExistFish(kind), 3) << kind;
    }
}

// A group of a kind comes while fewer than its limit are alive, never at the limit.
TEST_F(PlayLoopTest, EachKindSpawnsOnlyBelowItsAliveLimit) {
    GameScene& s = start();
    Access::isStageDone(s) = true;  // only the calls below spawn
    const auto hideAll = [&s] {
        for (const auto& fish : Access::fishes(s)) fish->setVisible(false);
    };
    const int limits[13] = {100, 100, 100, 100, 2, 2, 2, 2, 2, 1, 1, 1, 1};
    for (int kind = 1; kind <= 13; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const int limit = limits[kind - 1];
        hideAll();
        for (int i = 0; i < limit; ++i) placeFish(kind, {400, 240});
        s.createFish(kind);
        EXPECT_EQ(s.checkExistFish(kind), limit);
        hideAll();
        for (int i = 0; i < limit - 1; ++i) placeFish(kind, {400, 240});
        s.createFish(kind);
        EXPECT_GT(s.checkExistFish(kind), limit - 1);
    }
}

TEST_F(PlayLoopTest, MoneyBelowTheThresholdRefillsOneUnitAfter10sThenEvery11s) {
    saved::kMoney.set(198);
    GameScene& s = start();
    Access::isStageDone(s) = true;  // the sea stays empty: no catches change the money
    advance(9.9f);
    EXPECT_EQ(Access::money(s), 198);
    EXPECT_EQ(Access::rebornNumber(s)->getNumber(), 0);
    advance(0.2f);
    EXPECT_EQ(Access::money(s), 199);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 199);
    EXPECT_EQ(Access::rebornNumber(s)->getNumber(), 10);
    advance(10.8f);
    EXPECT_EQ(Access::money(s), 199);
    advance(0.3f);
    EXPECT_EQ(Access::money(s), 200);
    // At the threshold the countdown stops where it is.
    const float left = Access::rebornCountdown(s);
    advance(30.f);
    EXPECT_EQ(Access::money(s), 200);
    EXPECT_EQ(Access::rebornCountdown(s), left);
}

TEST_F(PlayLoopTest, TheChestCountsDownThenWaitsAnimatedForATap) {
    saved::kCurrentSec.set(126);
    GameScene& s = start();
    EXPECT_EQ(Access::giftCountdownLabel(s)->getString(), "02:05");
    advance(125.5f);
    EXPECT_EQ(Access::giftCountdownLabel(s)->getString(), "00:00");
    EXPECT_NE(Access::treasure(s)->getUserObject(), nullptr);
    advance(0.5f);
    EXPECT_EQ(Access::treasure(s)->getUserObject(), nullptr);
    EXPECT_FALSE(Access::giftCountdownLabel(s)->isVisible());
    EXPECT_FLOAT_EQ(Access::giftCountdown(s), 600.f);
    EXPECT_TRUE(Access::treasure(s)->isTouchable());
    EXPECT_GT(Access::treasure(s)->getNumberOfRunningActions(), 0u);
    // Ready, the chest no longer counts.
    advance(2.f);
    EXPECT_FLOAT_EQ(Access::giftCountdown(s), 600.f);
}

TEST_F(PlayLoopTest, AStillFishIsLeftAloneAndAFreedOneSwimsToItsExit) {
    GameScene& s = start();
    Access::isStageDone(s) = true;
    // A still fish in sight keeps the ended stage from moving on to its bonus map.
    placeFish(6, {100, 100});
    Fish* fish = placeFish(5, {300, 240});
    fish->setDirection({300, 240}, {900, 240});
    fish->setTheLuc(2000.f);
    advance(1.f);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(300, 240));
    fish->resumeFish();
    advance(1.f);
    // Kind 5 swims 80 units a second (its budget forces the multiplier to 1).
    EXPECT_NEAR(fish->getPositionX(), 380.f, 2.f);
    EXPECT_FALSE(fish->isFlippedY());
    advance(10.f);
    EXPECT_FALSE(fish->isVisible());
}

}  // namespace
}  // namespace play_test
