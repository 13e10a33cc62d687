// Frames from the browser's animation callback: fixed 1/60 s logic steps from
// an accumulator of real time, the newest one drawn, as on the desktop; the
// browser shows the canvas when the callback returns.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <map>
#include <vector>

#include "app/RunningScene.h"
#include "app/StartHook.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "hosts/DesktopInput.h"
#include "hosts/Game.h"
#include "hosts/RunContext.h"
#include "play/GameScene.h"
#include "web/host/WebHost.h"

namespace web {

namespace {

// After a stall (a busy tab, a slow phone) the game slows down instead of
// running this many steps at once.
constexpr int kMaxStepsPerFrame = 5;
// Callbacks come about every 16.7 ms on a 60 Hz screen, some a little early:
// a step this much short is taken anyway (and owed), so each one steps once.
constexpr double kEarlySeconds = 0.002;
// The first frame waits this long at most for pictures still coming from the browser's decoder;
// then the game decodes them itself.
constexpr double kFirstFrameWaitSeconds = 2.0;

host::RunContext* game = nullptr;
double previous = 0;
double pending = 0;  // seconds of real time not yet stepped
double framesDrawn = 0;
double waitingSince = -1;  // a first frame left out for pictures still coming, since then
BeforeStep beforeStep = nullptr;
bool ended = false;

std::map<std::string, BeforeStep>& benches() {
    static std::map<std::string, BeforeStep> registered;
    return registered;
}

// With the scene drawn: 1 the home menu, 2 play, 0 another.
EM_JS(void, tellPageFrameDrawn, (double frames, int screen), {
    if (Module.onFrameDrawn) Module.onFrameDrawn(frames, screen);
});

EM_JS(void, tellPageGameEnded, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

EM_JS(void, tellPageStoreChanged, (), {
    if (Module.onStoreChanged) Module.onStoreChanged();
});

// The player quit (the home menu's quit box): what changed since the last
// periodic save is saved, the frames stop and the page says so.
void endGame(host::RunContext& c) {
    ended = true;
    c.quitRequested = true;
    platformQuit();
    host::reportUnsavedProgress();
    emscripten_cancel_main_loop();
    tellPageGameEnded();
}

// The window the application asked for, made at the first frame. A fresh browser's first
// getContext returns only once its GPU side has started (0.3-0.45 s after navigation under
// SwiftShader, however early it is asked), blocking the page meanwhile: asked after the first
// scene is built, that wait overlaps the scene's set-up instead of coming before it.
struct PendingWindow {
    bool pending = false;
    std::string title;
    int width = 0, height = 0;
};
PendingWindow pendingWindow;
// The play scene's pages, loaded with the home menu while there was no renderer, go up while
// the menu shows, as they would have with the window there (after the first frame).
bool preparePlayPages = false;

// Takes in the pixels the first frame draws (from the browser's decoder, or decoded here) before
// the window's context is asked for: at the end of main(), as each of them comes from the page
// while the page waits for the first animation callback, and what is left at that callback. Done
// in the callback itself, it put the context's questions later, behind the GPU process's next
// frames.
// With a renderer to hand them to, they go up to the GPU as well, once the context is there.
class FirstFramePictures : public eng::Renderer {
public:
    explicit FirstFramePictures(eng::Renderer* uploadTo = nullptr) : uploadTo_(uploadTo) {}
    void beginFrame(int, int, const eng::Size&) override {}
    void drawQuad(eng::Texture2D* texture, const eng::QuadVertex[4], eng::BlendMode) override {
        if (!texture || !texture->isDecoded()) return;
        texture->getPixels();
        if (uploadTo_) uploadTo_->uploadNow(texture);
    }
    void beginStencilWrite(float) override {}
    void beginStencilTest(bool) override {}
    void endStencil() override {}
    void endFrame() override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

private:
    eng::Renderer* uploadTo_;
};

void takeFirstFramePictures(eng::Renderer* uploadTo = nullptr) {
    FirstFramePictures pictures(uploadTo);
    eng::Director::instance().visitNextFrame(pictures);
}

void openPendingWindow(host::RunContext& c) {
    pendingWindow.pending = false;
    takeFirstFramePictures();
    std::string error;
    if (!c.video.openWindow(pendingWindow.title, pendingWindow.width, pendingWindow.height, c.options.fullscreen,
                            error)) {
        eng::logLine("host", "no window (%s); the game runs without pictures", error.c_str());
        c.video.close();
        return;
    }
    takeFirstFramePictures(eng::Director::instance().getRenderer());
    preparePlayPages = true;
}

void runFrame(void* arg) {
    host::RunContext& c = *static_cast<host::RunContext*>(arg);
    if (pendingWindow.pending) openPendingWindow(c);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleBrowserEvent(c, event);
    if (eng::Director::instance().isEndRequested()) {
        endGame(c);
        return;
    }

    const double now = emscripten_get_now() / 1000.0;
    pending += now - previous;
    previous = now;
    const double step = host::kStepSeconds;
    if (pending > kMaxStepsPerFrame * step) pending = kMaxStepsPerFrame * step;
    if (pending < step - kEarlySeconds) return;

    eng::Director& director = eng::Director::instance();
    eng::Renderer* renderer = director.getRenderer();
    bool drew = false;
    while (pending >= step - kEarlySeconds) {
        pending -= step;
        // Only the newest step is drawn: older ones would never be seen.
        const bool draw = pending < step - kEarlySeconds;
        director.setRenderer(draw ? renderer : nullptr);
        if (beforeStep) beforeStep();
        c.beforeStep();
        c.step();
        drew = drew || (draw && !director.isAnimationStopped());
        if (draw) c.afterStep();
        ++c.frame;
    }
    director.setRenderer(renderer);
    if (drew && framesDrawn == 0) {
        // The loading screen stays up until a frame draws every picture it has.
        eng::TextureCache& cache = eng::TextureCache::instance();
        if (cache.takeWaitedCount() > 0) {
            if (waitingSince < 0) waitingSince = now;
            if (now - waitingSince > kFirstFrameWaitSeconds) cache.setWaitForComingPixels(false);
            return;
        }
        cache.setWaitForComingPixels(false);
    }
    if (drew) {
        c.video.present();
        tellPageFrameDrawn(++framesDrawn, runningPlayScene() ? 2 : runningHomeScene() ? 1 : 0);
        if (preparePlayPages) {
            preparePlayPages = false;
            GameScene::preloadPages();
        }
    }
}

}  // namespace

void runFrames(host::RunContext& c) {
    game = &c;
    previous = emscripten_get_now() / 1000.0;
    // The first callback steps and draws at once: the page has waited for this picture long enough.
    pending = host::kStepSeconds;
    // 0 = the browser's own rate (requestAnimationFrame); returns at once.
    emscripten_set_main_loop_arg(runFrame, &c, 0, /*simulate_infinite_loop=*/false);
    if (pendingWindow.pending) takeFirstFramePictures();
}

host::RunContext* runningGame() { return game; }

bool deferWindow(const std::string& title, int width, int height) {
    if (pendingWindow.pending || game) return true;
    pendingWindow = {true, title, width, height};
    // The drawable SDL will make: the canvas's CSS size (the page sizes it) at the pixel ratio.
    // The first frame takes the real one from the window.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    if (cssWidth >= 1 && cssHeight >= 1)
        eng::Director::instance().setFrameSize(float(int(cssWidth) * ratio), float(int(cssHeight) * ratio));
    return true;
}

void registerBench(const char* name, BeforeStep hook) { benches()[name] = hook; }

bool startBench(const std::string& name) {
    const auto it = benches().find(name);
    if (it == benches().end()) return false;
    beforeStep = it->second;
    return true;
}

bool gameEnded() { return ended; }

void storeChanged() { tellPageStoreChanged(); }

void handleBrowserEvent(host::RunContext& c, const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // The page sizes the canvas; SDL follows it at the screen's pixel ratio.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                c.video.syncFrameSize();
            break;
        case SDL_KEYUP:
            if (host::isBackKey(e.key.keysym.sym) && !c.session->inBackground())
                c.session->apply(c.frame, eng::ScriptEvent::Kind::KeyBack);
            break;
        default: host::handlePointerEvent(c, e); break;
    }
}

}  // namespace web

extern "C" {

// The page has a picture from the browser's decoder: before the first frame, it is taken in at
// once (while the page waits for the first animation callback) if that frame draws it.
EMSCRIPTEN_KEEPALIVE void coralnest_picture_arrived() {
    if (web::runningGame() && web::pendingWindow.pending) web::takeFirstFramePictures();
}

}  // extern "C"
