#pragma once
// An SDL2 window with a GL context for the renderer. It asks for GL ES 2.0
// first and falls back to desktop GL (2.1 compatibility, then 3.3 core) when
// the driver has no ES; colour 8/8/8/8, depth 24, stencil 8 (the clipping
// masks need the stencil). Runs under SDL_VIDEODRIVER=offscreen (no display:
// real GL on Mesa's software rasteriser) as well as on a real or virtual display.
//
// The context is current on the creating thread after create(); make the
// renderer after that and destroy it before the window.

#include <SDL.h>

#include <string>

#include "engine/Application.h"

namespace eng {

struct PixelSize {
    int width = 0;
    int height = 0;
};

enum class GlProfile { Any, Es2, DesktopCompat, DesktopCore };

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Before create(): which kind of context to make (Any = ES 2, then desktop).
    void setProfile(GlProfile profile) { wanted_ = profile; }
    // Before create(): bit depths to ask for (the application's wishes).
    void setAttributes(const ContextAttributes& attributes) { attributes_ = attributes; }

    // Width and height in window units (they may differ from the pixel size on
    // high-density screens). False, with a log line per failed attempt, when no
    // window with a context could be made.
    bool create(const std::string& title, int width, int height, bool resizable, bool visible);
    void destroy();
    bool isOpen() const { return context_ != nullptr; }

    // Pixels of the drawable area: the renderer's viewport.
    PixelSize drawableSize() const;
    PixelSize windowSize() const;
    void swap();
    // Desktop-sized fullscreen or back to the window; false when the system refuses.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // 1 = wait for the display's refresh, 0 = do not; false when unsupported.
    bool setSwapInterval(int interval);
    bool makeCurrent();

    SDL_Window* sdlWindow() const { return window_; }
    SDL_GLContext glContext() const { return context_; }
    // The kind of context that was made.
    GlProfile profile() const { return made_; }
    // The stencil bits the context really has.
    int stencilBits() const;
    // True where each question to the context (an error, a status, a state) waits for another
    // process to answer: a browser's WebGL. The renderer then asks nothing before its first frame.
    bool questionsAreRoundTrips() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoInitialised_ = false;
    GlProfile wanted_ = GlProfile::Any;
    GlProfile made_ = GlProfile::Any;
    ContextAttributes attributes_;
};

}  // namespace eng
