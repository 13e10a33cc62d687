#pragma once
// What the play benchmarks share: a play scene on a throw-away store, an
// offscreen window, warm-up frames (the crowd itself is in bench/Crowd.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Crowd.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"
#include "play/GameScene.h"

namespace play_bench {

using Access = GameSceneTestAccess;
constexpr float kFrame = 1.f / 60.f;

// A play scene on a throw-away store, guide finished, no free-money box.
GameScene* startPlay(const std::string& storePath);
// An 800x480 offscreen GL window whose renderer draws the Director's scene;
// closing it (the destructor) detaches the renderer and clears the engine.
// With an art set (1 or 2) the window is 1600x960 and draws that set (the 2x
// set from assets-2x beside the assets).
struct Offscreen {
    eng::GlWindow window;
    std::unique_ptr<eng::GlRenderer> renderer;
    bool open(int artSet = 0);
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

// Opens `screen`, then startWarmedUp with each warm-up frame finished (an
// offscreen surface ignores the swap, and unfinished frames would queue up in
// the driver and land on the first timed one). Null, with the benchmark marked
// skipped, when there is no GL window or no scene.
GameScene* startDrawnWarmedUp(benchmark::State& state, Offscreen& screen, int warmUpFrames, bool crowd);

}  // namespace play_bench
