// What the spin wheel, the treasure chests and the 10-minute chest pay.

#include "PlayTwoSupport.h"

#include <set>

#include "savedkeys/SavedKeys.h"
#include "sea/WheelSegments.h"
#include "support/DrawnBoxes.h"
#include "toolkit/NameFormat.h"

namespace play_test {
namespace {

class PrizesTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // The prize text on the scene, "" when none.
    std::string prizeText() const {
        for (const auto& child : scene->getChildren()) {
            auto* sprite = dynamic_cast<WSprite*>(child.get());
            if (!sprite) continue;
            const std::string name = sprite->getimageNameNow();
            if (name.rfind("text-money-", 0) == 0) return name;
        }
        return "";
    }
    WSprite* prizeTextSprite() const {
        for (const auto& child : scene->getChildren()) {
            auto* sprite = dynamic_cast<WSprite*>(child.get());
            if (sprite && sprite->getimageNameNow().rfind("text-money-", 0) == 0) return sprite;
        }
        return nullptr;
    }
    // Catches one fish of `kind` with a bomb and waits for its panel.
    BoxXoay* catchSpecial(int kind) {
        placeFish(kind, {400, 240});
        dragItem(1, {400, 240});
        BoxXoay* panel = kind == 12 ? Access::eventWheel(*scene) : Access::treasureWheel(*scene);
        EXPECT_TRUE(runUntil([&] { return panel->isVisible(); }, 2.f));
        return panel;
    }
};

TEST_F(PrizesTest, TheWheelPaysThePrizeOfTheSegmentItStopsOn) {
    std::set<int> segments;
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        SCOPED_TRACE(seed);
        freshInstall();
        quietStore();
        srand48(seed);
        GameScene& s = start();
        BoxXoay* wheel = catchSpecial(12);
        EXPECT_TRUE(Access::isBusy(s));
        const int before = Access::money(s);

        tapNode(wheel->getSpinButton());
        // Slightly different waits before the stop give different segments.
        ASSERT_TRUE(runUntil([&] { return wheel->getStopButton()->getTag() == BoxXoay::kStopReadyTag; }, 10.f));
        frames(static_cast<int>(seed) * 7);
        tapNode(wheel->getStopButton());
        ASSERT_TRUE(runUntil([&] { return !prizeText().empty(); }, 20.f));

        int segment = -1;
        for (int i = 0; i < kWheelSegmentCount; ++i) {
            if (prizeText() == formatName("text-money-quay (%d).png", i + 1)) segment = i;
        }
        ASSERT_GE(segment, 0) << prizeText();
        segments.insert(segment);
        const int prize = static_cast<int>(wheelSegmentPrize(segment));
        EXPECT_EQ(Access::money(s), before + prize);
        EXPECT_EQ(saved::kMoney.get(), before + prize);
        EXPECT_TRUE(wheel->isVisible());

        // The text rises for 3 s; then the wheel closes and play goes on.
        advance(2.9f);
        EXPECT_TRUE(Access::isBusy(s));
        advance(0.2f);
        EXPECT_TRUE(prizeText().empty());
        EXPECT_FALSE(wheel->isVisible());
        EXPECT_FALSE(Access::isBusy(s));
    }
    EXPECT_GT(segments.size(), 1u);
}

TEST_F(PrizesTest, EverySegmentPaysItsTabledPrize) {
    const int prizes[kWheelSegmentCount] = {100, 300, 180, 400, 150, 500};
    GameScene& s = start();
    for (int segment = 0; segment < kWheelSegmentCount; ++segment) {
        const int before = Access::money(s);
        s.resultEvent(segment);
        EXPECT_EQ(Access::money(s), before + prizes[segment]) << segment;
        EXPECT_EQ(prizeText(), formatName("text-money-quay (%d).png", segment + 1));
        advance(3.1f);
    }
    // A result the wheel cannot give pays nothing.
    const int before = Access::money(s);
    s.resultEvent(kWheelSegmentCount);
    EXPECT_EQ(Access::money(s), before);
}

