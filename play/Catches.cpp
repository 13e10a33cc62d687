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
// Digits of a pop-up: every gain a balance can take, summed.
constexpr int kPopUpDigits = 10;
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
    const int before = money;
    growMoney(reward);

    if (reward > 0) {
        // What the balance took, which a balance at its limit cuts short.
        if (money > before) popUpGain(money - before, eng::Vec2(at.x, at.y + 20), 0.f, kPopUpZ);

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

namespace {

// Where a pop-up is drawn, with a little room around it so that two never touch.
eng::Rect popUpBox(NumberSprite* popUp) {
    constexpr float kGap = 2.f;
    const float height = popUp->getSignSprite() ? popUp->getSignSprite()->getContentSize().height : 0.f;
    return eng::Rect(popUp->getPositionX() - kGap, popUp->getPositionY() - height / 2 - kGap,
                     popUp->getWidth() + 2 * kGap, height + 2 * kGap);
}

}  // namespace

void GameScene::popUpGain(int amount, eng::Vec2 at, float anchorX, int z) {
    const float screenWidth = winSize().width;
    // Shows `sum` with its left end at `left`, kept on the screen: a number at the edge of the sea is still whole.
    auto place = [&](NumberSprite* popUp, long long sum, float left, float y) {
        popUp->insertNumber(static_cast<double>(sum), true);
        popUp->setPosition(std::clamp(left, 0.f, std::max(screenWidth - popUp->getWidth(), 0.f)), y);
    };
    auto rise = [](NumberSprite* popUp) {
        popUp->stopAllActions();
        popUp->runAction(eng::Sequence::create(eng::MoveBy::create(kPopUpSeconds, eng::Vec2(0, kPopUpRise)),
                                               eng::RemoveSelf::create(true)));
    };
    std::erase_if(gainPopUps, [](const GainPopUp& p) { return p.node->getParent() == nullptr; });

    NumberSprite* fresh =
        NumberSprite::createNumberSprite(kPopUpDigits, "num-coin-play (%d).png", "num-coin-play (%d).png");
    fresh->insertNumber(amount, true);
    place(fresh, amount, at.x - anchorX * fresh->getWidth(), at.y);

    auto overlapping = [&](NumberSprite* popUp, std::size_t skip) {
        for (std::size_t i = 0; i < gainPopUps.size(); ++i) {
            if (i != skip && popUpBox(gainPopUps[i].node.get()).intersectsRect(popUpBox(popUp))) return i;
        }
        return gainPopUps.size();
    };
    std::size_t into = overlapping(fresh, gainPopUps.size());
    if (into == gainPopUps.size()) {
        addChild(fresh, z);
        rise(fresh);
        gainPopUps.push_back({fresh, amount});
        return;
    }
    // Joined: the grown number may now reach others, which join it in turn.
    gainPopUps[into].amount += amount;
    for (;;) {
        NumberSprite* popUp = gainPopUps[into].node.get();
        place(popUp, gainPopUps[into].amount, popUp->getPositionX(), popUp->getPositionY());
        rise(popUp);
        const std::size_t other = overlapping(popUp, into);
        if (other == gainPopUps.size()) break;
        gainPopUps[into].amount += gainPopUps[other].amount;
        gainPopUps[other].node->removeFromParent();
        gainPopUps.erase(gainPopUps.begin() + static_cast<std::ptrdiff_t>(other));
        if (other < into) --into;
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
