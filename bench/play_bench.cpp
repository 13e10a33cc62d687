// Costs of the play scene: one frame of play logic in a crowded sea (300 live
// fish, 20 bullets and nets, 40 flying coins; no renderer), one save, and the
// draw calls and time of drawn frames (normal play, the crowded sea) through
// the GL renderer.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/PlayBench.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"
#include "play/GameScene.h"
#include "savedkeys/SavedKeys.h"

// Under callgrind only the measured frames are counted (the warm-up and the
// tear-down are left out): a count that does not depend on the machine's load.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CORALNEST_CALLGRIND_BEGIN() CALLGRIND_ZERO_STATS
#define CORALNEST_CALLGRIND_END() CALLGRIND_DUMP_STATS_AT("measured frames")
#else
#define CORALNEST_CALLGRIND_BEGIN() ((void)0)
#define CORALNEST_CALLGRIND_END() ((void)0)
#endif

namespace {

using namespace play_bench;

void BM_PlayFrameCrowdedSea(benchmark::State& state) {
    GameScene* scene = startWarmedUp(state, 120, true);
    if (!scene) return;
    eng::Director& director = eng::Director::instance();
    for (auto _ : state) {
        state.PauseTiming();
        keepCrowd(*scene);
        state.ResumeTiming();
        director.mainLoop(kFrame);
    }
    state.counters["fish_objects"] = double(Access::fishes(*scene).size());
    state.counters["nodes"] = double(scene->countNodes());
    director.reset();
    eng::Store::instance().close();
}
BENCHMARK(BM_PlayFrameCrowdedSea)->Unit(benchmark::kMicrosecond);

// One save of the play state, on a store file as the game keeps it (SQLite, WAL).
void BM_LoadInfoGame(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "coralnest-play-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GameScene* scene = startPlay((dir / "store.db").string());
    if (!scene) {
        state.SkipWithError("play scene set-up failed");
        return;
    }
    int money = 0;
    for (auto _ : state) {
        Access::money(*scene) = ++money;  // a real change every time
        scene->loadInfoGame();
    }
    eng::Director::instance().reset();
    eng::Store::instance().close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadInfoGame)->Unit(benchmark::kMicrosecond);

// Whole drawn frames (each finished: an offscreen surface ignores the swap,
// and unfinished frames would queue up in the driver), `between` run before each.
void drawnFrames(benchmark::State& state, Offscreen& screen, const std::function<void()>& between = {}) {
    eng::Director& director = eng::Director::instance();
    unsigned mostCalls = 0;
    // CPU time of every thread of the process: with a software rasteriser the GPU's work is there too.
    auto processCpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    const double cpuBefore = processCpuMs();
    CORALNEST_CALLGRIND_BEGIN();
    for (auto _ : state) {
        if (between) between();
        director.mainLoop(kFrame);
        screen.renderer->finish();
        screen.window.swap();
        mostCalls = std::max(mostCalls, screen.renderer->lastFrame().drawCalls);
    }
    CORALNEST_CALLGRIND_END();
    if (state.iterations() > 0)
        state.counters["process_cpu_ms"] = (processCpuMs() - cpuBefore) / double(state.iterations());
    state.counters["draw_calls"] = double(screen.renderer->lastFrame().drawCalls);
    state.counters["draw_calls_max"] = double(mostCalls);
    state.counters["quads"] = double(screen.renderer->lastFrame().quads);
}

// Draw calls of a frame of normal play (fish spawning on their timers), drawn
// offscreen by the GL renderer.
void BM_PlayFrameDrawn(benchmark::State& state) {
    Offscreen screen;
    // Thirty seconds of play fill the sea.
    GameScene* scene = startDrawnWarmedUp(state, screen, 30 * 60, false);
    if (!scene) return;
    savePictureIfAsked(screen, "normal-play");
    drawnFrames(state, screen);
}
BENCHMARK(BM_PlayFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed number of frames, for tools/callgrind-drawn.sh.
BENCHMARK(BM_PlayFrameDrawn)->Name("BM_PlayFrameDrawnForCallgrind")->Iterations(60)->Unit(benchmark::kMillisecond);

// The whole frame of the crowded sea (300 live fish, 20 nets, 40 flying coins
// with their star trails): logic, draw submission and the GPU's work. The
// crowd's top-up between frames is not timed.
void BM_PlayFrameDrawnCrowdedSea(benchmark::State& state) {
    Offscreen screen;
    GameScene* scene = startDrawnWarmedUp(state, screen, 120, true);
    if (!scene) return;
    savePictureIfAsked(screen, "crowded-sea");
    drawnFrames(state, screen, [scene, &state] {
        state.PauseTiming();
        keepCrowd(*scene);
        state.ResumeTiming();
    });
}
BENCHMARK(BM_PlayFrameDrawnCrowdedSea)->Unit(benchmark::kMillisecond)->UseRealTime();

// The crowded sea's whole drawn frame at 1600x960 (the default window's size class, past the
// 2x threshold) from the 1x set (/1) and from the 2x set (/2): what the sharper pictures cost.
// The counters give the GPU memory the renderer uploaded.
void BM_PlayFrameDrawnCrowdedSeaArtSet(benchmark::State& state) {
    Offscreen screen;
    if (!screen.open(int(state.range(0)))) {
        state.SkipWithError("no GL window (offscreen video driver missing?)");
        return;
    }
    GameScene* scene = startWarmedUp(state, 120, true, [&screen] { screen.renderer->finish(); });
    if (!scene) return;
    savePictureIfAsked(screen, state.range(0) == 1 ? "crowded-sea-1600-1x" : "crowded-sea-1600-2x");
    drawnFrames(state, screen, [scene, &state] {
        state.PauseTiming();
        keepCrowd(*scene);
        state.ResumeTiming();
    });
    state.counters["texture_mb"] = double(screen.renderer->textureMemory().peakBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PlayFrameDrawnCrowdedSeaArtSet)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayFrameDrawnCrowdedSea)
    ->Name("BM_PlayFrameDrawnCrowdedSeaForCallgrind")
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
