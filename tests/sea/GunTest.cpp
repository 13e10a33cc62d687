/*
 * Checks how a gun turns a touch point into a shot, and how its barrel and type behave around it.
 * A fresh gun stands at (400, 40) for each test, and its fire callback adds every accepted target
 * to a list, so the tests can tell a shot from a refusal by the list's length. The callback comes
 * within startFire, whereas turning, recoil and the closing slide need frames, so tests advance
 * time before they look at angles or barrel positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SeaTestSupport.h"
#include "sea/Gun.h"
#include "toolkit/TERNMath.h"

namespace sea_test {
namespace {

class GunTest : public SeaTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the gun is added to the scene it provides.
        SeaTest::SetUp();
        gun = Gun::createGun("b-gun%d.png", "gun%d.png", 1);
        ASSERT_NE(gun, nullptr);
        gun->setPosition(400, 40);
        scene()->addChild(gun, 3);
        gun->setOnFire([this](eng::Vec2 p) { fired.push_back(p); });
    }

    static void expectNear(const eng::Vec2& a, const eng::Vec2& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }

    Gun* gun = nullptr;
    std::vector<eng::Vec2> fired;
};

TEST_F(GunTest, CreatedActiveWithBodyBarrelAndTableValues) {
    EXPECT_TRUE(gun->isActive());
    EXPECT_EQ(gun->getType(), 1);
    EXPECT_EQ(gun->getDame(), 40);
    EXPECT_EQ(gun->getSpeed(), 400);
    EXPECT_EQ(gun->getSpriteFrame(), frame("b-gun1.png"));
    ASSERT_NE(gun->getBarrel(), nullptr);
    EXPECT_EQ(gun->getBarrel()->getSpriteFrame(), frame("gun1.png"));
    EXPECT_EQ(gun->getBarrel()->getLocalZOrder(), -1);
    // Body 41 x 50, barrel 16 x 31: (w / 2, h + bh / 2 - 2).
    expectNear(gun->getBarrel()->getPosition(), {20.5f, 63.5f});
}

TEST_F(GunTest, TargetsAtEightyFiveDegreesOrMoreAreRefused) {
    struct Case {
        float direction;
        bool fires;
    };
    // The limit holds on one side only: 84.9 fires and 85.1 does not, yet every negative angle
    // fires, even -179.
    const Case cases[] = {{0, true},      {45, true},   {84, true},   {84.9f, true}, {85.1f, false},
                          {90, false},    {120, false}, {170, false}, {-45, true},   {-84.9f, true},
                          {-85.1f, true}, {-90, true},  {-150, true}, {-179, true}};
    for (const Case& c : cases) {
        fired.clear();
        // The circle is centred on the gun's own position, so the angle of the target is the angle
        // the gun has to turn to.
        const eng::Vec2 target = TERNMath::getPointInCircle(400, 40, 200, c.direction);
        gun->startFire(target);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.direction;
        if (c.fires && !fired.empty()) {
            EXPECT_EQ(fired[0], target);
        }
        advance(0.3f);
        if (c.fires) {
            // The remainder brings the difference into -180 to 180, so a gun that reports 181 for
            // a wanted -179 still counts as correct.
            EXPECT_NEAR(std::remainder(gun->getRotation() - c.direction, 360.f), 0.f, 1e-2) << c.direction;
        }
    }
    // A refused target leaves the gun where the last shot turned it.
    gun->startFire({400, 240});
    advance(0.2f);
    EXPECT_NEAR(gun->getRotation(), 0.f, 1e-3);
    // This point lies straight to the right, at 90 degrees, and is refused. The gun must keep the
    // 0 degrees of the upward shot before it.
    gun->startFire({600, 40});
    advance(0.2f);
    EXPECT_NEAR(gun->getRotation(), 0.f, 1e-3);
    // A broken touch point never fires.
    fired.clear();
    gun->startFire({std::numeric_limits<float>::quiet_NaN(), 100});
    EXPECT_TRUE(fired.empty());
}

TEST_F(GunTest, FireCallsBackAtOnceAndTheBarrelRecoils) {
    const eng::Vec2 rest = gun->barrelRecoilPosition();
    gun->startFire({300, 300});
    ASSERT_EQ(fired.size(), 1u);  // before any frame: no wait for the turn or the recoil
    advance(0.1f);
    // Halfway through, the barrel is 10 points below its out position. After another 0.1 s it
    // settles at the recoil position, where it also stood before the shot.
    expectNear(gun->getBarrel()->getPosition(), gun->barrelOutPosition() - eng::Vec2(0, 10));
    advance(0.1f);
    expectNear(gun->getBarrel()->getPosition(), rest);
    EXPECT_NEAR(gun->getRotation(), TERNMath::getDirectionByRotate(400, 40, 300, 300), 1e-3);
}

TEST_F(GunTest, SetTypeChangesPicturesAndRestsTheBarrelOut) {
    gun->setType(3);
    EXPECT_EQ(gun->getSpriteFrame(), frame("b-gun3.png"));
    EXPECT_EQ(gun->getBarrel()->getSpriteFrame(), frame("gun3.png"));
    // Body 43 x 50, barrel 16 x 33: two points above where a shot's recoil leaves it.
    expectNear(gun->getBarrel()->getPosition(), {21.5f, 66.5f});
    expectNear(gun->barrelRecoilPosition(), {21.5f, 64.5f});
    EXPECT_EQ(gun->getDame(), 40);
    EXPECT_EQ(gun->getSpeed(), 400);
}

TEST_F(GunTest, LaserTypeHidesTheBarrelAndStandsUpright) {
    gun->setType(4);
    // Turns the gun to the left first, so the upright angle checked later must come from
    // setType(10).
    gun->startFire({100, 300});
    advance(0.3f);
    ASSERT_NE(gun->getRotation(), 0.f);
    gun->setType(10);
    EXPECT_EQ(gun->getType(), 10);
    EXPECT_EQ(gun->getRotation(), 0.f);
    EXPECT_FALSE(gun->getBarrel()->isVisible());
    EXPECT_EQ(gun->getSpriteFrame(), frame("b-gun10.png"));
    // The hidden barrel keeps the picture of type 4. The change to type 2 has to both show it and
    // swap its picture.
    EXPECT_EQ(gun->getBarrel()->getSpriteFrame(), frame("gun4.png"));
    EXPECT_EQ(gun->getDame(), 40);
    EXPECT_EQ(gun->getSpeed(), 400);

    gun->setType(2);
    EXPECT_TRUE(gun->getBarrel()->isVisible());
    EXPECT_EQ(gun->getBarrel()->getSpriteFrame(), frame("gun2.png"));
}

TEST_F(GunTest, UnknownTypeFallsBackToTypeOne) {
    // Starts from type 3, so falling back to type 1 is a visible change and not just the gun's
    // initial state.
    gun->setType(3);
    gun->setType(57);
    EXPECT_EQ(gun->getType(), 1);
    EXPECT_EQ(gun->getSpriteFrame(), frame("b-gun1.png"));
    Gun* other = Gun::createGun("b-gun%d.png", "gun%d.png", 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getType(), 1);
}

TEST_F(GunTest, InactiveGunDoesNotFire) {
    gun->unActive();
    gun->startFire({300, 300});
    EXPECT_TRUE(fired.empty());
    gun->active();
    gun->startFire({300, 300});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(GunTest, CloseThenOpenSlidesTheBarrelAndReactivatesAtTheEnd) {
    gun->close();
    EXPECT_FALSE(gun->isActive());
    advance(0.25f);
    expectNear(gun->getBarrel()->getPosition(), gun->barrelInPosition());
    // The closed barrel rests at the centre of the 41 x 50 body.
    expectNear(gun->barrelInPosition(), {20.5f, 25.f});
    gun->startFire({300, 300});
    EXPECT_TRUE(fired.empty());

    gun->open();
    advance(0.1f);
    // Opening is not enough to fire: the gun stays inactive while the barrel slides and wakes only
    // once it is out.
    EXPECT_FALSE(gun->isActive());
    advance(0.15f);
    EXPECT_TRUE(gun->isActive());
    expectNear(gun->getBarrel()->getPosition(), gun->barrelOutPosition());
}

}  // namespace
}  // namespace sea_test
