// Taps on the sea: the cost of a shot, the cannon's refusals, nets and the catch roll.

#include "PlayTestSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class ShootingTest : public PlayTest {
protected:
    // Sprites of the scene whose picture name starts with `prefix` ("bullet", "snare").
    std::vector<WSprite*> shots(const std::string& prefix) const {
        std::vector<WSprite*> found;
        for (const auto& child : scene->getChildren()) {
            auto* sprite = dynamic_cast<WSprite*>(child.get());
            if (sprite && sprite->getimageNameNow().rfind(prefix, 0) == 0) found.push_back(sprite);
        }
        return found;
    }
    eng::Vec2 gunAt() const { return Access::gun(*scene)->getPosition(); }
    // A point at `bearing` degrees (clockwise from up) and `distance` from the cannon.
    eng::Vec2 fromGun(float bearing, float distance) const {
        const float a = bearing * 3.14159265f / 180.f;
        return gunAt() + eng::Vec2(distance * std::sin(a), distance * std::cos(a));
    }
    // Seconds a bullet of speed level 1 needs to reach `target`, and a little more.
    float flight(eng::Vec2 target) const { return gunAt().distance(target) / 440.f + 0.05f; }
};

TEST_F(ShootingTest, EachShotCostsTheGunTypeAndSendsTheBulletOfItsType) {
    struct Case {
        int type;
        const char* bullet;
        const char* net;
        float netScale;
    };
    for (const Case& c :
         {Case{1, "bullet (1).png", "snare (1).png", 0.75f}, Case{3, "bullet (2).png", "snare (1).png", 0.85f},
          Case{5, "bullet (2).png", "snare (1).png", 0.95f}, Case{6, "bullet (3).png", "snare (2).png", 1.f},
          Case{9, "bullet (3).png", "snare (2).png", 1.f}}) {
        SCOPED_TRACE(c.type);
        freshInstall();
        quietStore();
        saved::kUnlockGun.set(9);
        saved::kChangeGun.set(c.type);
        saved::kMoney.set(1000);
        GameScene& s = start();
        eng::Audio::instance().clearHistory();

        const eng::Vec2 target = fromGun(-30.f, 250.f);
        tap(target);
        EXPECT_EQ(Access::money(s), 1000 - c.type);
        EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 1000 - c.type);
        ASSERT_EQ(shots("bullet").size(), 1u);
        WSprite* bullet = shots("bullet")[0];
        EXPECT_EQ(bullet->getimageNameNow(), c.bullet);
        EXPECT_NEAR(bullet->getRotation(), -30.f, 0.01f);
        EXPECT_EQ(eng::Audio::instance().history().back(), "effect sound-fire.wav");

        advance(flight(target));
        ASSERT_EQ(shots("snare").size(), 1u);
        WSprite* net = shots("snare")[0];
        EXPECT_EQ(net->getimageNameNow(), c.net);
        EXPECT_NEAR(net->getPositionX(), target.x, 0.5f);
        advance(0.7f);
        EXPECT_NEAR(net->getScale(), c.netScale, 0.01f);
        advance(2.f);
        EXPECT_TRUE(shots("snare").empty());
    }
}

// Money exactly the shot's cost pays for it; one less brings a free-money box instead.
TEST_F(ShootingTest, MoneyEqualToTheCostFiresOneLessDoesNot) {
    struct Case {
        int type;
        int money;
        bool fires;
    };
    for (const Case& c : {Case{1, 1, true}, Case{7, 7, true}, Case{7, 6, false}}) {
        SCOPED_TRACE(testing::Message() << "cannon " << c.type << ", money " << c.money);
        freshInstall();
        quietStore();
        saved::kUnlockGun.set(9);
        saved::kChangeGun.set(c.type);
        saved::kMoney.set(c.money);
        GameScene& s = start();
        tap(fromGun(0.f, 250.f));
        EXPECT_EQ(shots("bullet").size(), c.fires ? 1u : 0u);
        EXPECT_EQ(Access::money(s), c.fires ? c.money - c.type : c.money);
        EXPECT_EQ(s.getChildByTag(GameScene::kFreeCoinBoxTag) != nullptr, !c.fires);
    }
}

