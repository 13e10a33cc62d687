// The fish's own clock, its animations, stun, death and reuse.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "SeaTestSupport.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "sea/Fish.h"

namespace sea_test {
namespace {

// Gives the tests a fish of a chosen kind placed in the scene, and a way to measure how fast its
// animation runs without reading its actions.
class FishTest : public SeaTest {
protected:
    // The template takes the kind and the frame number, and the kind is set before the fish joins
    // the scene. The direction points straight right, from (400, 240) to (900, 240). The raw
    // pointer stays usable while the scene holds the fish, so tests must not touch it after
    // removeFromParent and a few frames.
    Fish* makeFish(int kind) {
        Fish* fish = Fish::createFish("fish%d (%d).png");
        fish->setType(kind);
        scene()->addChild(fish, 1);
        fish->setDirection({400, 240}, {900, 240});
        return fish;
    }

    // How often the shown picture changes over `seconds` of real time.
    int pictureChanges(Fish* fish, float seconds) {
        // Counts by comparing the picture before and after every single step, so at most one
        // change per step is seen: 60 a second is the ceiling of this measure.
        int changes = 0;
        eng::SpriteFrame* last = fish->getSpriteFrame();
        // Adding 0.5 before the cut to int rounds to the nearest step count, so 1 s gives 60 steps
        // even if the product lands just below 60.
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) {
            frames(1);
            if (fish->getSpriteFrame() != last) ++changes;
            last = fish->getSpriteFrame();
        }
        return changes;
    }
};

TEST_F(FishTest, SetTypeShowsFrameOneAndTakesAFreshRecord) {
    Fish* fish = makeFish(4);
    EXPECT_EQ(fish->getType(), 4);
    EXPECT_EQ(fish->getSpriteFrame(), frame("fish4 (1).png"));
    EXPECT_EQ(fish->getContentSize(), eng::Size(46, 24));
    EXPECT_EQ(fish->getCoin(), 10);
    EXPECT_EQ(fish->getSpeed(), 90.f);
    fish->setHeath(3);
    fish->swim();
    frames(30);
    // Half a second of swimming must have moved the picture on. If it had not, the frame 1 check
    // after the second setType would pass without proving a thing.
    ASSERT_NE(fish->getSpriteFrame(), frame("fish4 (1).png"));

    // The same kind again: frame 1 is shown again and the hit counter restarts.
    fish->setType(4);
    EXPECT_EQ(fish->getSpriteFrame(), frame("fish4 (1).png"));
    EXPECT_EQ(fish->getHeath(), 0);
    // A new type also drops the running swim action, so the caller has to call swim() again to see
    // the fish move its fins.
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);

    fish->setType(42);  // no such kind
    EXPECT_EQ(fish->getType(), 1);
    EXPECT_EQ(fish->getSpriteFrame(), frame("fish1 (1).png"));
}

TEST_F(FishTest, TwoFishOfOneKindCountTheirHitsApart) {
    Fish* a = makeFish(2);
    Fish* b = makeFish(2);
    // The counter reads back as a whole number: 2.9 gives 2. Each call replaces the count instead
    // of adding to it, since 2.9 followed by -0.5 gives 0 and not 2.
    a->setHeath(2.9f);
    EXPECT_EQ(a->getHeath(), 2);
    EXPECT_EQ(b->getHeath(), 0);
    a->setHeath(-0.5f);
    EXPECT_EQ(a->getHeath(), 0);
}

TEST_F(FishTest, SetHeathSpeedsTheFishUpButLeavesItsClock) {
    Fish* fish = makeFish(1);
    fish->setScaleSpeed(1.3f);
    fish->setHeath(5);
    // Two speeds part ways here: five hits raise the fish's multiplier from 1.3 to 1.8, while its
    // own scheduler keeps the 1.3 given through setScaleSpeed. Code that needs the animation rate
    // must read the scheduler, not getScaleSpeed().
    EXPECT_EQ(fish->getScaleSpeed(), 1.8f);
    EXPECT_EQ(fish->getSchedule()->getTimeScale(), 1.3f);
    EXPECT_EQ(fish->getHeath(), 5);
}

