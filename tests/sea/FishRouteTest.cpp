// A fish's route decisions, driven by the movement step the play loop runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "SeaTestSupport.h"
#include "engine/Director.h"
#include "sea/Fish.h"
#include "sea/FishSwim.h"

namespace sea_test {
namespace {

enum class Phase { Straight, Wandering, Seeking };

Phase phaseOf(const Fish& fish) {
    if (fish.isFindWay()) return Phase::Seeking;
    return fish.getTheLuc() > 0.f ? Phase::Straight : Phase::Wandering;
}

float headingErrorToExit(const Fish& fish) {
    const float h = (fish.getRotation() + 90.f) * 3.14159265f / 180.f;
    const eng::Vec2 forward(std::sin(h), std::cos(h));
    return eng::Vec2::angleBetween(fish.getEndPoint() - fish.getPosition(), forward) * 180.f / 3.14159265f;
}

struct Transition {
    Phase to;
    eng::Vec2 position;
    float radius;  // distance to the new circle's centre
    float theLuc;
    float limitRotate;
    float scaleSpeed;
    float timeScale;
    float headingError;
};

struct Route {
    float boostAfterFirstBudget = 0;
    std::vector<Transition> transitions;
    bool arrived = false;
};

Fish* spawn(eng::Node* parent, int kind, const eng::Vec2& start, const eng::Vec2& end, float budget) {
    Fish* fish = Fish::createFish("fish%d (%d).png");
    fish->setType(kind);
    parent->addChild(fish, 1);
    fish->reset();
    fish->setRotate(0);
    fish->setTimeOutSide(10);
    fish->setTheLuc(budget);
    return fish;
}

// One frame of a free fish after the guide, as the play loop runs it; an
// arrived fish is retired at its exit the way the loop does.
bool swimFrame(Fish& fish) {
    if (swimFree(fish, takeSwimStep(fish, kFrame, true)) == SwimResult::Moved) return false;
    fish.stopAllActions();
    fish.setPosition(fish.getEndPoint());
    fish.setVisible(false);
    return true;
}

class FishRouteTest : public SeaTest {
protected:
    Route runRoute(long seed) {
        srand48(seed);
        Route route;
        const eng::Vec2 start(100, 240), end(1000, 240);
        Fish* fish = spawn(scene(), 1, start, end, 300);
        route.boostAfterFirstBudget = fish->getScaleSpeed();
        fish->setScaleSpeed(1.2f);
        fish->setScaleSpeedMove(1);
        fish->setDirection(start, end);
        fish->swim();

        Phase phase = phaseOf(*fish);
        for (int i = 0; i < 60 * 300 && !route.arrived; ++i) {
            route.arrived = swimFrame(*fish);
            frames(1);
            const Phase now = phaseOf(*fish);
            if (now == phase) continue;
            phase = now;
            route.transitions.push_back({now, fish->getPosition(), fish->getPosition().distance(fish->getCenterPoint()),
                                         fish->getTheLuc(), fish->getLimitRotate(), fish->getScaleSpeed(),
                                         fish->getSchedule()->getTimeScale(), headingErrorToExit(*fish)});
        }
        fish->removeFromParent();
        return route;
    }
};

TEST_F(FishRouteTest, StraightRunThenWanderingThenSeekingExitThenStraightAgain) {
    constexpr long kSeed = 20240611;
    // The draws the fish must make, in order: the boost of the first budget,
    // then, when the budget runs out, the circle radius, the centre's turn
    // (left offset, side, maybe right offset), the wandering limit and the
    // slow-down.
    srand48(kSeed);
    const long boost = lrand48() % 6;
    const long radius = lrand48() % 100 + 80;
    lrand48();
    if (lrand48() % 2 == 1) lrand48();
    const long limit = lrand48() % 150 + 30;
    const long slow = lrand48() % 2;

    const Route route = runRoute(kSeed);
    EXPECT_FLOAT_EQ(route.boostAfterFirstBudget, 1.2f + float(boost) / 10.f);
    ASSERT_GE(route.transitions.size(), 3u);

    const Transition& wander = route.transitions[0];
    ASSERT_EQ(wander.to, Phase::Wandering);
    // 300 points straight toward the exit, give or take the last step.
    EXPECT_NEAR(wander.position.y, 240.f, 1e-3);
    EXPECT_GE(wander.position.x - 100.f, 300.f);
    EXPECT_LT(wander.position.x - 100.f, 303.f);
    EXPECT_NEAR(wander.radius, float(radius), 1e-2);
    EXPECT_EQ(wander.limitRotate, float(limit));
    EXPECT_FLOAT_EQ(wander.scaleSpeed, 1.f - float(slow) / 10.f);
    EXPECT_LE(wander.timeScale, 1.f);

    const Transition& seek = route.transitions[1];
    ASSERT_EQ(seek.to, Phase::Seeking);
    EXPECT_GE(seek.radius, 50.f - 1e-2f);
    EXPECT_LE(seek.radius, 149.f + 1e-2f);
    // The new budget of 150..249 is larger than the spent one, so it boosts.
    EXPECT_GE(seek.theLuc, 150.f);
    EXPECT_LE(seek.theLuc, 249.f);
    EXPECT_GE(seek.scaleSpeed, 1.2f);
    EXPECT_LE(seek.scaleSpeed, 1.7f);
    EXPECT_FLOAT_EQ(seek.timeScale, seek.scaleSpeed);

    const Transition& out = route.transitions[2];
    ASSERT_EQ(out.to, Phase::Straight);
    EXPECT_GE(out.theLuc, 100.f);
    EXPECT_LE(out.theLuc, 199.f);
    EXPECT_LE(out.headingError, 5.f);

    EXPECT_TRUE(route.arrived);
    // Every later cycle follows the same pattern.
    for (std::size_t i = 3; i < route.transitions.size(); ++i) {
        const Phase expected = i % 3 == 0 ? Phase::Wandering : i % 3 == 1 ? Phase::Seeking : Phase::Straight;
        EXPECT_EQ(route.transitions[i].to, expected) << i;
    }
}

TEST_F(FishRouteTest, SameSeedGivesTheSameRoute) {
    const Route a = runRoute(77);
    const Route b = runRoute(77);
    ASSERT_EQ(a.transitions.size(), b.transitions.size());
    for (std::size_t i = 0; i < a.transitions.size(); ++i) {
        EXPECT_EQ(a.transitions[i].position, b.transitions[i].position) << i;
        EXPECT_EQ(a.transitions[i].theLuc, b.transitions[i].theLuc) << i;
    }
    // Another seed takes another way.
    const Route c = runRoute(4093);
    bool differs = c.transitions.size() != a.transitions.size();
    for (std::size_t i = 0; !differs && i < a.transitions.size(); ++i) {
        differs = a.transitions[i].position != c.transitions[i].position;
    }
    EXPECT_TRUE(differs);
}

TEST_F(FishRouteTest, KindsAboveFourCrossInOneStraightRun) {
    for (int kind = 5; kind <= 13; ++kind) {
        SCOPED_TRACE(kind);
        srand48(kind);
        const long boost = lrand48() % 6;
        const long afterRun = lrand48();
        srand48(kind);

        Fish* fish = spawn(scene(), kind, {}, {}, 300);
        // The boost draw is made and the clock runs faster, but the speed multiplier stays 1.
        EXPECT_EQ(fish->getScaleSpeed(), 1.f);
        EXPECT_FLOAT_EQ(fish->getSchedule()->getTimeScale(), 1.2f + float(boost) / 10.f);
        fish->setDirection({-50, 240}, {850, 240});
        fish->swim();
        const eng::Vec2 centre = fish->getCenterPoint();
        bool arrived = false;
        for (int i = 0; i < 60 * 60 && !arrived; ++i) {
            arrived = swimFrame(*fish);
            frames(1);
            ASSERT_FALSE(fish->isFindWay());
            ASSERT_EQ(fish->getTheLuc(), 300.f);
            ASSERT_NEAR(fish->getPositionY(), 240.f, 1e-3);
        }
        EXPECT_TRUE(arrived);
        EXPECT_EQ(fish->getCenterPoint(), centre);
        EXPECT_EQ(lrand48(), afterRun) << "a kind above 4 made more random draws than the boost";
        fish->removeFromParent();
    }
}

TEST_F(FishRouteTest, StepLengthFadesTheSpeedBoostOnlyOnceTheGuideIsOver) {
    Fish* fish = spawn(scene(), 1, {}, {}, 0);
    for (const bool guideOver : {false, true}) {
        SCOPED_TRACE(guideOver);
        fish->setScaleSpeed(1.5f);
        fish->setScaleSpeedMove(2.f);
        const float scale = guideOver ? 1.4f : 1.5f;
        // The move boost counts in full this frame and fades for the next.
        EXPECT_FLOAT_EQ(takeSwimStep(*fish, 1.f, guideOver), fish->getSpeed() * scale * 2.f);
        EXPECT_FLOAT_EQ(fish->getScaleSpeed(), scale);
        EXPECT_EQ(fish->getScaleSpeedMove(), 1.f);
    }
}

TEST_F(FishRouteTest, FishOnItsOwnCircleCentreStaysPut) {
    srand48(6);
    Fish* fish = spawn(scene(), 2, {}, {}, 0);
    fish->setDirection({400, 240}, {900, 240});
    fish->setTheLuc(-1);  // wandering; the exit lies far outside any circle
    fish->setCenterPoint(fish->getPosition());
    const float rotation = fish->getRotation();
    EXPECT_EQ(swimFree(*fish, 5.f), SwimResult::Moved);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(400, 240));
    EXPECT_EQ(fish->getRotation(), rotation);
    EXPECT_EQ(fish->getRotate(), 0.f);
}

TEST_F(FishRouteTest, ExitInsideTheWanderingCircleSendsTheFishStraightWithoutBoost) {
    srand48(5);
    Fish* fish = spawn(scene(), 2, {}, {}, 0);
    fish->setDirection({400, 240}, {405, 240});
    fish->setRotation(0);  // heading right, the exit 5 points ahead
    fish->setTheLuc(50);
    const float clock = fish->getSchedule()->getTimeScale();
    fish->setTheLuc(0);
    const float radius = fish->getPosition().distance(fish->getCenterPoint());
    EXPECT_GE(radius, 80.f - 1e-3f);
    EXPECT_LE(radius, 179.f + 1e-3f);
    EXPECT_NEAR(fish->getTheLuc(), radius + 10.f, 1e-2);
    EXPECT_FALSE(fish->isFindWay());
    EXPECT_LE(fish->getSchedule()->getTimeScale(), std::min(clock, 1.f));
    EXPECT_EQ(phaseOf(*fish), Phase::Straight);
}

TEST_F(FishRouteTest, CircleSideFollowsTheCurrentHeading) {
    // Whatever side the centre falls on, the orbit must continue the way the fish points.
    for (long seed = 1; seed <= 40; ++seed) {
        srand48(seed);
        Fish* fish = spawn(scene(), 1, {}, {}, 0);
        fish->setDirection({400, 240}, {2000, 2000});
        const float rotation = float(seed * 37 % 360) - 180.f;
        fish->setRotation(rotation);
        fish->moveCircle(100);
        const float h = (rotation + 90.f) * 3.14159265f / 180.f;
        const eng::Vec2 forward(std::sin(h), std::cos(h));
        const eng::Vec2 radial = fish->getPosition() - fish->getCenterPoint();
        const eng::Vec2 tangent = eng::Vec2(radial.y, -radial.x) * float(fish->getSide());
        EXPECT_GT(tangent.dot(forward), 0.f) << "seed " << seed;
        EXPECT_NEAR(radial.length(), 100.f, 1e-2);
        // The centre lies 60..88 degrees off the heading.
        const float off = eng::Vec2::angleBetween(-radial, forward) * 180.f / 3.14159265f;
        EXPECT_GE(off, 60.f - 1e-2f) << "seed " << seed;
        EXPECT_LE(off, 88.f + 1e-2f) << "seed " << seed;
        fish->removeFromParent();
    }
}

TEST_F(FishRouteTest, BudgetRulesForBoostAndKindsAboveFour) {
    srand48(9);
    Fish* fish = spawn(scene(), 3, {}, {}, 300);
    const float clock = fish->getSchedule()->getTimeScale();
    const long next = lrand48();
    srand48(9);
    lrand48();
    // Not larger than the budget: no draw, no boost.
    fish->setTheLuc(200);
    fish->setTheLuc(200);
    EXPECT_EQ(fish->getSchedule()->getTimeScale(), clock);
    EXPECT_EQ(fish->getTheLuc(), 200.f);
    EXPECT_EQ(lrand48(), next);

    Fish* big = spawn(scene(), 11, {}, {}, 300);
    for (float value : {10.f, 5000.f, 400.f}) {
        big->setTheLuc(value);
        EXPECT_EQ(big->getScaleSpeed(), 1.f) << value;
    }
}

TEST_F(FishRouteTest, SeekingFishFarOutsidePastTwoTurnsIsSentToItsExit) {
    srand48(3);
    Fish* fish = spawn(scene(), 1, {}, {}, 300);
    fish->setDirection({-200, 240}, {-400, 900});
    fish->findWay();
    ASSERT_TRUE(fish->isFindWay());
    fish->setRotation(90);  // facing down, away from the exit
    fish->setRotate(700);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(-200, 240));
    fish->setRotate(721);
    EXPECT_EQ(fish->getPosition(), fish->getEndPoint());

