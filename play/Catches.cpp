// Paying for a caught fish: the reward into money, a number popping up, a coin
// flying to the money box with its star trail, the power bar; every other
// money change; reward fly-ins; the day's catch diary.

#include <algorithm>
#include <cstdlib>

#include "engine/Action.h"
#include "play/GameScene.h"
#include "play/MoneyLedger.h"
#include "toolkit/SafeMoney.h"
#include "toolkit/WSupport.h"

namespace {

constexpr float kPopUpRise = 50.f;
constexpr float kPopUpSeconds = 3.f;
// Seconds after a catch before the prize panel of kind 12 / kind 13 opens.
constexpr float kWheelDelay = 1.4f;
constexpr float kChestsDelay = 1.5f;

eng::Animate* spinningCoin() { return WSupport::createAnimateFrom("coin-ingame (%d).png", 1, 5, 0.1f); }

}  // namespace

void GameScene::countCatch(Fish* fish) {
    checkChangeMap();
    updateDiary(fish->getType());
    updateTask(fish, TaskTarget::kCatchFish);
    eatCoin(fish);
}

void GameScene::eatCoin(Fish* fish) {
    const int reward = fish->getCoin();
    const eng::Vec2 at = fish->getPosition();
    growMoney(reward);

    if (reward > 0) {
        NumberSprite* popUp = NumberSprite::createNumberSprite(5, "num-coin-play (%d).png", "num-coin-play (%d).png");
        popUp->insertNumber(reward, true);
        // A fish at the edge of the sea still shows its whole number.
        const float right = winSize().width - popUp->getWidth();
        popUp->setPosition(std::clamp(at.x, 0.f, std::max(right, 0.f)), at.y + 20);
        addChild(popUp, kPopUpZ);
        popUp->runAction(eng::Sequence::create(eng::MoveBy::create(kPopUpSeconds, eng::Vec2(0, kPopUpRise)),
                                               eng::RemoveSelf::create(true)));

        WSprite* coinSprite = WSprite::create("coin-ingame (1).png");
        coinSprite->runAction(eng::RepeatForever::create(spinningCoin()));
        flyReward(coinSprite, at, eng::Vec2(kMoneyBoxX, kMoneyBoxY));
    }

    power = addSaturated(power, reward);
    powerBar->setPercentage(std::min(static_cast<float>(power) * 100.f / 1000.f, 100.f));
    if (power > kPowerMax) {
        power = 0;
        changeGun(Gun::kLaserType);
    }

    if (fish->getType() == 12) {
        eventWheel->runAction(eng::Sequence::create(eng::DelayTime::create(kWheelDelay),
                                                    eng::CallFunc::create([this] { eventWheel->showBox(); }),
                                                    eng::CallFunc::create([this] { pauseGame(); })));
    } else if (fish->getType() == 13) {
        playSound("sound-catch-seamaiden.wav");
        treasureWheel->runAction(eng::Sequence::create(eng::DelayTime::create(kChestsDelay),
                                                       eng::CallFunc::create([this] { treasureWheel->showBox(); }),
                                                       eng::CallFunc::create([this] { pauseGame(); })));
    }
}

void GameScene::growMoney(int amount) {
    changeMoney(amount < 0 ? LedgerReason::Cost : LedgerReason::Reward, addSaturated(money, amount));
    if (amount < 1) {
        moneyNumber->insertNumber(money);
        moneyNumber->setDestiny(money);
    } else {
        updateLevel(amount);
    }
}

void GameScene::gift(int kind, eng::Vec2 from) {
    const bool isMoney = kind == 0;
    const eng::Vec2 destination = isMoney ? eng::Vec2(kMoneyBoxX, kMoneyBoxY) : eng::Vec2(kCoinBoxX, kCoinBoxY);
    WSprite* icon = WSprite::create(isMoney ? "coin-ingame (1).png" : "icon-xo.png");
    // Either reward turns into a spinning coin as it flies.
    icon->runAction(eng::RepeatForever::create(spinningCoin()));

    flyReward(icon, from, destination);
}

void GameScene::updateDiary(int kind) {
    for (auto& [pairKind, count] : diaryCounts) {
        if (pairKind == kind) count = addSaturated(count, 1);
    }
}
