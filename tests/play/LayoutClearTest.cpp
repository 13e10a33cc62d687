// What must not lie over what on the play screen: the shot-cost caption and the
// cannon, the refill caption's colour, and the demo's marker against the HUD,
// the boxes, the guide and the dialogs.

#include "PlayTwoSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "savedkeys/SavedKeys.h"
#include "support/DrawnBoxes.h"

namespace play_test {
namespace {

using testing_support::drawnBox;
using testing_support::liesWithin;
using testing_support::worldBox;

class LayoutClearTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // The nodes of the bottom bar a caption must keep clear of.
    std::vector<eng::Node*> barParts(GameScene& s) const {
        std::vector<eng::Node*> parts = {Access::gunStand(s), named("cannon-down"), named("cannon-up")};
        for (const auto& child : named("cannon-bar")->getChildren()) parts.push_back(child.get());
        return parts;
    }
};

// The backdrop of "N a shot" hid the lower part of the cannon.
TEST_F(LayoutClearTest, TheShotCostIsClearOfTheCannonWhicheverWayItTurns) {
    saved::kUnlockGun.set(9);
    saved::kChangeGun.set(1);
    GameScene& s = start();
    for (int type = 1; type <= 9; ++type) {
        SCOPED_TRACE(type);
        ASSERT_EQ(Access::gun(s)->getType(), type);
        const eng::Rect tag = worldBox(Access::shotCostTag(s));
        EXPECT_TRUE(liesWithin(tag, eng::Rect(0, 0, 800, 480)));
        for (eng::Node* part : barParts(s)) {
            EXPECT_FALSE(tag.intersectsRect(worldBox(part))) << part->getName();
        }
        Gun* gun = Access::gun(s);
        for (float bearing = -85.f; bearing <= 85.f; bearing += 5.f) {
            gun->setRotation(bearing);
            EXPECT_FALSE(tag.intersectsRect(drawnBox(gun))) << "the cannon turned to " << bearing;
        }
        gun->setRotation(0.f);
        tap(worldCentre(named("cannon-up")));
        advance(1.f);
    }
}

// "refill below 200" was mid-grey on the dark backdrop, hard to read beside the bright shot cost.
TEST_F(LayoutClearTest, TheIdleRefillCaptionReadsPlainlyOnItsBackdrop) {
    saved::kMoney.set(5000);
    GameScene& s = start();
    // Relative luminance, and the contrast against the near-black backdrop.
    auto luminance = [](eng::Color3B c) {
        auto channel = [](uint8_t v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const eng::Color3B colour = Access::refillCaption(s)->getColor();
    const double contrast = (luminance(colour) + 0.05) / 0.05;
    EXPECT_GE(contrast, 10.0) << "against black; mid-grey gives 5.3";
    EXPECT_FALSE(colour == eng::Color3B::WHITE) << "still told apart from the running countdown's white";
}

// The demo's "Tap to return to the menu" lay over the quests dialog's title, the
// free-money and "YOU ARE READY!" boxes and the guide's spotlight ring.
TEST_F(LayoutClearTest, TheDemoMarkerLiesUnderEveryBoxAndDialogAndClearOfTheHud) {
    GameScene& s = start();
    WSprite* marker = s.showDemoMarker("text-demo.png");
    ASSERT_NE(marker, nullptr);
    const eng::Rect box = worldBox(marker);
    EXPECT_TRUE(liesWithin(box, eng::Rect(0, 0, 800, 480)));
    for (const char* hud : {"shop-button", "quest-button", "support-bubble1", "support-bubble2", "support-bubble3"}) {
        EXPECT_FALSE(box.intersectsRect(worldBox(named(hud)))) << hud;
    }
    EXPECT_FALSE(box.intersectsRect(worldBox(Dialogs::stageNumber(s)->getParent()->getParent())));

    // Every box, the guide and every dialog, opened: each is drawn over the marker.
    Access::showFreeCoinBox(s, 500);
    s.loadQuest();
    int modal = 0;
    for (const auto& child : s.getChildren()) {
        if (child.get() == marker || child->getLocalZOrder() < GameScene::kBoxZ) continue;
        ++modal;
        EXPECT_GT(child->getLocalZOrder(), marker->getLocalZOrder()) << child->getName();
    }
    EXPECT_GE(modal, 5);
    // Over the effects, banners and pop-up numbers of play.
    EXPECT_GT(marker->getLocalZOrder(), 10);
}

}  // namespace
}  // namespace play_test
