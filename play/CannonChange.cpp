// Switching between the owned cannons (wrapping from 1 to the highest owned
// and back) and loading the laser cannon when the power bar is full.

#include "engine/Action.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "savedkeys/SavedKeys.h"

namespace {

constexpr float kSlideSeconds = 0.3f;
constexpr float kSwapPause = 0.2f;

}  // namespace

void GameScene::changeGun(int step) {
    auto normalise = [this] {
        if (currentGun <= 0) {
            currentGun = unlockedGun;
        } else if (currentGun > unlockedGun) {
            currentGun = 1;
        }
    };
    normalise();
    int newType = currentGun;
    if (step == Gun::kLaserType) {
        playSound("sound-max-power.wav");
        newType = Gun::kLaserType;
        laserCharge->setVisible(true);
    } else {
        playSound("sound-change-gun.wav");
        currentGun += step;
        normalise();
        newType = currentGun;
    }

    if (guideStep == kGuideCannonLesson) showGuide();
    updateShotCost(newType);

    if (isReady) {
        // Down out of sight, swap, back up; the gun cannot fire until open() has run.
        gun->stopAllActions();
        gun->close();
        const float x = gun->getPositionX();
        const float hidden = -gun->getContentSize().height / 2;
        const float resting = gunStand->getPositionY();
        eng::RefPtr<Gun> cannon = gun;
        gun->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, eng::Vec2(x, hidden)),
                                             eng::DelayTime::create(kSwapPause),
                                             eng::CallFunc::create([cannon, newType] { cannon->setType(newType); }),
                                             eng::MoveTo::create(kSlideSeconds, eng::Vec2(x, resting)),
                                             eng::CallFunc::create([cannon] { cannon->open(); })));
    } else {
        gun->setType(newType);
    }

    gunDamageLevel = saved::getDameGunLevel(currentGun);
    gunSpeedLevel = saved::getSpeedGunLevel(currentGun);
    if (gunDamageLevel < 1) gunDamageLevel = 1;
    if (gunSpeedLevel < 1) gunSpeedLevel = 1;
    saved::kChangeGun.set(currentGun);
}
