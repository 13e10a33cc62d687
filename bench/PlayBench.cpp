#include "bench/PlayBench.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/SavedKeys.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "toolkit/WSprite.h"

namespace play_bench {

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

bool Offscreen::open() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!window.create("play bench", 800, 480, false, false)) return false;
    renderer = eng::GlRenderer::create();
    if (!renderer) return false;
    eng::Director& director = eng::Director::instance();
    director.reset();
    eng::TextureCache::instance().setDecodePixels(true);
    const eng::PixelSize px = window.drawableSize();
    director.setFrameSize(float(px.width), float(px.height));
    director.setRenderer(renderer.get());
    return true;
}

Offscreen::~Offscreen() {
    eng::Director& director = eng::Director::instance();
    director.setRenderer(nullptr);
    director.reset();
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
    for (int i = 0; i < warmUpFrames; ++i) {
        if (crowd) keepCrowd(*scene);
        eng::Director::instance().mainLoop(kFrame);
        if (afterFrame) afterFrame();
    }
    return scene;
}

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

}  // namespace play_bench
