#include "hosts/Video.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/GlWindow.h"

namespace host {

Video::Video() = default;

Video::~Video() { close(); }

bool Video::startVideo(const std::string& driver, std::string& error) {
    if (videoStarted_) return true;
    // An explicit driver overrides SDL_VIDEODRIVER from the environment.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    // SDL drops a click that comes right after the window got the focus; a
    // tap on the sea is a tap, whether or not the window had the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    return true;
}

std::string Video::driverName() const {
    const char* name = videoStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

bool Video::driverIsInvisible() const {
    const std::string name = driverName();
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

static eng::ContextAttributes wantedAttributes() {
    eng::Application* app = eng::Application::getInstance();
    return app ? app->initGLContextAttrs() : eng::ContextAttributes{};
}

bool Video::openWindow(const std::string& title, int width, int height, bool fullscreen, std::string& error) {
    window_ = std::make_unique<eng::GlWindow>();
    window_->setAttributes(wantedAttributes());
    if (!window_->create(title, width, height, /*resizable=*/true, /*visible=*/true)) {
        error = "no window with a GL context";
        window_.reset();
        return false;
    }
    if (fullscreen) window_->setFullscreen(true);
    // Pacing comes from the display when it can; the loop sleeps otherwise.
    window_->setSwapInterval(1);
    return attachRenderer(error);
}

bool Video::openOffscreen(int width, int height, std::string& error) {
    window_ = std::make_unique<eng::GlWindow>();
    window_->setAttributes(wantedAttributes());
    if (!window_->create("Coralnest", width, height, /*resizable=*/false, /*visible=*/false)) {
        error = "no offscreen GL context";
        window_.reset();
        return false;
    }
    window_->setSwapInterval(0);
    offscreen_ = true;
    return attachRenderer(error);
}

bool Video::attachRenderer(std::string& error) {
    eng::GlSetup setup;
    setup.checkAfterFirstFrame = window_->questionsAreRoundTrips();
    if (setup.checkAfterFirstFrame) {  // else the renderer asks the context itself
        setup.profile = window_->profile();
        setup.stencilBits = window_->stencilBits();
    }
    renderer_ = eng::makeGlRenderer(setup);
    if (!renderer_) {
        error = "the GL context cannot run the renderer";
        window_.reset();
        return false;
    }
    eng::Director& director = eng::Director::instance();
    director.setRenderer(renderer_.get());
    director.setHasView(true);
    syncFrameSize();
    // Pictures are decoded only now that something can show them.
    eng::TextureCache::instance().setDecodePixels(true);
    return true;
}

void Video::close() {
    eng::Director& director = eng::Director::instance();
    if (renderer_) {
        if (director.getRenderer() == renderer_.get()) director.setRenderer(nullptr);
        if (window_) window_->makeCurrent();
        renderer_.reset();
    }
    window_.reset();
    offscreen_ = false;
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

bool Video::isOpen() const { return window_ && window_->isOpen() && renderer_; }

void Video::present() {
    // An offscreen surface ignores the swap, so nothing else makes the driver
    // finish a frame: its queued work and each frame's uploads would pile up
    // (hundreds of MB a minute on Mesa's software renderer).
    auto* gl = dynamic_cast<eng::GlRenderer*>(renderer_.get());
    if (offscreen_ && gl) gl->finish();
    if (window_) window_->swap();
    if (gl && gl->setupFailed()) {
        eng::logLine("host", "the GL context cannot run the renderer; the game runs without pictures");
        close();
    }
}

void Video::toggleFullscreen() {
    if (window_) window_->setFullscreen(!window_->isFullscreen());
}

bool Video::isFullscreen() const { return window_ && window_->isFullscreen(); }

void Video::drawableSize(int& width, int& height) const {
    const eng::PixelSize s = window_ ? window_->drawableSize() : eng::PixelSize{};
    width = s.width;
    height = s.height;
}

void Video::windowSize(int& width, int& height) const {
    const eng::PixelSize s = window_ ? window_->windowSize() : eng::PixelSize{};
    width = s.width;
    height = s.height;
}

void Video::syncFrameSize() {
    int w = 0, h = 0;
    drawableSize(w, h);
    if (w > 0 && h > 0) eng::Director::instance().setFrameSize(float(w), float(h));
}

void Video::discardEvents() {
    if (!videoStarted_ && !window_) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace host
