// What is drawn over what: every dialog above every play effect, banner and
// pop-up number, whenever either was added; counts and catch numbers over the
// crowd, and on the screen.

#include "PlayTwoSupport.h"

#include "toolkit/NameFormat.h"

#include <algorithm>
#include <string>
#include <vector>

namespace play_test {
namespace {

// Puts dialogs, effects, fish or numbers into a running scene, takes its children in drawing
// order, and compares positions in that list. A higher position means drawn later, and so on top.
// The list is a snapshot of plain pointers, so each test takes it only after everything it wants
// to compare has been added. The edge test compares coordinates instead, as it is about where a
// number stands and not what covers it.
class DrawOrderTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // The scene's children in the order they are drawn: by z-order, ties in order of adding.
    std::vector<eng::Node*> drawOrder() const {
        std::vector<eng::Node*> order;
        for (const auto& child : scene->getChildren()) order.push_back(child.get());
        std::stable_sort(order.begin(), order.end(), [](eng::Node* a, eng::Node* b) {
            // Z-order decides first; the order of arrival matters only between children with the
            // same z-order.
            if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
            return a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        return order;
    }
    static std::string describe(eng::Node* node) {
        if (auto* sprite = dynamic_cast<WSprite*>(node); sprite && !sprite->getimageNameNow().empty()) {
            return sprite->getimageNameNow();
        }
        if (!node->getName().empty()) return node->getName();
        return "z " + std::to_string(node->getLocalZOrder()) + " node";
    }
};

// The dialogs are added before the effects, so at equal z-order an effect would be drawn over
// them. The test passes only if each dialog's z-order is strictly higher.
TEST_F(DrawOrderTest, EveryDialogIsDrawnAboveEveryEffectBannerAndPopUp) {
    GameScene& s = start();
    tap({400, 200});  // a bullet, before a modal box takes the touches
    WSprite* freeBox = Access::showFreeCoinBox(s, 500);
    WSprite* tomorrowBox = Access::showTomorrowBox(s);
    const std::vector<eng::Node*> dialogs = {Access::pauseBox(s),
                                             Dialogs::questBox(s),
                                             Dialogs::shopBox(s),
                                             Dialogs::topUpBox(s),
                                             Access::eventWheel(s),
                                             Access::treasureWheel(s),
                                             freeBox,
                                             tomorrowBox};

    // Everything play puts up, all of it after the dialogs were built.
    Access::laserCharge(s)->setVisible(true);
    s.updateLevel(Dialogs::expToLevel(s));  // the level-up banner and its reward fly-in
    s.completeQuest();                      // the quest banner
    Fish* fish = placeFish(3, {300, 200});
    s.eatCoin(fish);  // the "+N" pop-up and the coin
    Access::treasure(s)->setUserObject(nullptr);
    s.gift10minutes();  // the chest's "+50"
    s.createEffect(1, {500, 200});
    s.createEffect(2, {600, 300});
    s.chooseSuportItem(1);
    frames(1);

    // The ranks below cover only direct children of the scene. A dialog nested deeper would not be
    // found, would rank past the end, and would pass without being checked.
    for (eng::Node* dialog : dialogs) ASSERT_EQ(dialog->getParent(), &s) << describe(dialog);
    const std::vector<eng::Node*> order = drawOrder();
    auto rank = [&](eng::Node* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    size_t others = 0;
    for (eng::Node* node : order) {
        // The dialogs are not compared with one another; their order among themselves is left
        // open.
        if (std::find(dialogs.begin(), dialogs.end(), node) != dialogs.end()) continue;
        ++others;
        for (eng::Node* dialog : dialogs) {
            EXPECT_LT(rank(node), rank(dialog)) << describe(node) << " is drawn over " << describe(dialog);
        }
    }
    // The effects above were really there to be checked.
    EXPECT_GT(others, 20u);
}

TEST_F(DrawOrderTest, CountsAndCatchNumbersLieOverFishAndNets) {
    GameScene& s = start();
    // A crowd: fish everywhere, nets thrown at the bubbles and at the sea, then catches.
    std::vector<Fish*> crowd;
    for (int i = 0; i < 8; ++i) {
        const float x = 150.f + 70.f * static_cast<float>(i), y = 250.f + 20.f * static_cast<float>(i % 3);
        crowd.push_back(placeFish(1 + i % 6, {x, y}));
    }
    for (int i = 1; i <= 3; ++i) {
        const eng::Vec2 bubble = worldCentre(named(formatName("support-bubble%d", i)));
        Access::gun(s)->startFire(bubble - eng::Vec2(0, 30));
        frames(20);
    }
    tap({300, 250});
    frames(40);
    // What the pop-ups show together (the nets may have caught some already).
    auto popUpSum = [&] {
        int sum = 0;
        for (const auto& child : s.getChildren()) {
            if (auto* number = dynamic_cast<NumberSprite*>(child.get())) sum += number->getNumber();
        }
        return sum;
    };
    const int shownBefore = popUpSum();
    int paid = 0;
    for (Fish* fish : crowd) {
        paid += fish->getCoin();
        s.eatCoin(fish);
    }
    frames(1);

    std::vector<eng::Node*> numbers, covers;
    for (const auto& child : s.getChildren()) {
        if (dynamic_cast<NumberSprite*>(child.get())) numbers.push_back(child.get());
        auto* sprite = dynamic_cast<WSprite*>(child.get());
        const std::string picture = sprite ? sprite->getimageNameNow() : "";
        if (picture.rfind("bullet", 0) == 0 || picture.rfind("snare", 0) == 0) covers.push_back(child.get());
    }
    for (const auto& fish : Access::fishes(s)) covers.push_back(fish.get());
    for (int i = 1; i <= 3; ++i) numbers.push_back(named(formatName("support-bubble%d", i)));  // its count
    // Neighbours' numbers join into one: together they show what the crowd paid.
    ASSERT_GE(numbers.size(), 3u + 1u);
    ASSERT_EQ(popUpSum() - shownBefore, paid);
    ASSERT_GE(covers.size(), crowd.size() + 3);

    const std::vector<eng::Node*> order = drawOrder();
    auto rank = [&](eng::Node* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    for (eng::Node* number : numbers) {
        for (eng::Node* cover : covers) {
            EXPECT_GT(rank(number), rank(cover)) << describe(cover) << " is drawn over " << describe(number);
        }
    }
}

TEST_F(DrawOrderTest, ACatchAtTheScreensEdgeShowsItsWholeNumber) {
    GameScene& s = start();
    // Two places beyond the edges, two close to them and one in the middle. The pop-up's position
    // is its left end, so its right end is position plus width, and both must lie within 0 to 800.
    for (float x : {-20.f, 5.f, 400.f, 790.f, 815.f}) {
        SCOPED_TRACE(x);
        Fish* fish = placeFish(5, {x, 240});
        s.eatCoin(fish);
        NumberSprite* popUp = nullptr;
        for (const auto& child : s.getChildren()) {
            // The last number among the children wins, which is why each pass removes its pop-up
            // at the end; the next pass could otherwise measure an old one.
            if (auto* number = dynamic_cast<NumberSprite*>(child.get())) popUp = number;
        }
        ASSERT_NE(popUp, nullptr);
        EXPECT_GE(popUp->getPositionX(), 0.f);
        EXPECT_LE(popUp->getPositionX() + popUp->getWidth(), 800.f);
        if (x == 400.f) {
            EXPECT_EQ(popUp->getPositionX(), 400.f) << "away from the edges it starts at the fish";
        }
        popUp->removeFromParent();
        fish->setVisible(false);
    }
}

// The result text is looked for among the scene's direct children by its picture name, so it must
// be added to the scene itself and not to the panel.
TEST_F(DrawOrderTest, APrizePanelsResultTextLiesOverItsPanel) {
    GameScene& s = start();
    Access::eventWheel(s)->showBox();
    Dialogs::resultEvent(s, 0);
    const std::vector<eng::Node*> order = drawOrder();
    auto text = std::find_if(order.begin(), order.end(), [](eng::Node* node) {
        auto* sprite = dynamic_cast<WSprite*>(node);
        return sprite && sprite->getimageNameNow() == "text-money-quay (1).png";
    });
    ASSERT_NE(text, order.end());
    // Both positions are counted from the start of the same list, so the larger one is drawn
    // later.
    EXPECT_GT(text - order.begin(), std::find(order.begin(), order.end(), Access::eventWheel(s)) - order.begin());
}

}  // namespace
}  // namespace play_test