TEST_F(FishTest, TimeScaleChangesHowFastTheFishAnimates) {
    // Kind 1: 10 / 110 s per frame on the fish's clock, 11 frames per second at scale 1.
    struct Case {
        float scale;
        int low, high;
    };
    // The expected counts are 11 times the scale: 11, 22, 5.5 and 16.5. Each range leaves room for
    // the picture change that falls just inside or just outside the measured second.
    for (const Case& c : {Case{1.f, 10, 12}, Case{2.f, 21, 23}, Case{0.5f, 5, 6}, Case{1.5f, 16, 17}}) {
        Fish* fish = makeFish(1);
        fish->setScaleSpeed(c.scale);
        fish->swim();
        const int changes = pictureChanges(fish, 1.f);
        EXPECT_GE(changes, c.low) << "scale " << c.scale;
        EXPECT_LE(changes, c.high) << "scale " << c.scale;
        // Takes the measured fish away before the next scale, so one fish at a time is running.
        fish->removeFromParent();
    }
}

TEST_F(FishTest, FishClockLeavesOtherNodesAlone) {
    Fish* fish = makeFish(1);
    fish->setScaleSpeed(3.f);
    eng::Node* other = eng::Node::create();
    scene()->addChild(other);
    bool fishDone = false, otherDone = false;
    fish->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFunc::create([&] { fishDone = true; })));
    other->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.5f), eng::CallFunc::create([&] { otherDone = true; })));
    // The fish has lived 0.55 * 3 = 1.65 s, past its 1.5 s delay, while the plain node is still at
    // 0.55 s. The later 1 s brings that node to 1.55 s.
    advance(0.55f);
    EXPECT_TRUE(fishDone);  // 1.5 s on a clock running 3 times as fast
    EXPECT_FALSE(otherDone);
    advance(1.f);
    EXPECT_TRUE(otherDone);
}

TEST_F(FishTest, SwimPlaysTheSwimmingFramesInOrderForever) {
    Fish* fish = makeFish(9);  // 6 frames, 10 / 50 = 0.2 s each
    fish->swim();
    std::vector<std::string> shown;
    // Three seconds at 0.2 s per picture show about 15 pictures. Only a changed name is stored, so
    // the list holds the order of pictures and not their length.
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        const std::string name = frameNameOf(fish->getSpriteFrame());
        if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    ASSERT_GE(shown.size(), 13u);
    // Thirteen entries cover two full cycles of six plus the start of a third: i = 5 expects frame
    // 6, i = 6 wraps to frame 1, and i = 12 is frame 1 again.
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(shown[i], "fish9 (" + std::to_string(i % 6 + 1) + ").png") << i;
    }
}

TEST_F(FishTest, KindEightBurstsAtTheEndOfEachSwimCycle) {
    Fish* eight = makeFish(8);
    // Kind 7 swims alongside as the control: its move multiplier must still be 1 at the moment
    // kind 8 jumps to 2.
    Fish* seven = makeFish(7);
    eight->swim();
    seven->swim();
    // 19 frames of 0.25 s: the first burst comes at 4.75 s.
    advance(4.7f);
    // The two checks sit on either side of the 4.75 s cycle end, at 4.7 s and 4.8 s, so a burst
    // that comes early fails as surely as one that never comes.
    EXPECT_EQ(eight->getScaleSpeedMove(), 1.f);
    advance(0.1f);
    EXPECT_EQ(eight->getScaleSpeedMove(), 2.f);
    EXPECT_EQ(seven->getScaleSpeedMove(), 1.f);
}

// One row per kind. Both frame numbers are inclusive, so the row {1, 13, 18} means six frames.
struct DyingCase {
    int kind;
    int first, last;  // frame numbers of the dying animation
};

class FishDyingTest : public FishTest, public ::testing::WithParamInterface<DyingCase> {};

// Follows a death from the first dying picture to the hidden fish: dead() clears the hits and the
// speed at once, the frames play four times at full opacity, then the fish fades over half a
// second and is hidden but stays a child of the scene.
TEST_P(FishDyingTest, DyingFramesFourTimesThenFadeAndHide) {
    const DyingCase& c = GetParam();
    Fish* fish = makeFish(c.kind);
    fish->setHeath(7);
    fish->swim();
    frames(5);
    fish->dead();
    EXPECT_TRUE(fish->isDead());
    EXPECT_EQ(fish->getHeath(), 0);
    EXPECT_EQ(fish->getSpeed(), 0.f);

    const int count = c.last - c.first + 1;
    // Each frame lasts 0.05 s and the set plays four times: kind 1 has 6 frames and takes 1.2 s,
    // kind 7 has 3 and takes 0.6 s.
    const float dying = float(count) * 0.05f * 4.f;
    std::vector<std::string> shown;
    // Ends at least one step before the computed end, because the opacity check inside the loop
    // would fail as soon as the fade begins.
    for (int i = 0; i < int(dying * 60.f) - 1; ++i) {
        frames(1);
        const std::string name = frameNameOf(fish->getSpriteFrame());
        if (shown.empty() || shown.back() != name) shown.push_back(name);
        ASSERT_EQ(fish->getOpacity(), 255);
    }
    // An exact count also proves that no swimming picture slipped in after dead(), although the
    // fish had been swimming for five frames.
    ASSERT_EQ(shown.size(), std::size_t(count * 4));
    for (int i = 0; i < count * 4; ++i) {
        // The modulo restarts the row's range on each pass: for kind 7, entry 2 is frame 3 and
        // entry 3 is frame 1 again.
        EXPECT_EQ(shown[i], "fish" + std::to_string(c.kind) + " (" + std::to_string(c.first + i % count) + ").png");
    }
    EXPECT_TRUE(fish->isVisible());
    advance(0.3f);
    EXPECT_LT(fish->getOpacity(), 255);
    EXPECT_GT(fish->getOpacity(), 0);
    EXPECT_TRUE(fish->isVisible());
    advance(0.25f);
    EXPECT_FALSE(fish->isVisible());
    // Still in the pool.
    EXPECT_EQ(fish->getParent(), scene());
}

