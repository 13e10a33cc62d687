// Touches on the sea, bullets, nets and the catch roll of every covered fish.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Action.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/TERNMath.h"

namespace {

// A net is a square of this side (design units) at scale 1, whatever its picture.
constexpr float kNetSide = 100.f;
constexpr float kNetGrowSeconds = 0.6f;
constexpr float kNetFadeSeconds = 2.f;

}  // namespace

float GameScene::catchChance(int kind, int gunType, int damageLevel, int hits) {
    // Small fish (kinds 1-4) gain 5 points per gun type and the whole damage
    // bonus; bigger ones 1 point and a fifth of it.
    float perType = 5.f;
    float damageBonus = static_cast<float>(damageLevel - 1);
    if (kind > 4) {
        perType = 1.f;
        damageBonus = damageBonus / 5.f;
    }
    return static_cast<float>(getFishCatchBase(kind)) + static_cast<float>(gunType - 1) * perType +
           static_cast<float>(hits / 4) + damageBonus;
}

bool GameScene::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (selectedSupport && selectedSupport->isVisible()) return true;
    if (!gun->isActive()) return true;
    if (guideStep >= kGuideReminder || guideStep == kGuideNetLesson) gun->startFire(touch->getLocation());
    return true;
}

void GameScene::ccTouchMoved(eng::Touch* touch, eng::Event*) {
    if (selectedSupport && selectedSupport->isVisible()) selectedSupport->setPosition(touch->getLocation());
}

void GameScene::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!selectedSupport || !selectedSupport->isVisible()) return;
    // A tap on a bubble (or a drag back onto it) is not a throw: nothing is spent.
    if (touch->getStartLocation().distance(touch->getLocation()) <= WSprite::kTapSlop) {
        putBackSuportItem();
        return;
    }
    checkItemSuport(selectedSupport.get());
}

void GameScene::fireBullet(eng::Vec2 target) {
    if (isBusy) return;
    const int type = gun->getType();
    const eng::Vec2 from = gun->getPosition();

    if (type == Gun::kLaserType) {
        playSound("sound-laser-shoot.wav");
        laser(TERNMath::getDirectionByRotate(from.x, from.y, target.x, target.y));
        gun->unActive();
        return;
    }

    if (money < type) {
        // The shot cannot be paid: a free-money box instead, up to the day's limit.
        if (freeCoinCount <= 4) freeCoinCount = saved::readFreeBoxes(today);
        if (freeCoinCount == 4) {
            freeCoinCount = 5;
            saved::writeFreeBoxes(today, freeCoinCount);
            showTomorrowBox();
        } else if (freeCoinCount <= 3 && !getChildByTag(kFreeCoinBoxTag)) {
            freeCoinCount += 1;
            saved::writeFreeBoxes(today, freeCoinCount);
            showFreeCoinBox(500);
        }
        return;
    }

    const int image = std::min(type / 3 + 1, 3);
    const float speed = static_cast<float>(gun->getSpeed() + 40 * gunSpeedLevel);
    WSprite* bullet = WSprite::create(formatName("bullet (%d).png", image));
    addChild(bullet, kNetZ);
    bullet->setUserData(gun->getDame());
    bullet->setPosition(from);
    bullet->setRotation(TERNMath::getDirectionByRotate(from.x, from.y, target.x, target.y));
    const float flight = speed > 0.f ? bullet->getPosition().distance(target) / speed : 0.f;
    bullet->runAction(eng::Sequence::create(eng::MoveTo::create(flight, target),
                                            eng::CallFuncN::create([this](eng::Node* node) { checkBullet(node); })));

    if (guideStep >= kGuidePlay) {
        growMoney(-type);
        updateTask(type, TaskTarget::kSpend);
    }
    playSound("sound-fire.wav");
}

void GameScene::checkBullet(eng::Node* bulletNode) {
    auto* bullet = static_cast<WSprite*>(bulletNode);
    const int type = gun->getType();
    bullet->setFrame(formatName("snare (%d).png", type <= 5 ? 1 : 2), true);
    const float s = std::min(0.05f * static_cast<float>(type) + 0.7f, 1.f);

    bullet->setScale(0.f);
    bullet->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(kNetGrowSeconds, s)));
    bullet->runAction(eng::Sequence::create(eng::FadeOut::create(kNetFadeSeconds), eng::RemoveSelf::create(true)));

    // The catch area is fixed now, at the net's full size, whatever its picture.
    const eng::Vec2 at = bullet->getPosition();
    const float half = kNetSide / 2 * s;
    const eng::Rect net(at.x - half, at.y - half, kNetSide * s, kNetSide * s);
    const float netRotation = bullet->getRotation();

    std::vector<eng::RefPtr<Fish>> caught;
    const std::vector<eng::RefPtr<Fish>> snapshot = fishes;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Fish* fish = it->get();
        // A hidden fish is retired (or waiting outside the window): nets never take it.
        if (fish->isDead() || !fish->isVisible()) continue;
        if (!checkRectCollide(fish->rect(), net, fish->getRotation(), netRotation)) continue;

        const int hits = fish->getHeath();
        const float chance = catchChance(fish->getType(), type, gunDamageLevel, hits);
        const long roll = lrand48() % 100;
        const bool isCaught =
            (static_cast<float>(roll) < chance && guideStep >= kGuidePlay) || guideStep == kGuideNetLesson;
        if (isCaught) {
            caught.emplace_back(fish);
        } else {
            fish->setHeath(static_cast<float>(hits + 1));
        }

        if (guideStep >= kGuidePlay || (guideStep == kGuideNetLesson && caught.size() > 1)) {
            for (auto c = caught.rbegin(); c != caught.rend(); ++c) (*c)->dead();
            if (guideStep == kGuideNetLesson) showGuide();
        }
        if (fish->isDead()) countCatch(fish);
    }
}
