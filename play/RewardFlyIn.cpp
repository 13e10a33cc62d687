// The fly-in of a reward (a caught fish's coin, a gift, the level-up coin):
// a star trail and an icon fly to the balance box at one speed.
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/Action.h"
#include "play/GameScene.h"

namespace {

// The trail lingers this long at the box before it goes.
constexpr float kTrailLinger = 0.5f;

float randomRewardScale() { return static_cast<float>(lrand48() % 2) * 0.1f + 0.5f; }

}  // namespace

eng::ParticleSystem* GameScene::flyReward(WSprite* icon, eng::Vec2 from, eng::Vec2 to,
                                          std::function<void()> afterTrail) {
    eng::ParticleSystem* trail = createRewardTrail(from);
    const float t = to.distance(from) / kRewardFlySpeed;
    std::vector<eng::Action*> trailSteps{eng::MoveTo::create(t, to), eng::DelayTime::create(kTrailLinger),
                                         eng::Hide::create()};
    if (afterTrail) trailSteps.push_back(eng::CallFunc::create(std::move(afterTrail)));
    trailSteps.push_back(eng::RemoveSelf::create(true));
    trail->runAction(eng::Sequence::create(trailSteps));

    addChild(icon, 1);
    // Placed before it moves: the flight starts where the icon is.
    icon->setPosition(from);
    icon->setScale(randomRewardScale());
    icon->runAction(eng::Sequence::create(eng::MoveTo::create(t, to), eng::CallFunc::create([this] {
                                              moneyNumber->countTo(money);
                                              playSound("sound-coin.wav");
                                          }),
                                          eng::RemoveSelf::create(true)));
    return trail;
}