TEST_F(ShootingTest, TheCannonRefusesBearingsOf85DegreesAndMore) {
    quietStore();
    GameScene& s = start();
    for (float bearing : {90.f, 85.5f, 120.f}) {
        SCOPED_TRACE(bearing);
        tap(fromGun(bearing, 200.f));
        EXPECT_EQ(Access::money(s), 500);
        EXPECT_TRUE(shots("bullet").empty());
    }
    tap(fromGun(84.f, 200.f));
    EXPECT_EQ(Access::money(s), 499);
    // Low on the left has no lower bound.
    tap(fromGun(-100.f, 200.f));
    EXPECT_EQ(Access::money(s), 498);
}

TEST_F(ShootingTest, DuringTheGuideOnlyItsNetStepFiresAndShotsAreFree) {
    for (int step : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(step);
        freshInstall();
        quietStore();
        // Step 0 runs the guide; the later steps are put in place (the store only holds 0, 6 and 7).
        if (step == 0) saved::kGuide.set(step);
        GameScene& g = start();
        if (step != 0) Access::guideStep(g) = step;
        tap(fromGun(0.f, 200.f));
        EXPECT_TRUE(shots("bullet").empty());
    }
    freshInstall();
    quietStore();
    GameScene& s = start();
    Access::guideStep(s) = 2;
    tap(fromGun(0.f, 200.f));
    EXPECT_EQ(shots("bullet").size(), 1u);
    EXPECT_EQ(Access::money(s), 500);
}

TEST_F(ShootingTest, CatchChanceFollowsTheKindTypeDamageAndEscapes) {
    struct Case {
        int kind, type, damage, hits;
        float chance;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 8},
        {1, 5, 1, 0, 28},
        {1, 9, 1, 0, 48},
        {4, 1, 1, 0, 5},
        {4, 5, 1, 0, 25},
        {4, 9, 1, 0, 45},
        {5, 1, 1, 0, 1},
        {5, 5, 1, 0, 5},
        {5, 9, 1, 0, 9},
        {8, 1, 1, 0, -3},
        {8, 5, 1, 0, 1},
        {8, 9, 1, 0, 5},
        {13, 9, 1, 0, 0},
        {13, 1, 1, 0, -8},
        // Damage levels: +1 a level for kinds 1-4, +0.2 above.
        {1, 1, 2, 0, 9},
        {13, 9, 2, 0, 0.2f},
        {6, 1, 11, 0, 2},
        // Every 4 escapes add one point; 3 add none.
        {1, 1, 1, 3, 8},
        {1, 1, 1, 4, 9},
        {10, 2, 1, 9, -2},
        // The laser cannon's type, for a bullet still flying when it loads.
        {1, 10, 1, 0, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type " << c.type << " damage " << c.damage << " hits "
                                        << c.hits);
        EXPECT_NEAR(GameScene::catchChance(c.kind, c.type, c.damage, c.hits), c.chance, 1e-5f);
    }
}

