/*
 * Opens an SDL window together with a GL context and keeps both until destroy(). create() turns
 * the wanted profile into a list of attempts, and for each one sets the SDL attributes, makes a
 * window and then a context, stopping at the first pair that works. The remaining methods act on
 * that window and context, and most answer zero or false when there is none. Video start-up,
 * window and context are recorded separately, so destroy() can undo a create() that stopped at any
 * stage.
 */
#include "engine/platform/GlWindow.h"

#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/Log.h"

namespace eng {

namespace {

const char* profileName(GlProfile p) {
    switch (p) {
        case GlProfile::Es2: return "GL ES 2.0";
        case GlProfile::DesktopCompat: return "desktop GL 2.1";
        case GlProfile::DesktopCore: return "desktop GL 3.3 core";
        case GlProfile::Any: break;
    }
    return "GL";
}

// SDL keeps GL attributes globally and reads them when a window or context is made, so this has to
// run before both. The reset clears what an earlier attempt set, such as its profile mask and
// version. Any sets no profile or version and leaves SDL's defaults, but create() passes only
// concrete profiles.
void requestAttributes(GlProfile profile, const ContextAttributes& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    switch (profile) {
        case GlProfile::Es2:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            break;
        case GlProfile::DesktopCompat:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
            break;
        case GlProfile::DesktopCore:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            break;
        case GlProfile::Any: break;
    }
}

}  // namespace

GlWindow::~GlWindow() { destroy(); }

bool GlWindow::create(const std::string& title, int width, int height, bool resizable, bool visible) {
    // A second create() replaces the earlier window and context instead of leaking them.
    destroy();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENG_LOG("GlWindow: no video (%s)", SDL_GetError());
        return false;
    }
    // SDL counts subsystem starts, so this flag pairs the one start with one quit in destroy().
    // Set before the size check, it lets that early exit give the video subsystem back too.
    videoInitialised_ = true;
    if (width <= 0 || height <= 0) {
        ENG_LOG("GlWindow: bad window size %dx%d", width, height);
        destroy();
        return false;
    }

    std::vector<GlProfile> attempts;
    if (wanted_ == GlProfile::Any)
        attempts = {GlProfile::Es2, GlProfile::DesktopCompat, GlProfile::DesktopCore};
    else
        attempts = {wanted_};

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A copy, so attributes_ keeps the application's own wishes for a later create().
    ContextAttributes wanted = attributes_;
#ifdef __EMSCRIPTEN__
    // A browser composites a canvas with alpha over the page, which costs
    // time every frame and lets the page show through; the game's picture is
    // opaque, so its canvas is too.
    wanted.alpha = 0;
#endif
    for (GlProfile profile : attempts) {
        // The pixel format is fixed when the window is made, so every attempt makes its own.
        requestAttributes(profile, wanted);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            ENG_LOG("GlWindow: no window for %s (%s)", profileName(profile), SDL_GetError());
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            ENG_LOG("GlWindow: no %s context (%s)", profileName(profile), SDL_GetError());
            SDL_DestroyWindow(window_);
            // Nulled because destroy() runs after the last failed attempt and would otherwise
            // destroy this window a second time.
            window_ = nullptr;
            continue;
        }
        SDL_GL_MakeCurrent(window_, context_);
        made_ = profile;
        const int stencil = stencilBits();
        // Too few bits is only logged: the window stays usable, and with 0 bits got for 8 asked
        // create() still returns true.
        if (stencil < attributes_.stencil)
            ENG_LOG("GlWindow: asked for %d stencil bits, got %d", attributes_.stencil, stencil);
        ENG_LOG("GlWindow: %s context on the '%s' video driver", profileName(profile), SDL_GetCurrentVideoDriver());
        return true;
    }
    destroy();
    return false;
}

// Goes in reverse order of creation: context, window, video subsystem. Each step clears its own
// record, so repeated calls do nothing more, as when the destructor follows an explicit destroy().
void GlWindow::destroy() {
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
    }
}

// Differs from windowSize() on high-density screens because create() asks for ALLOW_HIGHDPI: at a
// scale of 2, an 800x600 window has 1600x1200 pixels. Without a window both give 0x0.
PixelSize GlWindow::drawableSize() const {
    PixelSize size;
    if (window_) SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

PixelSize GlWindow::windowSize() const {
    PixelSize size;
    if (window_) SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

void GlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

bool GlWindow::setFullscreen(bool fullscreen) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        ENG_LOG("GlWindow: cannot %s fullscreen (%s)", fullscreen ? "enter" : "leave", SDL_GetError());
        return false;
    }
    return true;
}

// SDL's desktop fullscreen flag contains the plain fullscreen bit, so this mask also recognises
// the mode setFullscreen() enters.
bool GlWindow::isFullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

// SDL applies the interval to the current context, so this one must be current.
bool GlWindow::setSwapInterval(int interval) { return context_ && SDL_GL_SetSwapInterval(interval) == 0; }

bool GlWindow::makeCurrent() { return window_ && context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }

// Both branches query the current context rather than context_, which is why create() calls this
// only after making the new one current. A failed query counts as 0 bits.
int GlWindow::stencilBits() const {
    if (!context_) return 0;
#ifdef __EMSCRIPTEN__
    // The attributes the browser made the context with (SDL would ask GL: a round trip to the GPU process).
    EmscriptenWebGLContextAttributes made;
    if (emscripten_webgl_get_context_attributes(emscripten_webgl_get_current_context(), &made) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    return made.stencil ? 8 : 0;  // WebGL's stencil buffer has at least 8 bits
#else
    int bits = 0;
    if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &bits) != 0) return 0;
    return bits;
#endif
}

bool GlWindow::questionsAreRoundTrips() const {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

}  // namespace eng
