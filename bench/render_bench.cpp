// Frame cost of a busy screen: 1,000 animated sprites from one sheet drawn by
// the GL renderer into an offscreen window (Mesa's software rasteriser on CI),
// with the draw calls per frame as a counter (the batcher should need one).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kFrames = 8;      // animation frames in the sheet
constexpr int kFrameSide = 32;  // pixels

// A 256x32 page of eight 32x32 round "fish" in different colours, soft-edged.
eng::Texture2D* makeSheet() {
    // Frames sit side by side in a single row, so the sprites share one texture whichever frame
    // they show, which lets the batcher join them.
    const int w = kFrameSide * kFrames, h = kFrameSide;
    std::vector<uint8_t> rgba(std::size_t(w * h * 4), 0);
    for (int f = 0; f < kFrames; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < kFrameSide; ++x) {
                // Offsets are taken from the pixel's centre and scaled so that d reaches 1 on the
                // ellipse's edge. The half-width stays 16 while the half-height grows from 10 in
                // frame 0 to 17 in frame 7, so each frame has its own shape.
                const float dx = (float(x) + 0.5f - 16.f) / 16.f, dy = (float(y) + 0.5f - 16.f) / (10.f + float(f));
                const float d = dx * dx + dy * dy;
                // Alpha falls linearly from 255 at d = 0.8 to 0 at d = 1; d = 0.9 gives 0.1 * 5 *
                // 255, cut to 127.
                const uint8_t a = d < 0.8f ? 255 : d < 1.f ? uint8_t((1.f - d) * 5.f * 255.f) : 0;
                uint8_t* p = &rgba[std::size_t((y * w + f * kFrameSide + x) * 4)];
                // Colours are stored already multiplied by alpha. With f = 7 and a = 127, red is
                // 127 * 210 / 255 = 104.
                p[0] = uint8_t(a * (f * 30 % 256) / 255);
                p[1] = uint8_t(a * (255 - f * 20) / 255);
                p[2] = uint8_t(a * 200 / 255);
                p[3] = a;
            }
    return eng::Texture2D::createFromPixels(w, h, std::move(rgba), "bench-sheet");
}

// Members are destroyed in reverse order: the scene, then the renderer, then the window. Keep the
// window declared first, since the renderer's GL objects need its context.
struct Screen {
    eng::GlWindow window;
    std::unique_ptr<eng::GlRenderer> renderer;
    eng::RefPtr<eng::Scene> scene;

    bool open(bool withRenderer) {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::Director& director = eng::Director::instance();
        director.reset();
        if (withRenderer) {
            if (!window.create("render bench", 800, 480, false, false)) return false;
            renderer = eng::GlRenderer::create();
            if (!renderer) return false;
            // The frame size comes from the real drawable, which may differ from the 800 x 480
            // asked for; the design resolution below stays fixed, so the layout does not change.
            const eng::PixelSize px = window.drawableSize();
            director.setFrameSize(float(px.width), float(px.height));
            director.setRenderer(renderer.get());
        }
        director.setDesignResolution(800, 480);

        eng::Texture2D* page = makeSheet();
        std::vector<eng::SpriteFrame*> frames;
        for (int f = 0; f < kFrames; ++f) {
            eng::SpriteFrame* frame =
                eng::SpriteFrame::create(page, eng::Rect(float(f * kFrameSide), 0, kFrameSide, kFrameSide), false,
                                         eng::Vec2(), eng::Size(kFrameSide, kFrameSide));
            eng::SpriteFrameCache::instance().addSpriteFrame(frame, "bench (" + std::to_string(f + 1) + ").png");
            frames.push_back(frame);
        }
        scene = eng::Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frames[std::size_t(i % kFrames)]);
            // The x pattern repeats after 800 sprites and the y pattern after 480, so a pair
            // recurs only after 2400 and no two of the 1000 start on the same spot.
            s->setPosition(float((i * 37) % 800), float((i * 53) % 480));
            s->setRotation(float(i % 360));
            eng::Animation* animation = eng::Animation::create(frames, 0.1f);
            s->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
            // dx runs from -30 to 30 in steps of 10. The second move undoes the first, so sprites
            // return every two seconds and the load stays alike however long the run.
            const float dx = float(i % 7) * 10.f - 30.f;
            s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(1.f, eng::Vec2(dx, 20.f)), eng::MoveBy::create(1.f, eng::Vec2(-dx, -20.f)))));
            scene->addChild(s);
        }
        director.runWithScene(scene);
        // One untimed frame keeps first-frame work out of the measurement.
        director.mainLoop(1.f / 60.f);
        return true;
    }

    // The director lets go of the renderer and the scene before either is released, and the window
    // goes last because the renderer depends on its context.
    void close() {
        eng::Director& director = eng::Director::instance();
        director.setRenderer(nullptr);
        director.reset();
        scene.reset();
        renderer.reset();
        window.destroy();
    }
};

void BM_Draw1000AnimatedSprites(benchmark::State& state) {
    Screen screen;
    if (!screen.open(true)) {
        state.SkipWithError("no GL window (offscreen video driver missing?)");
        return;
    }
    eng::Director& director = eng::Director::instance();
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director.mainLoop(1.f / 60.f);
        screen.renderer->finish();  // count the pixel work, not only handing it over
        screen.window.swap();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Read before close(), which destroys the renderer.
    const eng::FrameCounters& last = screen.renderer->lastFrame();
    state.counters["draw_calls"] = double(last.drawCalls);
    state.counters["quads"] = double(last.quads);
    // kAvgIterations divides the summed milliseconds by the iteration count.
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    screen.close();
}
BENCHMARK(BM_Draw1000AnimatedSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene without a renderer: the cost of animating alone (the headless host's frame).
void BM_Update1000AnimatedSprites(benchmark::State& state) {
    Screen screen;
    if (!screen.open(false)) {
        state.SkipWithError("scene set-up failed");
        return;
    }
    eng::Director& director = eng::Director::instance();
    for (auto _ : state) director.mainLoop(1.f / 60.f);
    screen.close();
}
BENCHMARK(BM_Update1000AnimatedSprites)->Unit(benchmark::kMicrosecond);

}  // namespace

// Weak, so that a benchmark file with a main of its own takes precedence.
__attribute__((weak)) int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistyped or unsupported
    // argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
