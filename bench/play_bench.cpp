// Costs of the play scene: one frame of play logic in a crowded sea (300 live
// fish, 20 bullets and nets, 40 flying coins; no renderer), one save, and the
// draw calls of a frame of normal play through the GL renderer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/SavedKeys.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"
#include "play/GameScene.h"

// The benchmark reaches into the scene to keep its crowd at a constant size.
struct GameSceneTestAccess {
    static std::vector<eng::RefPtr<Fish>>& fishes(GameScene& s) { return s.fishes; }
    static int& money(GameScene& s) { return s.money; }
    static int& power(GameScene& s) { return s.power; }
};

namespace {

using Access = GameSceneTestAccess;
constexpr float kFrame = 1.f / 60.f;
constexpr int kLiveFish = 300;
constexpr int kNets = 20;
constexpr int kCoins = 40;

// A play scene on a throw-away store, guide finished, no free-money box.
GameScene* startPlay(const std::string& storePath) {
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.setDesignResolution(800, 480);
    eng::FileUtils::instance().setSearchPaths({CORALNEST_ASSETS_DIR});
    eng::Store::instance().open(storePath);
    saved::kGuide.set(saved::kGuideFinished);
    saved::kFirstTimeGame.set(false);
    saved::writeFreeBoxes(saved::todayString(), 1);
    srand48(1);
    GameScene* scene = GameScene::scene();
    if (scene) director.runWithScene(scene);
    director.mainLoop(kFrame);
    return scene;
}

// Counts the scene's children whose picture name starts with `prefix`.
int countShown(GameScene& scene, const char* prefix) {
    int n = 0;
    for (const auto& child : scene.getChildren()) {
        auto* sprite = dynamic_cast<WSprite*>(child.get());
        if (sprite && sprite->getimageNameNow().rfind(prefix, 0) == 0) ++n;
    }
    return n;
}

// Tops the crowd up: live fish swimming across, bullets or nets, flying coins.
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
        fish->setDirection(start, start + eng::Vec2(lrand48() % 2 ? 1200.f : -1200.f, 0.f));
        fish->setTheLuc(static_cast<float>(lrand48() % 100 + 300));
        fish->setScaleSpeed(1.2f);
        if (!fish->getParent()) scene.addChild(fish, 1);
        fish->swim();
    }
    Access::money(scene) = 1000000;
    Access::power(scene) = 0;  // the ordinary cannon all the time
    const int shots = countShown(scene, "bullet") + countShown(scene, "snare");
    for (int i = shots; i < kNets; ++i) {
        scene.fireBullet(eng::Vec2(static_cast<float>(lrand48() % 600 + 100), static_cast<float>(lrand48() % 300 + 150)));
    }
    for (int i = countShown(scene, "coin-ingame"); i < kCoins; ++i) {
        scene.gift(0, eng::Vec2(static_cast<float>(lrand48() % 800), static_cast<float>(lrand48() % 480)));
    }
}

void BM_PlayFrameCrowdedSea(benchmark::State& state) {
    GameScene* scene = startPlay(":memory:");
    if (!scene) {
        state.SkipWithError("play scene set-up failed");
        return;
    }
    eng::Director& director = eng::Director::instance();
    for (int i = 0; i < 120; ++i) {
        keepCrowd(*scene);
        director.mainLoop(kFrame);
    }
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

// Draw calls of a frame of normal play (fish spawning on their timers), drawn
// offscreen by the GL renderer.
void BM_PlayFrameDrawn(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::GlWindow window;
    if (!window.create("play bench", 800, 480, false, false)) {
        state.SkipWithError("no GL window (offscreen video driver missing?)");
        return;
    }
    std::unique_ptr<eng::GlRenderer> renderer = eng::GlRenderer::create();
    if (!renderer) {
        state.SkipWithError("no GL renderer");
        window.destroy();
        return;
    }
    eng::Director& director = eng::Director::instance();
    director.reset();
    eng::TextureCache::instance().setDecodePixels(true);
    const eng::PixelSize px = window.drawableSize();
    director.setFrameSize(float(px.width), float(px.height));
    director.setRenderer(renderer.get());
    GameScene* scene = startPlay(":memory:");
    if (!scene) {
        state.SkipWithError("play scene set-up failed");
    } else {
        // Thirty seconds of play fill the sea.
        for (int i = 0; i < 30 * 60; ++i) director.mainLoop(kFrame);
        unsigned mostCalls = 0;
        for (auto _ : state) {
            director.mainLoop(kFrame);
            renderer->finish();
            window.swap();
            mostCalls = std::max(mostCalls, renderer->lastFrame().drawCalls);
        }
        state.counters["draw_calls"] = double(renderer->lastFrame().drawCalls);
        state.counters["draw_calls_max"] = double(mostCalls);
        state.counters["quads"] = double(renderer->lastFrame().quads);
    }
    director.setRenderer(nullptr);
    director.reset();
    eng::TextureCache::instance().setDecodePixels(false);
    eng::Store::instance().close();
    renderer.reset();
    window.destroy();
}
BENCHMARK(BM_PlayFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
