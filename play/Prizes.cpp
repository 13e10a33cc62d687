// Prize results and gifts: the spin wheel's and the chests' payouts, the
// chest that fills every 10 minutes of play, and the free-money box.

#include "engine/Action.h"
#include "play/GameScene.h"
#include "play/MoneyLedger.h"
#include "savedkeys/SavedKeys.h"
#include "sea/WheelSegments.h"
#include "toolkit/NameFormat.h"
#include "toolkit/SafeMoney.h"

namespace {

// What the chests pay: an empty one, and the one with the treasure.
constexpr int kChestPrize = 200;
constexpr int kTreasurePrize = 600;
constexpr int kTimedGift = 50;
constexpr float kPrizeTextRise = 100.f;
constexpr float kPrizeTextSeconds = 3.f;
constexpr float kPrizeTextFadeIn = 2.f;

}  // namespace

void GameScene::showPrizeText(const std::string& frameName, BoxXoay* panel, uint8_t startOpacity) {
    WSprite* text = WSprite::create(frameName);
    addChild(text, kDialogTextZ);
    text->setOpacity(startOpacity);
    // The wheel's result rises from the wheel that gave it, clear of the prize list on its left.
    eng::Node* spinner = panel->getKind() == BoxXoay::kWheel ? panel->getSpinner() : nullptr;
    text->setPosition(spinner ? spinner->getParent()->convertToWorldSpace(spinner->getPosition())
                              : panel->getPosition());
    eng::RefPtr<BoxXoay> keep = panel;
    text->runAction(eng::Sequence::create(eng::MoveBy::create(kPrizeTextSeconds, eng::Vec2(0.f, kPrizeTextRise)),
                                          eng::CallFunc::create([this, keep] {
                                              keep->hideBox();
                                              resumeGame();
                                          }),
                                          eng::RemoveSelf::create(true)));
    text->runAction(eng::FadeIn::create(kPrizeTextFadeIn));
}

void GameScene::resultEvent(int segment) {
    showPrizeText(formatName("text-money-quay (%d).png", segment + 1), eventWheel.get(), 0);
    // Prizes are whole amounts: added as integers, which keep every unit of a large balance.
    changeMoney(LedgerReason::Prize, addSaturated(money, static_cast<long long>(wheelSegmentPrize(segment))));
    saved::kMoney.set(money);
    loadInfoGame();
}

void GameScene::resultKhoBau(int result) {
    playSound("sound-treasure.wav");
    const bool treasureFound = result == 1;
    showPrizeText(formatName("text-money-khobau (%d).png", treasureFound ? 2 : 1), treasureWheel.get(), 255);
    changeMoney(LedgerReason::Prize, addSaturated(money, treasureFound ? kTreasurePrize : kChestPrize));
    saved::kMoney.set(money);
    loadInfoGame();
}

void GameScene::gift10minutes() {
    // Not ready while the countdown runs (the chest then carries a user object).
    if (!treasure || treasure->getUserObject()) return;
    treasure->stopAllActions();
    // Straight to the engine: the animation changed the picture without the sprite's remembered name.
    treasure->setSpriteFrame("treasure (1).png");

    const int before = money;
    changeMoney(LedgerReason::Gift, addSaturated(money, kTimedGift));
    // Rises over the countdown below the chest.
    if (money > before) {
        popUpGain(money - before, eng::Vec2(treasure->getPositionX(), treasure->getPositionY() - 10), 0.5f, kHudTextZ);
    }

    gift(0, treasure->getPosition());
    treasure->setUserObject(eng::Node::create());
    treasure->enableTouch(false);
    giftCountdownLabel->setVisible(true);
}

void GameScene::giftOff(WSprite* box) {
    const int amount = box->getUserData();
    const int before = money;
    changeMoney(LedgerReason::Gift, addSaturated(money, amount));

    const eng::Vec2 centre(400.f, 240.f);
    if (money > before) popUpGain(money - before, centre, 0.f, kPopUpZ);
    gift(0, centre);
    box->removeFromParent();
}