TEST_F(ShootingTest, RealNetsCatchAtTheTabledRate) {
    struct Case {
        int kind, type;
        double chance;  // percent
    };
    for (const Case& c : {Case{1, 5, 28.0}, Case{5, 9, 9.0}}) {
        SCOPED_TRACE(c.kind);
        freshInstall();
        quietStore();
        saved::kUnlockGun.set(9);
        saved::kChangeGun.set(c.type);
        saved::kMoney.set(100000);
        GameScene& s = start();
        // A clearing stage spawns nothing: only the test's fish swim under the nets.
        Access::isStageDone(s) = true;

        constexpr int kTrials = 1500;
        const eng::Vec2 at = gunAt() + eng::Vec2(0.f, 110.f);
        int caught = 0;
        for (int i = 0; i < kTrials; ++i) {
            // Keep the laser from loading: every trial uses the same cannon.
            Access::power(s) = 0;
            Fish* fish = placeFish(c.kind, at);
            // The net's left edge through the fish's centre: a net must cross an edge to cover it.
            const eng::Vec2 target =
                at + eng::Vec2(50.f * std::min(0.05f * static_cast<float>(c.type) + 0.7f, 1.f), 0.f);
            tap(target);
            advance(flight(target));
            if (fish->isDead()) {
                ++caught;
            } else {
                ASSERT_EQ(fish->getHeath(), 1) << "trial " << i;
                fish->setVisible(false);  // back to the pool for the next trial
            }
        }
        EXPECT_EQ(Access::money(s), 100000 - kTrials * c.type + caught * fishKindTable[c.kind].getMoney());
        const double p = c.chance / 100.0;
        const double sigma = std::sqrt(kTrials * p * (1 - p));
        EXPECT_NEAR(caught, kTrials * p, 4 * sigma);
    }
}

TEST_F(ShootingTest, AnEscapeRaisesTheHitCounterAndStartlesTheFish) {
    quietStore();
    start();
    const eng::Vec2 at = gunAt() + eng::Vec2(0.f, 150.f);
    Fish* fish = placeFish(13, at);  // cannot be caught by gun 1 at damage 1
    for (int shot = 1; shot <= 3; ++shot) {
        const eng::Vec2 target = at + eng::Vec2(fish->getContentSize().width / 2, 0.f);
        tap(target);
        advance(flight(target));
        EXPECT_FALSE(fish->isDead());
        EXPECT_EQ(fish->getHeath(), shot);
        EXPECT_NEAR(fish->getScaleSpeed(), 1.8f, 0.01f);
    }
    // The startle wears off at a tenth of a unit per second.
    advance(4.f);
    EXPECT_NEAR(fish->getScaleSpeed(), 1.4f, 0.02f);
}

TEST_F(ShootingTest, OneNetKillsAndPaysEveryCoveredFishOnce) {
    quietStore();
    saved::kMoney.set(100);
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    const eng::Vec2 target = gunAt() + eng::Vec2(0.f, 200.f);
    // Three fish whose edges the 75-unit net crosses, one wholly inside it (not covered).
    Fish* left = placeFish(2, target + eng::Vec2(-37.f, 0.f));
    Fish* right = placeFish(3, target + eng::Vec2(37.f, 0.f));
    Fish* top = placeFish(4, target + eng::Vec2(0.f, 37.f));
    Fish* away = placeFish(4, target + eng::Vec2(0.f, -200.f));
    tap(target);
    advance(flight(target));
    EXPECT_TRUE(left->isDead());
    EXPECT_TRUE(right->isDead());
    EXPECT_TRUE(top->isDead());
    EXPECT_FALSE(away->isDead());
    EXPECT_EQ(Access::money(s), 100 - 1 + 4 + 7 + 10);
    EXPECT_EQ(Access::power(s), 21);
    EXPECT_NEAR(Access::powerBar(s)->getPercentage(), 2.1f, 1e-4f);
    // A second net on the dying fish takes nothing more.
    tap(target);
    advance(flight(target));
    EXPECT_EQ(Access::money(s), 100 - 2 + 21);
    const auto& diary = Access::diaryCounts(s);
    for (const auto& [kind, count] : diary) EXPECT_EQ(count, kind >= 2 && kind <= 4 ? 1 : 0) << kind;
}

TEST_F(ShootingTest, AFishWhollyInsideTheNetIsNotCovered) {
    quietStore();
    GameScene& s = start();
    Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
    const eng::Vec2 target = gunAt() + eng::Vec2(0.f, 200.f);
    Fish* fish = placeFish(1, target);  // 75-unit net around a smaller fish, no edge crossing
    ASSERT_LT(fish->getContentSize().width, 70.f);
    tap(target);
    advance(flight(target));
    EXPECT_FALSE(fish->isDead());
    EXPECT_EQ(fish->getHeath(), 0);
}

