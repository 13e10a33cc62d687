// What is drawn over what: every dialog above every play effect, banner and
// pop-up number, whenever either was added.

#include "PlayTwoSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace play_test {
namespace {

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

TEST_F(DrawOrderTest, EveryDialogIsDrawnAboveEveryEffectBannerAndPopUp) {
    GameScene& s = start();
    tap({400, 200});  // a bullet, before a modal box takes the touches
    WSprite* freeBox = Access::showFreeCoinBox(s, 500);
    WSprite* tomorrowBox = Access::showTomorrowBox(s);
    const std::vector<eng::Node*> dialogs = {Access::pauseBox(s), Dialogs::questBox(s), Dialogs::shopBox(s),
                                             Dialogs::topUpBox(s), Access::eventWheel(s), Access::treasureWheel(s),
                                             freeBox, tomorrowBox};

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

    for (eng::Node* dialog : dialogs) ASSERT_EQ(dialog->getParent(), &s) << describe(dialog);
    const std::vector<eng::Node*> order = drawOrder();
    auto rank = [&](eng::Node* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    size_t others = 0;
    for (eng::Node* node : order) {
        if (std::find(dialogs.begin(), dialogs.end(), node) != dialogs.end()) continue;
        ++others;
        for (eng::Node* dialog : dialogs) {
            EXPECT_LT(rank(node), rank(dialog)) << describe(node) << " is drawn over " << describe(dialog);
        }
    }
    // The effects above were really there to be checked.
    EXPECT_GT(others, 20u);
}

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
    EXPECT_GT(text - order.begin(),
              std::find(order.begin(), order.end(), Access::eventWheel(s)) - order.begin());
}

}  // namespace
}  // namespace play_test
