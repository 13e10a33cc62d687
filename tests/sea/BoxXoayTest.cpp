/*
 * Plays the two games of the panel, a wheel that spins and four chests that are shuffled, by
 * sending taps and stepping frames. Each panel placed in the scene appends what it reports to one
 * list, and the tests read that list to see what a game paid and that it paid once. A wheel game
 * runs from showing the panel through spin and stop to a result; a chest game runs from showing it
 * through the shuffle to a tap. The chest games that depend on random draws seed srand48 before
 * the show, so that a run can be repeated.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <vector>

#include "SeaTestSupport.h"
#include "engine/Director.h"
#include "sea/BoxXoay.h"
#include "support/TestSupport.h"

namespace sea_test {
namespace {

class BoxXoayTest : public SeaTest {
protected:
    // The result callback captures the fixture, and panels placed in the same test share its list.
    BoxXoay* place(BoxXoay* box) {
        box->setPosition(400, 240);
        scene()->addChild(box, 10);
        box->setOnResult([this](int r) { results.push_back(r); });
        return box;
    }

    // Both touch events go through the Director at the node's anchor point with no frame between
    // them. Whatever has changed when this returns was therefore done by the touch itself, not by
    // a later update.
    static void tap(eng::Node* node) {
        const eng::Vec2 at = node->convertToWorldSpaceAR(eng::Vec2());
        eng::Director::instance().touchBegan(1, at);
        eng::Director::instance().touchEnded(1, at);
    }

    // User data 1 marks the treasure and 0 an empty chest; the comparison adds 1 or 0 to the
    // count.
    static int treasureCount(const BoxXoay& box) {
        int n = 0;
        for (const auto& chest : box.getChests()) n += chest->getUserData() == 1;
        return n;
    }

    std::vector<int> results;
};

TEST_F(BoxXoayTest, WheelStartsWithTheSpinButtonAndAHiddenStopButton) {
    BoxXoay* box = place(BoxXoay::createBox());
    EXPECT_EQ(box->getKind(), BoxXoay::kWheel);
    EXPECT_EQ(box->getSpriteFrame(), frame("box-shop.png"));
    ASSERT_NE(box->getStopButton(), nullptr);
    EXPECT_FALSE(box->getStopButton()->isVisible());
    // The tag stays -1 until full speed, when it becomes kStopReadyTag.
    EXPECT_EQ(box->getStopButton()->getTag(), -1);
    // Button 90 x 40: (240, 40 / 2 + 35).
    EXPECT_EQ(box->getStopButton()->getPosition(), eng::Vec2(240, 55));
    EXPECT_EQ(box->getSpinButton()->getPosition(), eng::Vec2(240, 55));
    EXPECT_EQ(box->getSpinner()->getSpriteFrame(), frame("non-xoay.png"));
    // Panel 480 x 320: (w * 3/4 - 20, h / 2 - 20).
    EXPECT_EQ(box->getSpinner()->getPosition(), eng::Vec2(340, 140));
    EXPECT_EQ(box->getAcceleration(), 0.f);
}

TEST_F(BoxXoayTest, SpinSpeedsUpAndTheStopButtonWorksOnlyPastFullSpeed) {
    BoxXoay* box = place(BoxXoay::createBox());
    // Closing and opening again must bring the spin button back before anything is tapped.
    box->hideBox();
    box->showBox();
    ASSERT_TRUE(box->getSpinButton()->isVisible());
    tap(box->getSpinButton());
    ASSERT_TRUE(box->isSpinning());
    EXPECT_FALSE(box->getSpinButton()->isVisible());
    EXPECT_TRUE(box->getStopButton()->isVisible());
    EXPECT_EQ(box->getStopButton()->getSpriteFrame(), frame("bt-stop1.png"));

    // The cap of ten seconds turns a button that never gets ready into a failed check instead of
    // an endless loop.
    int framesToReady = 0;
    while (!box->getStopButton()->isTouchable() && framesToReady < 60 * 10) {
        // Taps before full speed do nothing.
        tap(box->getStopButton());
        ASSERT_EQ(box->getAcceleration(), BoxXoay::kSpeedUp);
        // One step adds 100 / 60, about 1.67, so the speed may pass 600 by that much before the
        // button is seen as ready. The last term is for float rounding.
        ASSERT_LT(box->getSpinSpeed(), BoxXoay::kFullSpeed + 100.f / 60.f + 1e-3f);
        frames(1);
        ++framesToReady;
    }
    ASSERT_TRUE(box->getStopButton()->isTouchable());
    EXPECT_GE(box->getSpinSpeed(), BoxXoay::kFullSpeed);
    EXPECT_EQ(box->getStopButton()->getTag(), BoxXoay::kStopReadyTag);
    EXPECT_EQ(box->getStopButton()->getSpriteFrame(), frame("bt-stop2.png"));
    // 180 -> 600 at 100 per second: a little over 4.2 s.
    EXPECT_NEAR(static_cast<float>(framesToReady) / 60.f, 4.2f, 0.05f);
    // Full speed holds until stopped.
    frames(120);
    // Two more seconds at the old rate would have brought the speed to about 800.
    EXPECT_NEAR(box->getSpinSpeed(), 600.f, 2.f);

    tap(box->getStopButton());
    EXPECT_EQ(box->getAcceleration(), BoxXoay::kSlowDown);
    EXPECT_FALSE(box->getStopButton()->isVisible());

    int coast = 0;
    while (results.empty() && coast < 60 * 20) {
        frames(1);
        ++coast;
    }
    ASSERT_EQ(results.size(), 1u);
    // 600 / 72 = 8.3 s of coasting.
    EXPECT_NEAR(static_cast<float>(coast) / 60.f, 8.33f, 0.05f);
    EXPECT_FALSE(box->isSpinning());
    EXPECT_EQ(box->getAcceleration(), 0.f);
    // The spinner's rotation and the angle under the pointer run in opposite directions, hence 360
    // minus the rotation. The expected segment is worked out from where the wheel came to rest, as
    // that depends on the frame steps.
    EXPECT_EQ(results[0], wheelSegmentAt(360.f - box->getSpinner()->getRotation()));
    frames(60);
    // Another second at rest must not report the result again.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(BoxXoayTest, StopButtonBecomesReadyWhenFullSpeedIsHitExactly) {
    // With 0.05 s frames the speed climbs 5 per frame and lands on 600 exactly.
    BoxXoay* box = place(BoxXoay::createBox());
    box->showBox();
    box->startRotation();
    // From 180 it takes 420 / 5 = 84 steps to reach 600, and the other 16 must leave the speed
    // there. A ready check that wanted more than 600 would never pass here.
    testing_support::stepFrames(100, 0.05f);
    EXPECT_EQ(box->getSpinSpeed(), 600.f);
    EXPECT_TRUE(box->getStopButton()->isTouchable());
}

struct StopCase {
    float rotation;  // where the spinner stands when it stops
    int segment;
};

class WheelStopSegment : public BoxXoayTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WheelStopSegment, ReportsTheSegmentUnderThePointer) {
    BoxXoay* box = place(BoxXoay::createBox());
    box->showBox();
    box->startRotation();
    // No frame runs between start and slow-down, so the speed is still the 180 it started with.
    box->enableSlowDown();
    box->getSpinner()->setRotation(GetParam().rotation);
    // 180 - 72 * 2.5 = 0: this step stops the wheel where it stands (whole degrees).
    box->updateQuay(2.5f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], GetParam().segment) << "rotation " << GetParam().rotation;
    EXPECT_FALSE(box->isSpinning());
}

// The pointer reads 360 - angle; boundaries and 360 itself pay segment 0.
INSTANTIATE_TEST_SUITE_P(Angles, WheelStopSegment,
                         ::testing::Values(StopCase{300, 0}, StopCase{254.5f, 1}, StopCase{255, 0}, StopCase{221, 1},
                                           StopCase{220, 0}, StopCase{220.9f, 0}, StopCase{219, 2}, StopCase{136, 2},
                                           StopCase{135, 0}, StopCase{134, 3}, StopCase{116, 3}, StopCase{115, 0},
                                           StopCase{114, 4}, StopCase{11, 4}, StopCase{10, 0}, StopCase{9, 5},
                                           StopCase{1, 5}, StopCase{0, 0}, StopCase{360, 0}, StopCase{369, 5},
                                           StopCase{725.7f, 5}));

TEST_F(BoxXoayTest, ChestsShowExactlyOneVisibleTreasure) {
    BoxXoay* box = place(BoxXoay::createBoxKhoBau());
    ASSERT_EQ(box->getChests().size(), 4u);
    EXPECT_EQ(treasureCount(*box), 1);
    // The same panel is shown again for each seed, so a treasure left over from the last show
    // would make the count 2.
    for (long seed = 1; seed <= 50; ++seed) {
        srand48(seed);
        box->showBox();
        ASSERT_EQ(treasureCount(*box), 1) << seed;
        for (int i = 0; i < 4; ++i) {
            const WSprite* chest = box->getChests()[i].get();
            // The picture must agree with the user data: the player sees where the treasure is
            // before the shuffle, but cannot tap yet.
            EXPECT_EQ(chest->getSpriteFrame(), frame(chest->getUserData() == 1 ? "khobau (3).png" : "khobau (2).png"));
            EXPECT_TRUE(chest->isVisible());
            EXPECT_FALSE(chest->isTouchable());
            EXPECT_FLOAT_EQ(chest->getScaleX(), 0.7f);
            EXPECT_EQ(chest->getPosition(), box->chestGridPosition(i, chest));
        }
    }
    // Chests 100 x 80 at scale 0.7 in a panel 320 high: two columns, two rows.
    const WSprite* first = box->getChests()[0].get();
    // A scaled chest is 70 x 56 and the slots are 120 and 66 apart, which leaves gaps of 50 and
    // 10.
    EXPECT_EQ(box->chestGridPosition(0, first), eng::Vec2(160, 170));
    EXPECT_EQ(box->chestGridPosition(1, first), eng::Vec2(280, 170));
    EXPECT_EQ(box->chestGridPosition(2, first), eng::Vec2(160, 104));
    EXPECT_EQ(box->chestGridPosition(3, first), eng::Vec2(280, 104));
}

TEST_F(BoxXoayTest, TreasureIndexFollowsTheHalvingOdds) {
    BoxXoay* box = place(BoxXoay::createBoxKhoBau());
    srand48(123456);
    constexpr int kShows = 16000;
    std::array<int, 4> hits{};
    for (int n = 0; n < kShows; ++n) {
        box->showBox();
        for (int i = 0; i < 4; ++i) hits[i] += box->getChests()[i]->getUserData() == 1;
    }
    // The last index takes half of the shows, the one before it half of the rest, and the first
    // two share the remaining quarter equally.
    const std::array<double, 4> expected = {0.125, 0.125, 0.25, 0.5};
    for (int i = 0; i < 4; ++i) {
        // With 16000 shows the standard deviation is at most about 0.004, so 0.015 leaves room for
        // chance but still tells 0.125 from 0.25.
        EXPECT_NEAR(double(hits[i]) / kShows, expected[i], 0.015) << "index " << i;
    }
}

TEST_F(BoxXoayTest, ShuffleDoesSeventySwapsWithTapsRefusedThenTheTapPaysAtOnce) {
    BoxXoay* box = place(BoxXoay::createBoxKhoBau());
    srand48(99);
    box->showBox();
    // Swaps change the order of the list, so the chests are compared as a set of pointers: none
    // may be lost, doubled or replaced.
    const std::set<WSprite*> original = [&] {
        std::set<WSprite*> s;
        for (const auto& chest : box->getChests()) s.insert(chest.get());
        return s;
    }();
    // The contents still show at 1.9 s and are covered by 2.1 s.
    advance(1.9f);
    EXPECT_EQ(box->getChests()[0]->getSpriteFrame(), frame("khobau (2).png"));
    advance(0.2f);
    for (const auto& chest : box->getChests()) {
        EXPECT_EQ(chest->getSpriteFrame(), frame("khobau (4).png"));  // all alike now
    }

    int frameCount = 0;
    int lastCount = 0;
    int passes = 0;
    while (!box->getChests()[0]->isTouchable() && frameCount < 60 * 30) {
        for (const auto& chest : box->getChests()) tap(chest.get());
        ASSERT_TRUE(results.empty()) << "a tap went through during the shuffle";
        frames(1);
        ++frameCount;
        // The mark travels with its chest, so no swap may copy or drop it.
        ASSERT_EQ(treasureCount(*box), 1);
        if (box->getShuffleCount() != lastCount) {
            ++passes;
            // A pass swaps at most once per list position.
            ASSERT_LE(box->getShuffleCount() - lastCount, 4);
            lastCount = box->getShuffleCount();
        }
    }
    EXPECT_GE(box->getShuffleCount(), BoxXoay::kShuffleSwaps);
    // The last pass may begin at 69 swaps and add up to 4, which gives 73.
    EXPECT_LE(box->getShuffleCount(), BoxXoay::kShuffleSwaps + 3);
    // Integer division makes this 17, slightly looser than the 18 passes that 70 swaps need at
    // four a pass.
    EXPECT_GE(passes, 70 / 4);
    std::set<WSprite*> after;
    for (int i = 0; i < 4; ++i) {
        WSprite* chest = box->getChests()[i].get();
        after.insert(chest);
        EXPECT_TRUE(chest->isTouchable());
        // Each chest must end in the slot of its new place in the list, not partway through a
        // move.
        EXPECT_EQ(chest->getPosition(), box->chestGridPosition(i, chest));
    }
    EXPECT_EQ(after, original);

    WSprite* treasure = nullptr;
    for (const auto& chest : box->getChests()) {
        if (chest->getUserData() == 1) treasure = chest.get();
    }
    ASSERT_NE(treasure, nullptr);
    tap(treasure);
    ASSERT_EQ(results, std::vector<int>{1});  // at once, before any frame
    EXPECT_EQ(treasure->getSpriteFrame(), frame("khobau (3).png"));
    for (const auto& chest : box->getChests()) {
        if (chest.get() != treasure) {
            EXPECT_FALSE(chest->isVisible());
        }
        // The chosen chest refuses taps as well, so one game cannot pay twice.
        EXPECT_FALSE(chest->isTouchable());
    }
    advance(1.05f);
    EXPECT_EQ(treasure->getPosition(), eng::Vec2(230, 170));
    EXPECT_FLOAT_EQ(treasure->getScaleX(), 1.f);
    // The panel stays up while the chosen chest moves and grows, and is gone about two seconds
    // after the tap.
    EXPECT_TRUE(box->isVisible());
    advance(1.f);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(BoxXoayTest, EmptyChestPaysZeroAndTheNextShowStartsAFreshGame) {
    BoxXoay* box = place(BoxXoay::createBoxKhoBau());
    srand48(7);
    box->showBox();
    advance(2.05f);
    while (!box->getChests()[0]->isTouchable()) frames(1);
    WSprite* empty = nullptr;
    for (const auto& chest : box->getChests()) {
        if (chest->getUserData() == 0) empty = chest.get();
    }
    ASSERT_NE(empty, nullptr);
    tap(empty);
    ASSERT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(empty->getSpriteFrame(), frame("khobau (2).png"));

    // Shown again before the panel hid itself: the pending hide is dropped.
    advance(1.f);
    box->showBox();
    // The old hide was due about two seconds after the tap, and this wait ends at 2.5 s, so a hide
    // still pending would have closed the new game.
    advance(1.5f);
    EXPECT_TRUE(box->isVisible());
    for (const auto& chest : box->getChests()) EXPECT_TRUE(chest->isVisible());
    EXPECT_EQ(treasureCount(*box), 1);
}

TEST_F(BoxXoayTest, EachPanelIgnoresTheOtherPanelsGame) {
    BoxXoay* wheel = place(BoxXoay::createBox());
    // These calls belong to the chest game; on the wheel they must start no action and make no
    // swap.
    wheel->startRandom();
    wheel->random();
    advance(3.f);
    EXPECT_EQ(wheel->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wheel->getShuffleCount(), 0);

    BoxXoay* chests = place(BoxXoay::createBoxKhoBau());
    chests->startRotation();
    chests->updateQuay(1.f);
    EXPECT_FALSE(chests->isSpinning());
    // Both panels report into this list, so it covers the wheel as well as the chests.
    EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace sea_test
