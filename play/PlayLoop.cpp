// The frame loop: every fish moves (or is retired), traps pull small fish,
// the spawn timers, the 5-second save, the money refill and the chest countdown.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "play/MoneyLedger.h"
#include "sea/FishSwim.h"
#include "toolkit/TERNMath.h"
#include "toolkit/TERNSupport.h"

namespace {

// Seconds between one unit of refill money and the next (the first comes after 10).
constexpr float kRefillInterval = 11.f;
constexpr double kPiDouble = 3.141592653589793;

// Minutes and seconds of a countdown, each at least two digits: 125.7 -> "02:05".
std::string countdownText(float seconds) {
    const int n = std::max(0, static_cast<int>(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", n / 60, n % 60);
    return text;
}

}  // namespace

void GameScene::updateGame(float dt) {
    if (isBusy) return;

    // Last to first by index: a step may add fish (a guide or stage call) while
    // we go, which land past the walk; each fish is held for its own step.
    // (A copy of the list would cost an allocation every frame.)
    for (std::size_t i = fishes.size(); i-- > 0;) {
        if (i >= fishes.size()) continue;
        const eng::RefPtr<Fish> fish = fishes[i];
        updateFish(fish.get(), dt);
    }
    // Also once a frame on its own: a stage whose fish were all caught inside
    // the window has no fish outside to run the check, and would never end.
    if (isStageDone) checkChangeMap();

    if (!isStageDone && background && background->getPercentage() == 100.f && guideStep >= kGuideReminder) {
        if (spawnTimer >= spawnInterval) {
            spawnInterval = static_cast<float>(lrand48() % 4 + 1);
            spawnTimer = 0.f;
            createFish(static_cast<int>(lrand48() % 4 + 1));
        }
        if (schoolTimer >= 2.f) {
            schoolTimer = 0.f;
            createFish(static_cast<int>(lrand48() % 9 + 5));
            if (lrand48() % 3 == 2) playSound("bubble.wav");
        }
        if (saveTimer >= kSaveInterval) {
            saveTimer = 0.f;
            loadInfoGame();
        }
        saveTimer += dt;
        spawnTimer += dt;
        schoolTimer += dt;
    }

    updateRefill(dt);
    updateTreasure(dt);
}

void GameScene::updateRefill(float dt) {
    if (money < moneyReborn) {
        rebornCountdown -= dt;
        if (rebornCountdown < 0.f) {
            rebornCountdown = kRefillInterval;
            changeMoney(LedgerReason::Gift, money + 1);
            moneyNumber->insertNumber(money);
        }
    }
    if (static_cast<int>(rebornCountdown) != rebornNumber->getNumber()) {
        rebornNumber->insertNumber(rebornCountdown);
    }
    updateRefillCaption();
}

void GameScene::updateTreasure(float dt) {
    if (!treasure || !treasure->getUserObject()) return;
    giftCountdown -= dt;
    giftCountdownLabel->setString(countdownText(giftCountdown));
    if (giftCountdown < 0.f) {
        giftCountdown = 600.f;
        treasure->setUserObject(nullptr);
        treasure->enableTouch(true);
        giftCountdownLabel->setVisible(false);
        treasure->runAction(eng::RepeatForever::create(animateFrames({"treasure (3).png", "treasure (2).png"}, 0.4f)));
    }
}

void GameScene::retireFish(Fish* fish) {
    fish->stopAllActions();
    fish->setVisible(false);
    fish->runAction(eng::Hide::create());
}

void GameScene::parkFish(Fish* fish) {
    fish->setPosition(fish->getEndPoint());
    retireFish(fish);
}

void GameScene::updateFish(Fish* fish, float dt) {
    float step = takeSwimStep(*fish, dt, guideStep >= kGuidePlay);
    if (isBonusMap) step = 100.f * dt;
    // Measured before a trap can move the end point.
    const float d = fish->getEndPoint().distance(fish->getPosition());
    if (fish->checkOutSide()) fish->setTimeOutSide(fish->getTimeOutSide() - dt);

    if (fish->getTimeOutSide() <= 0.f) {
        // Hidden before the check: a bonus map the check starts may take this very fish.
        retireFish(fish);
        checkChangeMap();
        return;
    }

    if (!fish->isDead() && !fish->isStop() && fish->isVisible()) {
        if (fish->getType() <= 6) {
            const std::vector<eng::RefPtr<eng::Node>> trapSnapshot = traps;
            for (auto it = trapSnapshot.rbegin(); it != trapSnapshot.rend(); ++it) {
                trapStep(fish, it->get(), d, step);
            }
        }
        if (fish->getUserData() == 0 && fish->getSpeed() > 0.f) {
            // No trap took this fish, so its end point is still the one `d` was measured to.
            if (swimFree(*fish, step) == SwimResult::Arrived) {
                checkChangeMap();
                parkFish(fish);
            }
        }
    }

    if (fish->isVisible()) {
        if (isStageDone && fish->checkOutSide()) {
            checkChangeMap();
            if (!isBonusMap) parkFish(fish);
        } else if (guideStep == kGuideWatchFish && fish->checkOutSide()) {
            parkFish(fish);
            showGuide();
        }
    }
}

void GameScene::trapStep(Fish* fish, eng::Node* trap, float d, float step) {
    const eng::Size trapSize = trap->getContentSize();
    const eng::Rect trapRect(trap->getPositionX() - trapSize.width / 2, trap->getPositionY() - trapSize.height / 2,
                             trapSize.width, trapSize.height);
    if (!trapRect.intersectsRect(fish->rect()) && !fish->isTrap()) return;

    if (fish->getUserData() == 0) {
        fish->setUserObject(trap);
        fish->setDirection(fish->getPosition(), trap->getPosition());
        fish->setUserData(2);
        fish->setTraped(true);
    }
    if (fish->getUserObject() != trap) return;

    const eng::Vec2 position = fish->getPosition();
    if (fish->getUserData() == 2) {
        if (d > step) {
            const eng::Vec2 end = fish->getEndPoint();
            const eng::Vec2 next = TERNSupport::changeDestiny(position.x, position.y, end.x, end.y, step);
            fish->setRotation(TERNMath::getDirectionByRotate(position.x, position.y, next.x, next.y) - 90.f);
            fish->setPosition(next);
        } else {
            fish->setPosition(fish->getEndPoint());
            fish->setUserData(1);
            fish->moveCircle(static_cast<int>(lrand48() % 40 + 30));
        }
    } else if (fish->getUserData() == 1) {
        const eng::Vec2 centre = fish->getCenterPoint();
        const float r = position.distance(centre);
        if (!(r > 0.f)) return;
        const float angleStep = static_cast<float>(static_cast<double>(step) * 180.0 / kPiDouble / r);
        const float current = TERNMath::getDirectionByRotate(centre.x, centre.y, position.x, position.y);
        const eng::Vec2 next = TERNMath::getPointInCircle(centre.x, centre.y, r,
                                                          static_cast<float>(fish->getSide()) * angleStep + current);
        fish->setRotation(TERNMath::getDirectionByRotate(position.x, position.y, next.x, next.y) - 90.f);
        fish->setPosition(next);
    }
}
