/*
 * Holds the benchmark load up by counting what the scene already shows and adding just the
 * shortfall of fish, shots and coins. Kinds and places come from lrand48, so they depend on the
 * srand48 seed. Nothing is taken away here, so a surplus stays.
 */
#include "bench/Crowd.h"

#include <cstdlib>

#include "toolkit/WSprite.h"

namespace play_bench {

using Access = GameSceneTestAccess;

int countShown(GameScene& scene, const char* prefix) {
    int n = 0;
    for (const auto& child : scene.getChildren()) {
        auto* sprite = dynamic_cast<WSprite*>(child.get());
        if (sprite && sprite->getimageNameNow().rfind(prefix, 0) == 0) ++n;
    }
    return n;
}

void keepCrowd(GameScene& scene) {
    int alive = 0;
    for (const auto& fish : Access::fishes(scene)) {
        if (fish->isVisible() && !fish->isDead()) ++alive;
    }
    for (; alive < kLiveFish; ++alive) {
        const int kind = static_cast<int>(lrand48() % 13) + 1;
        Fish* fish = scene.obtainFish(kind);
        fish->stopAllActions();
        fish->reset();
        fish->setVisible(true);
        fish->setOpacity(255);
        const eng::Vec2 start(static_cast<float>(lrand48() % 800), static_cast<float>(lrand48() % 480));
        // The target lies 1200 to one side, beyond the 800-wide area from any start: x = 799 going
        // left aims at -401, x = 0 going right at 1200.
        fish->setDirection(start, start + eng::Vec2(lrand48() % 2 ? 1200.f : -1200.f, 0.f));
        fish->setTheLuc(static_cast<float>(lrand48() % 100 + 300));
        fish->setScaleSpeed(1.2f);
        if (!fish->getParent()) scene.addChild(fish, 1);
        fish->swim();
    }
    Access::money(scene) = 1000000;
    Access::power(scene) = 0;  // the ordinary cannon all the time
    // Bullets and nets share one quota: 12 bullets and 5 nets leave 3 shots to fire.
    const int shots = countShown(scene, "bullet") + countShown(scene, "snare");
    for (int i = shots; i < kNets; ++i) {
        scene.fireBullet(
            eng::Vec2(static_cast<float>(lrand48() % 600 + 100), static_cast<float>(lrand48() % 300 + 150)));
    }
    for (int i = countShown(scene, "coin-ingame"); i < kCoins; ++i) {
        scene.gift(0, eng::Vec2(static_cast<float>(lrand48() % 800), static_cast<float>(lrand48() % 480)));
    }
}

}  // namespace play_bench