// Kinds 7, 9 and 13 replay their first frames; the others use the frames after swimming.
INSTANTIATE_TEST_SUITE_P(Kinds, FishDyingTest,
                         ::testing::Values(DyingCase{1, 13, 18}, DyingCase{7, 1, 3}, DyingCase{8, 20, 24},
                                           DyingCase{9, 1, 4}, DyingCase{13, 1, 6}, DyingCase{4, 11, 13}),
                         [](const ::testing::TestParamInfo<DyingCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so two rows of one kind would clash.
                             return "kind" + std::to_string(row.param.kind);
                         });

TEST_F(FishTest, DyingRunsOnTheFishClock) {
    Fish* fish = makeFish(9);  // 4 dying frames: 0.8 s, then 0.5 s of fading
    fish->setScaleSpeed(2.f);
    fish->dead();
    advance(0.6f);  // 1.2 s on the fish's clock: fading
    EXPECT_TRUE(fish->isVisible());
    EXPECT_LT(fish->getOpacity(), 255);
    // Now 0.7 real seconds have passed, which is 1.4 s for the fish and beyond its 0.8 + 0.5 = 1.3
    // s.
    advance(0.1f);
    EXPECT_FALSE(fish->isVisible());
}

TEST_F(FishTest, StunHoldsTheFishForSixPointThreeSecondsWithAnEffect) {
    Fish* fish = makeFish(1);
    fish->setScaleSpeed(1.5f);  // the hold lasts 6.3 real seconds whatever the clock's speed
    fish->swim();
    fish->stun();
    EXPECT_TRUE(fish->isStop());
    ASSERT_EQ(fish->getChildrenCount(), 1u);
    auto* effect = dynamic_cast<eng::Sprite*>(fish->getChildren()[0].get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition(), eng::Vec2(fish->getContentSize().width / 2, fish->getContentSize().height / 2));

    std::vector<std::string> shown;
    // The name is read before the step, so the effect's very first picture is recorded too. Sixty
    // reads yield ten pictures, about 0.1 s each, running 3, 2, 1 and then round again.
    for (int i = 0; i < 60; ++i) {
        const std::string name = frameNameOf(effect->getSpriteFrame());
        if (shown.empty() || shown.back() != name) shown.push_back(name);
        frames(1);
    }
    const std::vector<std::string> expected = {"stun-effect (3).png", "stun-effect (2).png", "stun-effect (1).png",
                                               "stun-effect (3).png", "stun-effect (2).png", "stun-effect (1).png",
                                               "stun-effect (3).png", "stun-effect (2).png", "stun-effect (1).png",
                                               "stun-effect (3).png"};
    EXPECT_EQ(shown, expected);

    advance(5.2f);  // 6.2 s in all
    EXPECT_TRUE(fish->isStop());
    EXPECT_EQ(fish->getChildrenCount(), 1u);
    advance(0.2f);  // 6.4 s
    EXPECT_FALSE(fish->isStop());
    EXPECT_EQ(fish->getChildrenCount(), 0u);
}

TEST_F(FishTest, StunnedFishStillDies) {
    Fish* fish = makeFish(2);
    fish->stun();
    advance(1.f);
    fish->dead();
    EXPECT_TRUE(fish->isDead());
    EXPECT_EQ(fish->getSpeed(), 0.f);
    // Only 3.5 s have passed since the stun, well within its 6.3 s hold. The fish is hidden
    // anyway, so the hold does not freeze the dying animation or the fade.
    advance(2.5f);
    EXPECT_FALSE(fish->isVisible());
}

