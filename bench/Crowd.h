#pragma once
// The crowded sea of the benchmarks (the play benchmarks and the browser's
// ?bench=crowded-sea): 300 live fish, 20 bullets and nets, 40 flying coins,
// topped up before every frame. No benchmark library here, so the browser
// build can use it too.

#include <vector>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "play/GameScene.h"

// The benchmarks reach into the scene to keep their crowd at a constant size.
struct GameSceneTestAccess {
    static std::vector<eng::RefPtr<Fish>>& fishes(GameScene& s) { return s.fishes; }
    static int& money(GameScene& s) { return s.money; }
    static int& power(GameScene& s) { return s.power; }
    static float& spawnTimer(GameScene& s) { return s.spawnTimer; }
    static float& schoolTimer(GameScene& s) { return s.schoolTimer; }
    static float& saveTimer(GameScene& s) { return s.saveTimer; }
    static eng::Label* giftCountdownLabel(GameScene& s) { return s.giftCountdownLabel.get(); }
};

namespace play_bench {

constexpr int kLiveFish = 300;
constexpr int kNets = 20;
constexpr int kCoins = 40;

// Counts the scene's children whose picture name starts with `prefix`.
int countShown(GameScene& scene, const char* prefix);
// Tops the crowd up: live fish swimming across, bullets or nets, flying coins.
void keepCrowd(GameScene& scene);

}  // namespace play_bench
