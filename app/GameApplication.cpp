#include "app/GameApplication.h"

#include <cstdlib>

#include "app/FirstScene.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "play/SettingsBox.h"
#include "toolkit/JavaInbound.h"

float WIDTH = 0.f;
float HEIGHT = 0.f;

namespace {
// The desktop window is the design area enlarged by this factor (1280 x 768).
constexpr float kWindowZoom = 1.6f;
}  // namespace

GameApplication::GameApplication(const StartOptions& options) : options_(options) {
    seed_ = options.hasSeed ? options.seed : static_cast<long>(eng::Clock::instance().nowSeconds());
    srand48(seed_);
    WIDTH = 800.f;
    HEIGHT = 480.f;
}

GameApplication::~GameApplication() = default;

eng::ContextAttributes GameApplication::initGLContextAttrs() {
    // The stencil bits are needed by the guide's clipping mask.
    return eng::ContextAttributes{8, 8, 8, 8, 24, 8};
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    if (!director.hasView()) {
        if (!director.createView("Coralnest", static_cast<int>(WIDTH * kWindowZoom),
                                 static_cast<int>(HEIGHT * kWindowZoom))) {
            eng::logLine("main", "no window could be made; running without one");
        }
    }
    director.setDesignResolution(WIDTH, HEIGHT);
    director.setAnimationInterval(1.0 / 60.0);
    // Results from the Java side reach the running scene on the game thread.
    java_inbound::installFrameDrain();
    SettingsBox::applyStoredVolumes();
    director.runWithScene(makeFirstScene(options_));
    return true;
}

void GameApplication::applicationDidEnterBackground() { eng::Director::instance().stopAnimation(); }

void GameApplication::applicationWillEnterForeground() { eng::Director::instance().startAnimation(); }
