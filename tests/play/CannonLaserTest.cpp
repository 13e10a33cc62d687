// The cannon buttons, the power bar and the laser cannon.

#include "PlayTestSupport.h"

#include <algorithm>

#include "engine/Audio.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class CannonLaserTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        quietStore();
    }
    eng::Vec2 button(const char* name) { return worldCentre(findNamed(scene, name)); }
    static bool heard(const std::string& entry) {
        const auto& h = eng::Audio::instance().history();
        return std::find(h.begin(), h.end(), entry) != h.end();
    }
    // Catches a kind-11 fish (reward 100) with a sure net.
    void catchBigFish() { catchFish(11); }
    // Catches a fish of `kind` with a sure net.
    void catchFish(int kind) {
        const eng::Vec2 gun = Access::gun(*scene)->getPosition();
        const eng::Vec2 at = gun + eng::Vec2(0.f, 220.f);
        Fish* fish = placeFish(kind, at);
        const eng::Vec2 target = at + eng::Vec2(fish->getContentSize().width / 2, 0.f);
        tap(target);
        advance(gun.distance(target) / 440.f + 0.05f);
        ASSERT_TRUE(fish->isDead());
    }
};

TEST_F(CannonLaserTest, TheButtonsWrapBetweenOneAndTheHighestOwnedCannon) {
    saved::kChangeGun.set(7);
    GameScene& s = start();
    ASSERT_EQ(Access::gun(s)->getType(), 7);

    tap(button("cannon-up"));
    EXPECT_TRUE(heard("effect sound-change-gun.wav"));
    EXPECT_EQ(Access::currentGun(s), 1);
    EXPECT_EQ(saved::kChangeGun.get(), 1);
    // The cannon slides away and cannot fire until it is back.
    EXPECT_FALSE(Access::gun(s)->isActive());
    tap({400, 300});
    EXPECT_EQ(Access::money(s), 500);
    // After 0.4 seconds the old cannon is still there; 0.7 seconds later, 1.1 in all, the new one
    // is back on the stand and active.
    advance(0.4f);
    EXPECT_EQ(Access::gun(s)->getType(), 7);
    advance(0.7f);
    EXPECT_EQ(Access::gun(s)->getType(), 1);
    EXPECT_TRUE(Access::gun(s)->isActive());
    EXPECT_FLOAT_EQ(Access::gun(s)->getPositionY(), Access::gunStand(s)->getPositionY());

    tap(button("cannon-down"));
    advance(1.1f);
    EXPECT_EQ(Access::gun(s)->getType(), 7);
    EXPECT_EQ(saved::kChangeGun.get(), 7);
    tap({400, 300});
    // Only this last shot was charged: 500 - 7 = 493.
    EXPECT_EQ(Access::money(s), 493);
}

TEST_F(CannonLaserTest, EachCannonBringsItsOwnStoredLevels) {
    saved::setDameGunLevel(2, 5);
    saved::setSpeedGunLevel(2, 4);
    GameScene& s = start();
    EXPECT_EQ(Access::gunDamageLevel(s), 1);
    EXPECT_EQ(s.getGunSpeedLevel(), 1);
    // No time passes after the tap, so the levels must come with the selection, not with the end
    // of the swap.
    tap(button("cannon-up"));
    EXPECT_EQ(Access::gunDamageLevel(s), 5);
    EXPECT_EQ(s.getGunSpeedLevel(), 4);
}

