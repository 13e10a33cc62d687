// Levels and sea maps. Every money gain is experience; a full bar raises the
// level with a banner and 3 coins. Every third quest ends the sea map: the
// fish leave, one of two bonus formations crosses at 100 units/s, then a wave
// reveals a different background.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Log.h"
#include "play/GameScene.h"
#include "play/MoneyLedger.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/SafeMoney.h"

namespace {

constexpr int kLevelUpCoins = 3;
// The level-up stars and coin fly from the middle of the screen to the coin box.
const eng::Vec2 kLevelUpFrom(400.f, 240.f);
// Seconds of the wave and of the new background's reveal (they move together).
constexpr float kMapChangeSeconds = 5.f;
constexpr float kWaveFrameSeconds = 0.2f;
// A bonus fish may wait this long outside the window before it is culled.
constexpr float kBonusTimeOutSide = 100.f;
constexpr float kBonusStraightRun = 2000.f;
constexpr int kArrowFish = 33;
constexpr int kConvergingFish = 50;
// Seconds between the converging small fish of bonus map 1.
constexpr float kConvergeInterval = 0.25f;

// 200 x (1 + 2 + ... + level): the experience that finishes `level`.
int experienceToFinish(int level) {
    const long long total = 100LL * level * (level + 1LL);
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

// Bonus map 0: an arrow of 11 columns of three, the tip first.
int arrowKind(int i) {
    if (i == 0 || i == 2) return 10;
    if (i == 1) return 13;
    if (i <= 8) return 5;
    if (i == 9 || i == 11) return 11;
    if (i == 10) return 12;
    if (i <= 17) return 4;
    if (i == 18 || i == 20) return 8;
    if (i == 19) return 7;
    if (i <= 26) return 3;
    return 2;
}

}  // namespace

void GameScene::updateLevel(int amount) {
    if (amount < 1) return;
    exp = addSaturated(exp, amount);
    if (exp >= expToLevel) {
        const int level = std::min(saved::kLevel.get() + 1, saved::kLevelMax);
        saved::kLevel.set(level);
        exp = 0;

        stageNumber->insertNumber(level);  // centred in its medal by its box
        showQuaMan();
        expToLevel = experienceToFinish(level);
        changeCoin(LedgerReason::Reward, addSaturated(coin, kLevelUpCoins));

        // The save follows once the trail has gone.
        levelUpParticles = flyReward(WSprite::create("icon-xo.png"), kLevelUpFrom, eng::Vec2(kCoinBoxX, kCoinBoxY),
                                     [this] { loadInfoGame(); });
    }
    const long long percent = expToLevel > 0 ? static_cast<long long>(exp) * 100 / expToLevel : 0;
    stageBar->setPercentage(static_cast<float>(percent));
}

void GameScene::showQuaMan() {
    const eng::Size win = winSize();
    WSprite* banner = WSprite::create("text-quaman.png");
    banner->setPosition(win.width / 2, win.height / 2);
    // The reward under the banner fades out with it.
    banner->setCascadeOpacityEnabled(true);
    addChild(banner, 9);
    banner->runAction(eng::MoveBy::create(4.5f, eng::Vec2(0.f, 200.f)));
    banner->runAction(
        eng::Sequence::create(eng::DelayTime::create(4.f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create(true)));

    const eng::Size bannerSize = banner->getContentSize();
    eng::Sprite* icon = frameSprite("icon-xo.png");
    const eng::Size iconSize = icon->getContentSize();
    icon->setPosition(bannerSize.width / 2 - 50, -iconSize.height / 2);
    banner->addChild(icon);

    NumberSprite* coins = NumberSprite::createNumberSprite(2, "num-complete (%d).png", "num-complete (%d).png");
    coins->insertNumber(kLevelUpCoins, true);  // "+3", as every other gain reads
    coins->setCascadeOpacityEnabled(true);
    coins->setPosition(icon->getPositionX() + iconSize.width / 2 + 10 + coins->getWidth() / 2, icon->getPositionY());
    banner->addChild(coins);
}

void GameScene::checkChangeMap() {
    if (!isStageDone) return;
    for (const eng::RefPtr<Fish>& fish : fishes) {
        if (fish->isVisible()) return;
    }
    if (!isBonusMap) {
        bonusMap(static_cast<int>(lrand48() % 2));
        return;
    }
    // The bonus formation has gone: the wave to the next sea.
    pauseGame();
    changeMap();
    isStageDone = false;
}

Fish* GameScene::prepareBonusFish(int kind, int mapKind) {
    Fish* fish = obtainFish(kind);
    fish->setLocalZOrder(1);
    fish->reset();
    fish->stop();
    fish->setScale(1.f);
    fish->setRotate(0.f);
    fish->setTimeOutSide(kBonusTimeOutSide);
    fish->runAction(eng::Show::create());
    fish->setOpacity(255);
    // Map 1's small fish wander on their circles from the start.
    fish->setTheLuc(mapKind == 0 ? kBonusStraightRun : 0.f);
    fish->setScaleSpeed(1.2f + 0.1f * static_cast<float>(lrand48() % 4));
    fish->setScaleSpeedMove(1.f);
    fish->setVisible(true);
    // No net or trap still holds it.
    fish->setUserData(0);
    fish->setUserObject(nullptr);
    fish->setTraped(false);
    fish->swim();
    if (mapKind == 1) fish->setSide(-1);
    if (!fish->getParent()) addChild(fish, 1);
    return fish;
}

void GameScene::bonusMap(int kind) {
    isBonusMap = true;
    const eng::Size win = winSize();

    if (kind == 0) {
        // Columns follow one another leftwards; the middle fish leads its two companions by 100.
        int columnX = 0;
        Fish* fish = nullptr;
        for (int i = 0; i < kArrowFish; ++i) {
            fish = prepareBonusFish(arrowKind(i), 0);
            const eng::Size size = fish->getContentSize();
            eng::Vec2 at;
            switch (i % 3) {
                case 1: at = eng::Vec2(static_cast<float>(columnX) - size.width / 2, win.height / 2); break;
                case 0: at = eng::Vec2(static_cast<float>(columnX - 100) - size.width / 2, win.height / 2 + 100); break;
                default:
                    at = eng::Vec2(static_cast<float>(columnX - 100) - size.width / 2, win.height / 2 - 100);
                    break;
            }
            if (i % 3 == 2) columnX = static_cast<int>(static_cast<float>(columnX) - size.width);
            if (i < 3) fish->setScale(1.2f);
            fish->setDirection(at, eng::Vec2(win.width + size.width / 2, at.y));
            fish->resumeFish();
        }
        fish->setScale(0.9f);
        return;
    }

    // Small fish converge from the top and the bottom, one every 0.25 s, on
    // circles about the middle of each edge; three big fish follow in a row.
    for (int j = 0; j < kConvergingFish; ++j) {
        const int fishKind = 1 + static_cast<int>(lrand48() % 4);
        Fish* fish = prepareBonusFish(fishKind, 1);
        const eng::Size size = fish->getContentSize();
        const bool fromTop = j % 2 == 0;
        fish->setCenterPoint(fromTop ? eng::Vec2(win.width / 2, win.height) : eng::Vec2(win.width / 2, 0.f));
        const eng::Vec2 at =
            fromTop ? eng::Vec2(200.f, win.height + size.height / 2) : eng::Vec2(600.f, -size.height / 2);
        fish->setLimitRotate(720.f);
        fish->setDirection(at, eng::Vec2(win.width + size.width / 2, at.y));
        eng::RefPtr<Fish> keep = fish;
        runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(j) * kConvergeInterval),
                                        eng::CallFunc::create([keep] { keep->resumeFish(); })));
    }
    int columnX = 0;
    Fish* fish = nullptr;
    for (int bigKind : {13, 12, 11}) {
        fish = prepareBonusFish(bigKind, 1);
        const eng::Size size = fish->getContentSize();
        const eng::Vec2 at(static_cast<float>(columnX) - size.width / 2, win.height / 2);
        columnX = static_cast<int>(static_cast<float>(columnX) - (size.width + 300.f));
        fish->setLimitRotate(720.f);
        fish->setDirection(at, eng::Vec2(win.width + size.width / 2, win.height / 2));
        fish->resumeFish();
        fish->setTheLuc(kBonusStraightRun);
    }
    fish->setScale(0.9f);
}

