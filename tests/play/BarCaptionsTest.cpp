// The cannon bar's captions: what a shot costs, and what the countdown beside
// the gold balance counts down to.

#include "CatalogueTexts.h"
#include "PlayTwoSupport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "savedkeys/SavedKeys.h"
#include "support/DrawnBoxes.h"

namespace play_test {
namespace {

// Checks the two captions of the cannon bar in a running game scene: their place on the screen,
// their drawing order and their text. Each test writes the saved values first, then starts the
// scene, then taps or steps time and compares the labels with texts filled in from the catalogue.
// Positions are compared in world coordinates, because captions, buttons and effects may hang
// under different parents.
class BarCaptionsTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // A node's drawn box in the world.
    static eng::Rect worldBox(eng::Node* node) {
        // The bounding box is in the parent's coordinates, so its origin goes through the parent
        // to reach the world. The size is taken over unchanged, which fits only while no ancestor
        // scales the node.
        const eng::Vec2 origin = node->getParent()->convertToWorldSpace(node->getBoundingBox().origin);
        return eng::Rect(origin.x, origin.y, node->getBoundingBox().size.width, node->getBoundingBox().size.height);
    }
    static eng::Rect drawnBox(eng::Node* node) { return testing_support::drawnBox(node); }
    // Names a node in a failure message by its picture, else by its node name, else by its
    // z-order.
    static std::string describe(eng::Node* node) {
        if (auto* sprite = dynamic_cast<WSprite*>(node); sprite && !sprite->getimageNameNow().empty()) {
            return sprite->getimageNameNow();
        }
        return node->getName().empty() ? "a z " + std::to_string(node->getLocalZOrder()) + " node" : node->getName();
    }
    // The left, right and bottom edges are held to the 800-wide screen; boxes in `others` must not
    // intersect the caption's.
    static void expectOnScreenAndClearOf(eng::Node* caption, const std::vector<eng::Node*>& others) {
        const eng::Rect box = worldBox(caption);
        EXPECT_GT(box.size.width, 0.f);
        EXPECT_GE(box.getMinX(), 0.f);
        EXPECT_LE(box.getMaxX(), 800.f);
        EXPECT_GE(box.getMinY(), 0.f);
        for (eng::Node* other : others) {
            EXPECT_FALSE(box.intersectsRect(worldBox(other)))
                << other->getName() << " lies under " << caption->getName();
        }
    }
};

TEST_F(BarCaptionsTest, EachLabelLiesOnItsBackdropWithNothingDrawnBetweenThemThere) {
    GameScene& s = start();
    // What the HUD puts up besides: the chest's gift rising over its countdown, the quest banner.
    Access::treasure(s)->setUserObject(nullptr);
    s.gift10minutes();
    s.completeQuest();
    frames(1);

    // Both passes use one scene, so the effects started above stay in play and the laser's charge
    // comes on top of them.
    for (bool laser : {false, true}) {
        SCOPED_TRACE(laser ? "laser" : "cannon 1");
        if (laser) {
            Access::power(s) = 1000;
            s.changeGun(Gun::kLaserType);  // its charge sparks over the stand
            frames(1);
        }
        // The scene's children in the order they are drawn: by z-order, ties in order of adding.
        std::vector<eng::Node*> order;
        // Collected anew on each pass, since changing the cannon can alter the scene's children.
        for (const auto& child : s.getChildren()) order.push_back(child.get());
        std::stable_sort(order.begin(), order.end(), [](eng::Node* a, eng::Node* b) {
            if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
            return a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        // The place in the drawing order of the scene's child that holds `node`.
        auto rank = [&](eng::Node* node) {
            while (node->getParent() != &s) node = node->getParent();
            // Climbs to the direct child of the scene first, so `node` must be somewhere below the
            // scene. A label nested in its backdrop therefore gets the same rank as the backdrop.
            return std::find(order.begin(), order.end(), node) - order.begin();
        };
        const std::pair<eng::Node*, eng::Node*> captions[] = {{Access::shotCostTag(s), Access::shotCostLabel(s)},
                                                              {Access::refillCaptionTag(s), Access::refillCaption(s)}};
        for (const auto& [backdrop, label] : captions) {
            SCOPED_TRACE(backdrop->getName());
            const eng::Rect box = worldBox(backdrop), text = worldBox(label);
            // Two opposite corners are enough, as both boxes are upright rectangles.
            EXPECT_TRUE(box.containsPoint(text.origin) &&
                        box.containsPoint(text.origin + eng::Vec2(text.size.width, text.size.height)))
                << "the label lies on its backdrop";
            ASSERT_GE(rank(label), rank(backdrop)) << "the label is drawn over its backdrop";
            // Looks only at what is drawn strictly between the two. With equal or neighbouring
            // ranks the loop does not run.
            for (auto at = rank(backdrop) + 1; at < rank(label); ++at) {
                // Nodes with an empty drawn box cover nothing and are passed over.
                const eng::Rect other = drawnBox(order[size_t(at)]);
                EXPECT_FALSE(other.size.width > 0 && other.intersectsRect(box)) << describe(order[size_t(at)]);
            }
        }
    }
}

TEST_F(BarCaptionsTest, TheShotCostFollowsTheCannonAndIsWhatAShotCharges) {
    saved::kUnlockGun.set(9);
    saved::kChangeGun.set(1);
    GameScene& s = start();
    for (int type = 1; type <= 9; ++type) {
        SCOPED_TRACE(type);
        ASSERT_EQ(Access::gun(s)->getType(), type);
        EXPECT_EQ(Access::shotCostLabel(s)->getString(), catalogueText("label-shot", {type}));
        const int before = Access::money(s);
        tap({400, 300});
        EXPECT_EQ(before - Access::money(s), type) << "the caption tells what the shot took";
        expectOnScreenAndClearOf(Access::shotCostTag(s), {findNamed(&s, "cannon-down"), findNamed(&s, "cannon-up")});
        // The caption changes at once; the cannon itself after its swap.
        tap(worldCentre(findNamed(&s, "cannon-up")));
        // Lets the swap finish; otherwise the next round would still find the old cannon in its
        // type check.
        advance(1.f);
    }
    EXPECT_EQ(Access::shotCostLabel(s)->getString(), catalogueText("label-shot", {1})) << "wrapped round to cannon 1";

    Access::power(s) = 1000;
    s.changeGun(Gun::kLaserType);
    EXPECT_EQ(Access::shotCostLabel(s)->getString(), catalogueText("label-shot-free"));
    // Leaves the laser: the caption is back at the cost of cannon 1, where the loop ended.
    s.changeGun(0);
    EXPECT_EQ(Access::shotCostLabel(s)->getString(), catalogueText("label-shot", {1}));
}

TEST_F(BarCaptionsTest, TheRefillCaptionSaysWhatTheCountdownLeadsToOrWhyItStandsStill) {
    struct Case {
        int money, threshold;
        std::string caption;
    };
    // The threshold itself counts as reached: 199 of 200 still counts down, 200 of 200 stands
    // still.
    const Case cases[] = {
        {150, 200, catalogueText("label-refill")},
        {199, 200, catalogueText("label-refill")},
        {200, 200, catalogueText("label-refill-idle", {200})},
        {5000, 275, catalogueText("label-refill-idle", {275})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each case starts from an empty store, so the quiet settings from SetUp are made again,
        // and the balance and threshold are written before the scene starts.
        freshInstall();
        quietStore();
        saved::kMoney.set(c.money);
        saved::kMoneyReborn.set(c.threshold);
        GameScene& s = start();
        EXPECT_EQ(Access::refillCaption(s)->getString(), c.caption);
        expectOnScreenAndClearOf(Access::refillCaptionTag(s), {findNamed(&s, "cannon-down")});
    }

    // It follows the balance across the threshold, both ways.
    freshInstall();
    quietStore();
    saved::kMoney.set(201);
    saved::kCoin.set(10);
    GameScene& s = start();
    EXPECT_EQ(Access::refillCaption(s)->getString(), catalogueText("label-refill-idle", {200}));
    // Two shots of cannon 1 take one each: 201 becomes 199, just below the threshold of 200.
    tap({400, 300});
    tap({300, 300});
    frames(1);
    EXPECT_EQ(Access::money(s), 199);
    EXPECT_EQ(Access::refillCaption(s)->getString(), catalogueText("label-refill"));
    // Long enough for the countdown to pay one: 199 becomes 200 and the caption goes idle again.
    advance(10.5f);
    EXPECT_EQ(Access::money(s), 200);
    EXPECT_EQ(Access::refillCaption(s)->getString(), catalogueText("label-refill-idle", {200}));
    // A higher threshold bought in the shop shows as soon as play goes on.
    tapNode(named("shop-button"));
    TabButton* tab = Dialogs::shopTabButton(s);
    // A quarter of the width right of the centre lands in the tab's right half.
    tap(worldCentre(tab) + eng::Vec2(tab->getContentSize().width / 4, 0));  // the goods page
    tapNode(named("shop-good4"));
    tapNode(named("shop-buy"));
    // The balance of 200 is now below the threshold of 225, so the countdown has to run again.
    ASSERT_EQ(Access::moneyReborn(s), 225);
    tapNode(named("shop-close"));
    frames(1);
    EXPECT_EQ(Access::refillCaption(s)->getString(), catalogueText("label-refill"));
}

}  // namespace
}  // namespace play_test
