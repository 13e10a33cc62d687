#pragma once
// What the play benchmarks share: a play scene on a throw-away store, and a
// crowd kept at a constant size (300 live fish, 20 bullets and nets, 40 flying
// coins).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Label.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"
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

using Access = GameSceneTestAccess;
constexpr float kFrame = 1.f / 60.f;
constexpr int kLiveFish = 300;
constexpr int kNets = 20;
constexpr int kCoins = 40;

// A play scene on a throw-away store, guide finished, no free-money box.
GameScene* startPlay(const std::string& storePath);
// An 800x480 offscreen GL window whose renderer draws the Director's scene;
// closing it (the destructor) detaches the renderer and clears the engine.
struct Offscreen {
    eng::GlWindow window;
    std::unique_ptr<eng::GlRenderer> renderer;
    bool open();
    ~Offscreen();
};

// With $CORALNEST_BENCH_PICTURES set, writes the last frame drawn to
// <that folder>/<name>.png (to compare pictures before and after a change).
void savePictureIfAsked(Offscreen& screen, const char* name);

// startPlay, then `warmUpFrames` frames, the crowd topped up before each when
// `crowd` is set and `afterFrame` (e.g. finishing a drawn frame) run after
// each. Null, with the benchmark marked skipped, when the scene cannot start.
GameScene* startWarmedUp(benchmark::State& state, int warmUpFrames, bool crowd,
                         const std::function<void()>& afterFrame = {});
// Counts the scene's children whose picture name starts with `prefix`.
int countShown(GameScene& scene, const char* prefix);
// Tops the crowd up: live fish swimming across, bullets or nets, flying coins.
void keepCrowd(GameScene& scene);

}  // namespace play_bench
