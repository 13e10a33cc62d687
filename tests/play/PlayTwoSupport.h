#pragma once
// What the dialog, stage, quest, item and guide tests need on top of the play
// fixture: a look at the dialogs' widgets and the quest in progress, and
// touches aimed at named widgets.

#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "engine/Label.h"
#include "sea/TaskGame.h"

struct GameSceneDialogAccess {
    static WSprite* shopBox(GameScene& s) { return s.shopBox.get(); }
    static WSprite* topUpBox(GameScene& s) { return s.topUpBox.get(); }
    static WSprite* questBox(GameScene& s) { return s.questBox.get(); }
    static eng::Node* shopGunPage(GameScene& s) { return s.shopGunPage.get(); }
    static eng::Node* shopItemPage(GameScene& s) { return s.shopItemPage.get(); }
    static TabButton* shopTabButton(GameScene& s) { return s.shopTabButton.get(); }
    static eng::Label* damagePriceLabel(GameScene& s) { return s.damagePriceLabel.get(); }
    static eng::Label* speedPriceLabel(GameScene& s) { return s.speedPriceLabel.get(); }
    static eng::Label* damageLevelLabel(GameScene& s) { return s.damageLevelLabel.get(); }
    static eng::Label* speedLevelLabel(GameScene& s) { return s.speedLevelLabel.get(); }
    static eng::Label* itemPriceLabel(GameScene& s) { return s.itemPriceLabel.get(); }
    static eng::Label* itemCountLabel(GameScene& s) { return s.itemCountLabel.get(); }
    static eng::Label* itemInfoLabel(GameScene& s) { return s.itemInfoLabel.get(); }
    static eng::Label* shopBalanceLabel(GameScene& s) { return s.shopBalanceLabel.get(); }
    static eng::Label* shopMoneyLabel(GameScene& s) { return s.shopMoneyLabel.get(); }
    static Gun* shopGun(GameScene& s) { return s.shopGun.get(); }
    static eng::Sprite* shopGunFrame(GameScene& s) { return s.shopGunFrame.get(); }
    static std::vector<eng::RefPtr<WSprite>>& shopNodes(GameScene& s) { return s.shopNodes; }
    static int& shopItem(GameScene& s) { return s.shopItem; }
    static int& shopTab(GameScene& s) { return s.shopTab; }
    static TaskGame* currentTask(GameScene& s) { return s.currentTask.get(); }
    static std::vector<eng::RefPtr<eng::Node>>& questItems(GameScene& s) { return s.questItems; }
    static bool& isBonusMap(GameScene& s) { return s.isBonusMap; }
    static int& backgroundIndex(GameScene& s) { return s.backgroundIndex; }
    static int& expToLevel(GameScene& s) { return s.expToLevel; }
    static int& gunSpeedLevel(GameScene& s) { return s.gunSpeedLevel; }
    static std::vector<eng::RefPtr<eng::Node>>& traps(GameScene& s) { return s.traps; }
    static WSprite* selectedSupport(GameScene& s) { return s.selectedSupport.get(); }
    static eng::ProgressTimer* stageBar(GameScene& s) { return s.stageBar.get(); }
    static NumberSprite* stageNumber(GameScene& s) { return s.stageNumber.get(); }
    static eng::LayerColor* guideShade(GameScene& s) { return s.guideShade.get(); }
    static eng::Node* guideStencil(GameScene& s) { return s.guideStencil.get(); }
    static eng::Sprite* guideHand(GameScene& s) { return s.guideHand.get(); }
    static void resultEvent(GameScene& s, int segment) { s.resultEvent(segment); }
};

namespace play_test {

using Dialogs = GameSceneDialogAccess;

class PlayTwoTest : public PlayTest {
protected:
    // Taps the middle of a node's picture.
    static void tapNode(eng::Node* node);
    // A named node below the scene (fails the test when missing).
    eng::Node* named(const std::string& name) const;
    // Drags support item `item` from its bubble to `to` and lets go there.
    void dragItem(int item, eng::Vec2 to);
    // Children of the scene showing the sheet frame `frameName`.
    std::vector<WSprite*> spritesShowing(const std::string& frameName) const;
    // The fish of the pool that are visible, last in the pool first.
    std::vector<Fish*> visibleFishes() const;
    // Frames until `done` holds, at most `seconds`; whether it held.
    template <class F>
    bool runUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) + 1; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
};

}  // namespace play_test