TEST_F(ShootingTest, TheGuidesPracticeNetCatchesOnlyTwoOrMoreTogether) {
    quietStore();
    GameScene& s = start();
    Access::guideStep(s) = 2;
    const eng::Vec2 target = gunAt() + eng::Vec2(0.f, 200.f);
    Fish* alone = placeFish(3, target + eng::Vec2(-37.f, 0.f));
    tap(target);
    advance(flight(target));
    EXPECT_FALSE(alone->isDead());
    EXPECT_EQ(Access::money(s), 500);

    Fish* second = placeFish(3, target + eng::Vec2(37.f, 0.f));
    tap(target);
    advance(flight(target));
    EXPECT_TRUE(alone->isDead());
    EXPECT_TRUE(second->isDead());
    // Only the fish handled when the kill happens pays; the shots were free.
    EXPECT_EQ(Access::money(s), 500 + 7);
}

TEST_F(ShootingTest, TheSpecialFishPayNothingAndOpenTheirPanelLater) {
    struct Case {
        int kind;
        float delay;
    };
    for (const Case& c : {Case{12, 1.4f}, Case{13, 1.5f}}) {
        SCOPED_TRACE(c.kind);
        freshInstall();
        quietStore();
        GameScene& s = start();
        Access::gunDamageLevel(s) = 1000;  // a sure net (the store holds at most 20)
        BoxXoay* panel = c.kind == 12 ? Access::eventWheel(s) : Access::treasureWheel(s);
        const eng::Vec2 at = gunAt() + eng::Vec2(0.f, 200.f);
        Fish* fish = placeFish(c.kind, at);
        const eng::Vec2 target = at + eng::Vec2(fish->getContentSize().width / 2, 0.f);
        tap(target);
        advance(flight(target));
        ASSERT_TRUE(fish->isDead());
        EXPECT_EQ(Access::money(s), 499);
        EXPECT_EQ(Access::power(s), 0);
        EXPECT_TRUE(shots("coin").empty());
        advance(c.delay - 0.1f);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(Access::isBusy(s));
        advance(0.2f);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(Access::isBusy(s));
    }
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

TEST(NetCollision, CrossingEdgesCollideWhateverTheRoundingOfTheCrossingPoint) {
    struct Case {
        eng::Rect a, b;
        float rotationA, rotationB;
        bool collide;
    };
    const Case cases[] = {
        // A net whose left edge runs through a fish, turned by a few angles
        // (10 degrees is one whose crossing point rounds off the edge in float).
        {{355, 100, 90, 70}, {400, 85, 100, 100}, 0.f, 10.f, true},
        {{355, 100, 90, 70}, {400, 85, 100, 100}, 0.f, 24.443953f, true},
        {{355, 100, 90, 70}, {400, 85, 100, 100}, 0.f, 0.f, true},
        // Two equal squares offset by half their width collide; 1 unit apart they do not.
        {{0, 0, 100, 100}, {50, 0, 100, 100}, 0.f, 0.f, true},
        {{0, 0, 100, 100}, {101, 0, 100, 100}, 0.f, 0.f, false},
        // Wholly inside, no edge crossing: not a hit, at any angle.
        {{40, 40, 20, 20}, {0, 0, 100, 100}, 0.f, 0.f, false},
        {{40, 40, 20, 20}, {0, 0, 100, 100}, 30.f, -20.f, false},
        // Far apart.
        {{0, 0, 10, 10}, {300, 300, 10, 10}, 45.f, 45.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.origin.x << " " << c.rotationB);
        EXPECT_EQ(GameScene::checkRectCollide(c.a, c.b, c.rotationA, c.rotationB), c.collide);
    }
}

}  // namespace
}  // namespace play_test
