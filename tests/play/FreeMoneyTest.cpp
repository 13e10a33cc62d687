// The free-money boxes of a day: one at the first start of the day, up to
// three more when a shot cannot be paid, then one come-back-tomorrow notice.

#include "PlayTestSupport.h"

#include "engine/Clock.h"
#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class FreeMoneyTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        quietStore();
        saved::kMoney.set(0);
    }
    WSprite* freeBox() const { return static_cast<WSprite*>(scene->getChildByTag(GameScene::kFreeCoinBoxTag)); }
    // The come-back-tomorrow notice, if shown.
    WSprite* tomorrowBox() const {
        for (const auto& child : scene->getChildren()) {
            auto* sprite = dynamic_cast<WSprite*>(child.get());
            if (sprite && sprite->getimageNameNow() == "box-tomorrow.png") return sprite;
        }
        return nullptr;
    }
    static constexpr eng::Vec2 kSea{400.f, 300.f};
};

TEST_F(FreeMoneyTest, ABrokePlayerGetsThreeBoxesADayThenOneNoticeThenNothing) {
    // Today's first box was handed out at an earlier start (count 1). Boxes
    // are left uncollected and the scene restarted, so money stays 0.
    for (int expected = 2; expected <= 4; ++expected) {
        SCOPED_TRACE(expected);
        GameScene& s = restart();
        EXPECT_EQ(freeBox(), nullptr);
        tap(kSea);
        ASSERT_NE(freeBox(), nullptr);
        EXPECT_EQ(freeBox()->getUserData(), 500);
        EXPECT_EQ(Access::freeCoinCount(s), expected);
        EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), expected);
        // The box is modal: more taps on the sea neither fire nor add a box.
        tap(kSea);
        EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), expected);
    }

    restart();
    tap(kSea);
    EXPECT_EQ(freeBox(), nullptr);
    WSprite* notice = tomorrowBox();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), 5);
    // It ignores taps for its first second, then a tap takes it away.
    tap(worldCentre(notice));
    EXPECT_NE(tomorrowBox(), nullptr);
    advance(1.1f);
    tap(worldCentre(notice));
    EXPECT_EQ(tomorrowBox(), nullptr);
    tap(kSea);
    EXPECT_EQ(tomorrowBox(), nullptr);
    EXPECT_EQ(freeBox(), nullptr);

    restart();
    tap(kSea);
    EXPECT_EQ(freeBox(), nullptr);
    EXPECT_EQ(tomorrowBox(), nullptr);
    EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), 5);

    // A new day starts with a box at once.
    eng::Clock::instance().pinDate({6, 1, 2016});
    restart();
    ASSERT_NE(freeBox(), nullptr);
    EXPECT_EQ(freeBox()->getUserData(), 500);
    EXPECT_EQ(saved::readFreeBoxes("6/1/2016"), 1);
}

TEST_F(FreeMoneyTest, ACollectedBoxPaysAndTheNextRefusedShotBringsTheNext) {
    saved::kMoney.set(50);
    saved::kChangeGun.set(6);
    GameScene& s = start();
    for (int shot = 0; shot < 8; ++shot) tap(kSea);  // 8 x 6 = 48 spent, 2 left
    EXPECT_EQ(Access::money(s), 2);
    EXPECT_EQ(freeBox(), nullptr);

    tap(kSea);
    ASSERT_NE(freeBox(), nullptr);
    EXPECT_EQ(Access::money(s), 2);
    tap(worldCentre(freeBox()));
    EXPECT_EQ(freeBox(), nullptr);
    EXPECT_EQ(Access::money(s), 502);
    EXPECT_EQ(saved::readFreeBoxes("5/1/2016"), 2);
}

TEST_F(FreeMoneyTest, DaysWhoseDigitsRunTogetherKeepTheirOwnCounts) {
    // 1 December and 11 February write the same old day key "1122016".
    eng::Clock::instance().pinDate({1, 12, 2016});
    saved::writeFreeBoxes("1/12/2016", 5);
    eng::Clock::instance().pinDate({11, 2, 2016});
    GameScene& s = start();
    ASSERT_NE(freeBox(), nullptr);
    EXPECT_EQ(Access::today(s), "11/2/2016");
    EXPECT_EQ(saved::readFreeBoxes("11/2/2016"), 1);
    EXPECT_EQ(saved::readFreeBoxes("1/12/2016"), 5);
}

}  // namespace
}  // namespace play_test
