// Per-frame costs of the play scene beyond the logic step of play_bench.cpp:
// the heap allocations of a steady frame (none expected when no action
// starts), and the draw submission of a busy frame through the GL renderer
// offscreen (its time alone, without the GPU finishing, and its draw calls),
// both for the crowded sea and for thirty seconds of normal play.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/AllocCounter.h"
#include "bench/PlayBench.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"
#include "sea/Fish.h"

// Under callgrind (tools/callgrind-frame.sh) the count starts with the measured frames.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CORALNEST_ZERO_CALLGRIND() CALLGRIND_ZERO_STATS
#else
#define CORALNEST_ZERO_CALLGRIND() ((void)0)
#endif

namespace {

using namespace play_bench;

std::size_t runningActions(GameScene& scene) {
    std::size_t n = eng::Director::instance().getActionManager()->getNumberOfRunningActions();
    for (const auto& fish : Access::fishes(scene))
        if (const eng::ActionManager* a = fish->getFishActionManager()) n += a->getNumberOfRunningActions();
    return n;
}

// Live fish drifting slowly along straight lines that never bend: nothing in
// a frame has a reason to start an action (no turn, no arrival, no spawn).
void steadySea(GameScene& scene) {
    for (int i = 0; i < kLiveFish; ++i) {
        const int kind = i % 13 + 1;
        Fish* fish = scene.obtainFish(kind);
        fish->stopAllActions();
        fish->reset();
        fish->setVisible(true);
        fish->setOpacity(255);
        const eng::Vec2 start(float(40 + (i * 37) % 720), float(60 + (i * 53) % 360));
        fish->setDirection(start, start + eng::Vec2(i % 2 ? 100000.f : -100000.f, 0.f));
        fish->setTheLuc(1e9f);
        fish->setScaleSpeed(0.02f);
        if (!fish->getParent()) scene.addChild(fish, 1);
        fish->swim();
    }
    Access::money(scene) = 1000000;
    Access::power(scene) = 0;
}

void holdTimers(GameScene& scene) {
    Access::spawnTimer(scene) = 0.f;
    Access::schoolTimer(scene) = 0.f;
    Access::saveTimer(scene) = 0.f;
}

void BM_SteadyFrameAllocations(benchmark::State& state) {
    GameScene* scene = startPlay(":memory:");
    if (!scene) {
        state.SkipWithError("play scene set-up failed");
        return;
    }
    eng::Director& director = eng::Director::instance();
    steadySea(*scene);
    // The first turns toward the paths finish (slowly: the fish's clocks run
    // at their speed), and each fish's action manager has swept once.
    for (int i = 0; i < 420; ++i) {
        holdTimers(*scene);
        director.mainLoop(kFrame);
    }
    // Frames are told apart by whether the chest's countdown label got a new
    // text (once a second): laying out a text is not allocation-free.
    uint64_t allocations = 0, frames = 0, framesWithAllocations = 0, worst = 0, framesWithNewActions = 0;
    uint64_t textFrames = 0, textAllocations = 0;
    eng::Label* countdown = Access::giftCountdownLabel(*scene);
    for (auto _ : state) {
        holdTimers(*scene);
        const std::size_t actionsBefore = runningActions(*scene);
        const std::string textBefore = countdown ? countdown->getString() : std::string();
        const uint64_t before = alloc_counter::count();
        director.mainLoop(kFrame);
        const uint64_t made = alloc_counter::count() - before;
        if (countdown && countdown->getString() != textBefore) {
            ++textFrames;
            textAllocations += made;
            continue;
        }
        framesWithNewActions += runningActions(*scene) > actionsBefore;
        allocations += made;
        worst = std::max(worst, made);
        framesWithAllocations += made > 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["frames_with_allocs"] = double(framesWithAllocations);
    state.counters["most_allocs_in_a_frame"] = double(worst);
    state.counters["frames_with_new_actions"] = double(framesWithNewActions);
    state.counters["text_change_frames"] = double(textFrames);
    state.counters["allocs_per_text_change"] = double(textAllocations) / double(textFrames ? textFrames : 1);
    state.counters["live_fish"] = double(kLiveFish);
    director.reset();
    eng::Store::instance().close();
}
BENCHMARK(BM_SteadyFrameAllocations)->Iterations(600);

// The crowded sea's logic step for an instruction count: a fixed number of
// frames, the count zeroed when they begin; tools/callgrind-frame.sh collects
// only inside Director::mainLoop (the crowd's top-up between frames is left out).
constexpr int kCallgrindFrames = 300;
void BM_LogicStepForCallgrind(benchmark::State& state) {
    GameScene* scene = startWarmedUp(state, 120, true);
    if (!scene) return;
    eng::Director& director = eng::Director::instance();
    CORALNEST_ZERO_CALLGRIND();
    for (auto _ : state) {
        keepCrowd(*scene);
        director.mainLoop(kFrame);
    }
    state.counters["frames"] = double(kCallgrindFrames);
    director.reset();
    eng::Store::instance().close();
}
BENCHMARK(BM_LogicStepForCallgrind)->Iterations(kCallgrindFrames)->Unit(benchmark::kMicrosecond);

// One frame: the logic step untimed, then the draw submission timed (the
// GPU's own work is waited for afterwards, untimed).
template <class Prepare>
void submitFrames(benchmark::State& state, Offscreen& screen, GameScene& scene, Prepare prepare) {
    eng::Director& director = eng::Director::instance();
    unsigned most = 0;
    double gpuSeconds = 0;
    for (auto _ : state) {
        prepare();
        director.setRenderer(nullptr);
        director.mainLoop(kFrame);
        director.setRenderer(screen.renderer.get());
        const auto t0 = std::chrono::steady_clock::now();
        screen.renderer->beginFrame(800, 480, director.getWinSize());
        scene.visit(*screen.renderer, eng::Affine::identity(), 255);
        screen.renderer->endFrame();
        const auto t1 = std::chrono::steady_clock::now();
        screen.renderer->finish();
        const auto t2 = std::chrono::steady_clock::now();
        screen.window.swap();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        gpuSeconds += std::chrono::duration<double>(t2 - t1).count();
        most = std::max(most, screen.renderer->lastFrame().drawCalls);
    }
    state.counters["draw_calls"] = double(screen.renderer->lastFrame().drawCalls);
    state.counters["draw_calls_max"] = double(most);
    state.counters["quads"] = double(screen.renderer->lastFrame().quads);
    state.counters["gpu_finish_ms"] = 1000.0 * gpuSeconds / double(state.iterations() ? state.iterations() : 1);
}

void BM_SubmitCrowdedSeaFrame(benchmark::State& state) {
    Offscreen screen;
    GameScene* scene = startDrawnWarmedUp(state, screen, 120, true);
    if (!scene) return;
    submitFrames(state, screen, *scene, [scene] { keepCrowd(*scene); });
}
BENCHMARK(BM_SubmitCrowdedSeaFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_SubmitNormalPlayFrame(benchmark::State& state) {
    Offscreen screen;
    // Thirty seconds of play fill the sea.
    GameScene* scene = startDrawnWarmedUp(state, screen, 30 * 60, false);
    if (!scene) return;
    submitFrames(state, screen, *scene, [] {});
}
BENCHMARK(BM_SubmitNormalPlayFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
