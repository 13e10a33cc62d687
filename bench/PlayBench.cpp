/*
 * Brings up a play scene for the benchmarks, with or without an offscreen GL window. A drawn run
 * opens the window first, then starts play and runs the warm-up frames, finishing each on the GPU.
 * The state lives in engine singletons (director, store, content scale, texture cache), so only
 * one set-up can be active at a time. Closing the offscreen window clears them; a run without one
 * must reset the director and close the store itself.
 */
#include "bench/PlayBench.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/ContentScale.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "savedkeys/SavedKeys.h"

namespace play_bench {

GameScene* startPlay(const std::string& storePath) {
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.setDesignResolution(800, 480);
    // An offscreen window drawing a chosen art set has set the search paths already.
    if (!eng::ContentScale::instance().hasScaledSet())
        eng::FileUtils::instance().setSearchPaths({CORALNEST_ASSETS_DIR});
    eng::Store::instance().open(storePath);
    // These values go into the store before the scene is made, so it starts from them and not from
    // the defaults.
    saved::kGuide.set(saved::kGuideFinished);
    saved::kFirstTimeGame.set(false);
    saved::writeFreeBoxes(saved::todayString(), 1);
    // A fixed seed gives every run the same drand48 sequence, which keeps runs comparable.
    srand48(1);
    GameScene* scene = GameScene::scene();
    if (scene) director.runWithScene(scene);
    director.mainLoop(kFrame);
    return scene;
}

bool Offscreen::open(int artSet) {
    // The final 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!window.create("play bench", artSet ? 1600 : 800, artSet ? 960 : 480, false, false)) return false;
    renderer = eng::GlRenderer::create();
    if (!renderer) return false;
    eng::Director& director = eng::Director::instance();
    director.reset();
    eng::TextureCache::instance().setDecodePixels(true);
    if (artSet) {
        const std::string assets = CORALNEST_ASSETS_DIR;
        eng::ContentScale::instance().setFolders(assets + "/", assets + "-2x/");
        eng::ContentScale::instance().force(artSet);
    }
    // The frame size comes from the drawable, whose pixel size can differ from the window size
    // asked for.
    const eng::PixelSize px = window.drawableSize();
    director.setFrameSize(float(px.width), float(px.height));
    director.setRenderer(renderer.get());
    return true;
}

Offscreen::~Offscreen() {
    eng::Director& director = eng::Director::instance();
    // Detached first, so the director never holds a pointer to the renderer destroyed below. The
    // renderer in turn goes before the window it draws into.
    director.setRenderer(nullptr);
    director.reset();
    eng::ContentScale::instance().reset();
    eng::TextureCache::instance().setDecodePixels(false);
    eng::Store::instance().close();
    renderer.reset();
    window.destroy();
}

void savePictureIfAsked(Offscreen& screen, const char* name) {
    const char* folder = std::getenv("CORALNEST_BENCH_PICTURES");
    if (!folder || !*folder) return;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    const std::string path = std::string(folder) + "/" + name + ".png";
    // Pixels that cannot be read back are not written; either failure gives the same message, and
    // the benchmark carries on.
    if (!screen.renderer->readPixels(rgba, width, height) || !eng::writePng(path, rgba, width, height))
        std::fprintf(stderr, "bench: could not write %s\n", path.c_str());
}

GameScene* startWarmedUp(benchmark::State& state, int warmUpFrames, bool crowd,
                         const std::function<void()>& afterFrame) {
    GameScene* scene = startPlay(":memory:");
    if (!scene) {
        state.SkipWithError("play scene set-up failed");
        return nullptr;
    }
    // Each frame advances 1/60 s, so 120 warm-up frames are two seconds of play.
    for (int i = 0; i < warmUpFrames; ++i) {
        if (crowd) keepCrowd(*scene);
        eng::Director::instance().mainLoop(kFrame);
        if (afterFrame) afterFrame();
    }
    return scene;
}

GameScene* startDrawnWarmedUp(benchmark::State& state, Offscreen& screen, int warmUpFrames, bool crowd) {
    if (!screen.open()) {
        state.SkipWithError("no GL window (offscreen video driver missing?)");
        return nullptr;
    }
    return startWarmedUp(state, warmUpFrames, crowd, [&screen] { screen.renderer->finish(); });
}

}  // namespace play_bench