TEST_F(CannonLaserTest, PowerPast999LoadsTheLaserWhichFiresFreeAndTheCannonReturns) {
    saved::kPower.set(990);
    saved::kChangeGun.set(3);
    saved::kMoney.set(300);
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    eng::Audio::instance().clearHistory();

    catchBigFish();  // 990 + 100 = 1090
    EXPECT_EQ(Access::power(s), 0);
    EXPECT_FLOAT_EQ(Access::powerBar(s)->getPercentage(), 100.f);
    EXPECT_TRUE(heard("effect sound-max-power.wav"));
    EXPECT_TRUE(Access::laserCharge(s)->isVisible());
    EXPECT_EQ(Access::currentGun(s), 3);
    advance(1.1f);
    ASSERT_EQ(Access::gun(s)->getType(), Gun::kLaserType);
    EXPECT_EQ(saved::kChangeGun.get(), 3);
    const int moneyBefore = Access::money(s);

    // Two fish on the beam straight up, one beside it, one hidden on it.
    const eng::Vec2 gun = Access::gun(s)->getPosition();
    Fish* near = placeFish(2, gun + eng::Vec2(0.f, 120.f));
    Fish* far = placeFish(6, gun + eng::Vec2(0.f, 260.f));
    Fish* beside = placeFish(3, gun + eng::Vec2(150.f, 200.f));
    Fish* hidden = placeFish(1, gun + eng::Vec2(0.f, 180.f));
    hidden->setVisible(false);
    // No new fish: the spawner would take the hidden one from the pool and show it elsewhere.
    Access::isStageDone(s) = true;
    eng::Audio::instance().clearHistory();

    tap(gun + eng::Vec2(0.f, 300.f));
    EXPECT_TRUE(heard("effect sound-laser-shoot.wav"));
    EXPECT_EQ(Access::money(s), moneyBefore);
    EXPECT_FALSE(Access::gun(s)->isActive());
    EXPECT_FALSE(Access::laserCharge(s)->isVisible());
    advance(0.3f);
    EXPECT_FALSE(near->isDead());
    advance(0.15f);
    EXPECT_TRUE(near->isDead());
    EXPECT_TRUE(far->isDead());
    EXPECT_FALSE(beside->isDead());
    EXPECT_FALSE(hidden->isDead());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getPosition(), gun + eng::Vec2(0.f, 180.f));
    EXPECT_EQ(Access::money(s), moneyBefore + 4 + 20);

    // A touch before the cannon is back does nothing.
    tap({400, 300});
    EXPECT_EQ(Access::money(s), moneyBefore + 24);
    advance(1.5f);
    EXPECT_EQ(Access::gun(s)->getType(), 3);
    EXPECT_TRUE(Access::gun(s)->isActive());
    tap({400, 300});
    EXPECT_EQ(Access::money(s), moneyBefore + 24 - 3);
}

TEST_F(CannonLaserTest, ExactlyFullPowerWaitsForTheNextCatch) {
    saved::kPower.set(999);
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    advance(0.5f);
    EXPECT_EQ(Access::gun(s)->getType(), 1);
    // 999 alone loaded nothing; 999 + 100 = 1099 goes past the limit.
    catchBigFish();
    EXPECT_EQ(Access::power(s), 0);
    advance(1.1f);
    EXPECT_EQ(Access::gun(s)->getType(), Gun::kLaserType);
}

// Full power is 999: a catch that lands on it, or pays nothing there, keeps the cannon.
TEST_F(CannonLaserTest, OnlyPowerPastFullLoadsTheLaser) {
    struct Case {
        int power;
        int kind;  // 11 pays 100, 12 nothing
        int powerAfter;
        bool laser;
    };
    for (const Case& c : {Case{899, 11, 999, false}, Case{999, 12, 999, false}, Case{900, 11, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.power << " + kind " << c.kind);
        freshInstall();
        quietStore();
        saved::kPower.set(c.power);
        GameScene& s = start();
        Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
        catchFish(c.kind);
        EXPECT_EQ(Access::power(s), c.powerAfter);
        advance(1.1f);  // the cannon change takes 1.1 s; the wheel of kind 12 opens at 1.4 s
        EXPECT_EQ(Access::gun(s)->getType() == Gun::kLaserType, c.laser);
        EXPECT_EQ(Access::laserCharge(s)->isVisible(), c.laser);
    }
}

TEST_F(CannonLaserTest, ChangingAwayFromTheLoadedLaserLosesTheCharge) {
    saved::kPower.set(990);
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    catchBigFish();
    advance(1.1f);
    ASSERT_EQ(Access::gun(s)->getType(), Gun::kLaserType);
    tap(button("cannon-up"));
    advance(1.1f);
    // The step up counts from cannon 1, selected before the laser loaded, so it ends at 2.
    EXPECT_EQ(Access::gun(s)->getType(), 2);
    EXPECT_EQ(Access::power(s), 0);
}

// The beam is 20 units wide: a fish whose edge is a few units beside its axis
// is caught, one further off is not.
TEST_F(CannonLaserTest, TheBeamCatchesAFishBesideItsAxisWithinItsWidth) {
    saved::kPower.set(990);
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    catchBigFish();
    advance(1.1f);
    ASSERT_EQ(Access::gun(s)->getType(), Gun::kLaserType);
    Access::isStageDone(s) = true;  // no new fish across the beam

    const eng::Vec2 gun = Access::gun(s)->getPosition();
    Fish* close = placeFish(2, gun);
    const float halfWidth = close->getContentSize().width / 2;
    close->setPosition(gun + eng::Vec2(halfWidth + 4.f, 150.f));          // its edge 4 units right of the axis
    Fish* off = placeFish(2, gun + eng::Vec2(-halfWidth - 14.f, 250.f));  // 14 units left: outside
    tap(gun + eng::Vec2(0.f, 300.f));
    advance(0.45f);
    EXPECT_TRUE(close->isDead());
    EXPECT_FALSE(off->isDead());
}

}  // namespace
}  // namespace play_test