TEST_F(FishTest, ResetClearsTheFishAndRemovesAStunStillRunning) {
    Fish* fish = makeFish(3);
    fish->stun();
    // Moves the state away from its defaults first, so that the checks after reset() can tell a
    // restored value from one that was never changed.
    fish->setRotating(true);
    fish->setTraped(true);
    fish->setTheLuc(120);
    fish->setTimeOutSide(2);
    fish->setScaleSpeedMove(2);
    fish->setLimitRotate(90);
    fish->setHeath(4);
    fish->setOpacity(40);
    advance(1.f);
    fish->dead();
    fish->reset();

    EXPECT_FALSE(fish->isDead());
    EXPECT_FALSE(fish->isStop());
    EXPECT_FALSE(fish->isRotating());
    EXPECT_FALSE(fish->isFindWay());
    EXPECT_FALSE(fish->isTrap());
    EXPECT_EQ(fish->getTheLuc(), 0.f);
    // The defaults are not all zero: the time outside returns to 10, and the move multiplier and
    // rotation limit return to 1.
    EXPECT_EQ(fish->getTimeOutSide(), 10.f);
    EXPECT_EQ(fish->getScaleSpeedMove(), 1.f);
    EXPECT_EQ(fish->getLimitRotate(), 1.f);
    EXPECT_EQ(fish->getOpacity(), 255);
    EXPECT_EQ(fish->getHeath(), 0);
    // dead() had set the speed to 0, so reset() must bring back the value of the kind. A reused
    // fish would otherwise stand still.
    EXPECT_EQ(fish->getSpeed(), 90.f);
    EXPECT_EQ(fish->getChildrenCount(), 0u);

    // Reused and held by the spawner: the old stun's wake-up must not release it.
    fish->stop();
    // About 5.3 s of the old hold were left at reset(), so 7 s runs well past the moment it would
    // have ended.
    advance(7.f);
    EXPECT_TRUE(fish->isStop());
}

TEST_F(FishTest, RectIsCentredOnThePositionWithTheFrameSize) {
    Fish* fish = makeFish(5);  // fixture frames of kind 5: 50 x 26
    fish->WSprite::setPosition(eng::Vec2(300, 200));
    fish->setRotation(40);
    fish->setScale(2);
    // The corner is the position less half the frame: 300 - 25 = 275 and 200 - 13 = 187. The
    // rotation of 40 and the scale of 2 leave the rectangle unchanged, so it is neither turned nor
    // enlarged with the picture.
    EXPECT_EQ(fish->rect(), eng::Rect(275, 187, 50, 26));
}

TEST_F(FishTest, HostileSpeedMultiplierFallsBackToOne) {
    Fish* fish = makeFish(1);
    // NaN fails every ordered comparison and infinity is greater than 0, so a plain test for
    // values of zero or less would let both through to the scheduler.
    for (float bad : {0.f, -2.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        fish->setScaleSpeed(bad);
        EXPECT_EQ(fish->getScaleSpeed(), 1.f);
        EXPECT_EQ(fish->getSchedule()->getTimeScale(), 1.f);
    }
}

TEST_F(FishTest, MissingPicturesLeaveAnEmptyFishThatStillSwimsAndDies) {
    Fish* fish = Fish::createFish("no-such-fish%d (%d).png");
    fish->setType(8);
    scene()->addChild(fish);
    fish->swim();
    advance(4.8f);  // the cycle still takes its 4.75 s
    EXPECT_EQ(fish->getScaleSpeedMove(), 2.f);
    fish->dead();
    // Kind 8 has five dying frames, 1 s in four passes, plus 0.5 s of fading, so 2 s is enough if
    // the timing holds without pictures.
    advance(2.f);
    EXPECT_FALSE(fish->isVisible());
}

TEST_F(FishTest, FishClockStopsTickingWhenTheFishIsGone) {
    eng::Scheduler* main = eng::Director::instance().getScheduler();
    const std::size_t before = main->entryCount();
    {
        Fish* fish = makeFish(1);
        fish->swim();
        // The fish adds exactly one entry to the main scheduler, its own clock, even with a swim
        // action running.
        EXPECT_EQ(main->entryCount(), before + 1);
        frames(5);
        fish->removeFromParent();
    }
    frames(2);  // the pool lets go of the fish; its clock leaves the main scheduler
    EXPECT_EQ(main->entryCount(), before);
}

}  // namespace
}  // namespace sea_test