void GameScene::changeMap() {
    isBonusMap = false;
    const eng::Size win = winSize();

    int next = backgroundIndex;
    while (next == backgroundIndex) next = 1 + static_cast<int>(lrand48() % 3);
    backgroundIndex = next;

    if (background) {
        background->setPercentage(99.f);
        background->runAction(
            eng::Sequence::create(eng::DelayTime::create(kMapChangeSeconds), eng::RemoveSelf::create(true)));
    }

    eng::Sprite* picture = eng::Sprite::create(formatName("bg-game (%d).png", backgroundIndex));
    if (!picture) picture = eng::Sprite::create();
    background = eng::ProgressTimer::create(picture);
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background.get(), 0);
    // Grows from the right edge leftwards, behind the wave.
    background->setMidpoint(eng::Vec2(1.f, 0.f));
    background->setBarChangeRate(eng::Vec2(1.f, 0.f));
    background->setPercentage(0.f);
    background->runAction(eng::ProgressTo::create(kMapChangeSeconds, 100.f));

    WSprite* wave = WSprite::create("change-map (1).png");
    wave->setScaleY(2.f);
    wave->runAction(
        eng::RepeatForever::create(animateFrames({"change-map (6).png", "change-map (5).png", "change-map (4).png",
                                                  "change-map (3).png", "change-map (2).png", "change-map (1).png"},
                                                 kWaveFrameSeconds)));
    wave->setAnchorPoint(eng::Vec2(0.f, 0.f));
    const float w = wave->getContentSize().width;
    wave->setPosition(win.width - w / 2, 0.f);
    wave->runAction(eng::Sequence::create(eng::MoveTo::create(kMapChangeSeconds, eng::Vec2(-w / 2, 0.f)),
                                          eng::CallFunc::create([this] { resumeGame(); }),
                                          eng::RemoveSelf::create(true)));
    addChild(wave);
}