TEST_F(PrizesTest, AChestPays200Empty600WithTheTreasure) {
    for (bool treasure : {false, true}) {
        SCOPED_TRACE(treasure);
        freshInstall();
        quietStore();
        GameScene& s = start();
        BoxXoay* chests = catchSpecial(13);
        EXPECT_TRUE(Access::isBusy(s));
        // The shuffle ends when the chests take touches again.
        ASSERT_TRUE(runUntil([&] { return chests->getChests()[0]->isTouchable(); }, 30.f));
        const int before = Access::money(s);
        WSprite* pick = nullptr;
        for (const auto& chest : chests->getChests()) {
            if ((chest->getUserData() == 1) == treasure) pick = chest.get();
        }
        ASSERT_NE(pick, nullptr);
        tapNode(pick);
        EXPECT_EQ(Access::money(s), before + (treasure ? 600 : 200));
        EXPECT_EQ(saved::kMoney.get(), before + (treasure ? 600 : 200));
        EXPECT_EQ(prizeText(), treasure ? "text-money-khobau (2).png" : "text-money-khobau (1).png");
        advance(3.1f);
        EXPECT_FALSE(chests->isVisible());
        EXPECT_FALSE(Access::isBusy(s));
    }
}

TEST_F(PrizesTest, TheCornerChestPays50AfterTenMinutesOfPlayAndStartsAgain) {
    GameScene& s = start();
    WSprite* chest = Access::treasure(s);
    // Not ready: a tap pays nothing.
    tapNode(chest);
    EXPECT_EQ(Access::money(s), 500);

    // Ten minutes of unpaused play, with a minute of pause in the middle that does not count.
    advance(300.f);
    backKey();
    advance(60.f);
    backKey();
    advance(299.f);
    EXPECT_NE(chest->getUserObject(), nullptr);
    EXPECT_TRUE(Access::giftCountdownLabel(s)->isVisible());
    ASSERT_TRUE(runUntil([&] { return chest->getUserObject() == nullptr; }, 2.f));
    EXPECT_FALSE(Access::giftCountdownLabel(s)->isVisible());

    const int before = Access::money(s);
    tapNode(chest);
    EXPECT_EQ(Access::money(s), before + 50);
    EXPECT_NE(chest->getUserObject(), nullptr);
    EXPECT_TRUE(Access::giftCountdownLabel(s)->isVisible());
    EXPECT_FLOAT_EQ(Access::giftCountdown(s), 600.f);
    EXPECT_FALSE(spritesShowing("coin-ingame (1).png").empty());
    // Counting down again, it lets a tap through to the sea, where it fires a shot.
    tapNode(chest);
    EXPECT_EQ(Access::money(s), before + 50 - 1);
    frames(1);
    EXPECT_EQ(Access::giftCountdownLabel(s)->getString(), "09:59");
}

// "+300" rose over the right end of the "+100" row of the prize list beside the wheel.
TEST_F(PrizesTest, TheWheelsResultRisesClearOfThePrizeList) {
    GameScene& s = start();
    BoxXoay* wheel = Access::eventWheel(s);
    std::vector<eng::Rect> rows;
    for (const auto& child : wheel->getChildren()) {
        auto* sprite = dynamic_cast<WSprite*>(child.get());
        if (sprite && sprite->getimageNameNow().rfind("array-quay (", 0) == 0) {
            rows.push_back(testing_support::worldBox(sprite));
        }
    }
    ASSERT_EQ(rows.size(), size_t(kWheelSegmentCount));
    for (int segment = 0; segment < kWheelSegmentCount; ++segment) {
        SCOPED_TRACE(segment);
        wheel->showBox();
        s.pauseGame();
        Dialogs::resultEvent(s, segment);
        eng::RefPtr<WSprite> text(prizeTextSprite());  // outlives its removal at the end of the rise
        ASSERT_NE(text.get(), nullptr);
        // Its whole rise, until the panel closes.
        for (int frame = 0; frame < 190 && text->getParent(); frame += 5) {
            const eng::Rect box = testing_support::worldBox(text.get());
            for (const eng::Rect& row : rows) {
                ASSERT_FALSE(box.intersectsRect(row)) << "frame " << frame;
            }
            frames(5);
        }
        ASSERT_TRUE(runUntil([&] { return !wheel->isVisible() && !prizeTextSprite(); }, 2.f));
    }
}

}  // namespace
}  // namespace play_test