    // Inside the window the fish keeps circling however long it has turned.
    fish->setDirection({300, 240}, {-400, 900});
    fish->findWay();
    fish->setRotation(90);
    fish->setRotate(2000);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(300, 240));
    EXPECT_TRUE(fish->isFindWay());
}

TEST_F(FishRouteTest, FindWayHomeSeeksTheExitAndCapsTheCircleByTheDistance) {
    srand48(4);
    Fish* fish = spawn(scene(), 6, {}, {}, 300);
    fish->setDirection({400, 240}, {430, 240});
    fish->setRotation(-90);  // heading up
    fish->setRotate(55);
    fish->findWayHome();
    EXPECT_TRUE(fish->isFindWay());
    EXPECT_EQ(fish->getRotate(), 0.f);
    // The exit 30 points away caps the circle at radius 30. A circle through
    // the fish whose centre is at least 60 degrees off the heading cannot hold
    // an exit that is not farther than its radius, so the budget stays 1600
    // unless the centre sits exactly 60 degrees off.
    const float radius = fish->getPosition().distance(fish->getCenterPoint());
    EXPECT_NEAR(radius, 30.f, 1e-2);
    if (fish->getEndPoint().distance(fish->getCenterPoint()) < 30.f) {
        EXPECT_EQ(fish->getTheLuc(), 40.f);
    } else {
        EXPECT_EQ(fish->getTheLuc(), 1600.f);
    }

    fish->setDirection({400, 240}, {400, 2000});
    fish->findWayHome();
    EXPECT_EQ(fish->getTheLuc(), 1600.f);
}

TEST_F(FishRouteTest, CheckOutSideCountsTheWindowEdgesAsInside) {
    Fish* fish = spawn(scene(), 1, {}, {}, 0);
    const eng::Size window = eng::Director::instance().getVisibleSize();
    struct Case {
        eng::Vec2 position;
        bool outside;
    };
    const Case cases[] = {
        {{0, 0}, false},
        {{window.width, window.height}, false},
        {{window.width, 100}, false},
        {{400, 240}, false},
        {{-0.01f, 240}, true},
        {{window.width + 0.01f, 10}, true},
        {{400, -30}, true},
        {{400, window.height + 1}, true},
    };
    for (const Case& c : cases) {
        fish->setTimeOutSide(3);
        fish->WSprite::setPosition(c.position);
        EXPECT_EQ(fish->checkOutSide(), c.outside) << c.position.x << "," << c.position.y;
        EXPECT_EQ(fish->getTimeOutSide(), c.outside ? 3.f : 10.f);
    }
}

}  // namespace
}  // namespace sea_test
