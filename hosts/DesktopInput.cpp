/*
 * Turns SDL events into session events stamped with the current frame. Window, quit and key events
 * are handled first, and whatever remains falls through to the pointer handler. The session's
 * background and touch states decide which events get through, so a press, its moves and its
 * release stay paired.
 */
#include "hosts/DesktopInput.h"

#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "hosts/RunContext.h"
#include "play/FullScreenSwitch.h"

namespace host {

namespace {

using Kind = eng::ScriptEvent::Kind;

// Mouse positions come in window units; the director works in drawable pixels.
eng::Vec2 toDesign(const RunContext& c, int x, int y) {
    // With an 800-wide window and a 1600-wide drawable, sx is 2, so a mouse x of 100 becomes 200
    // before convertToGL. A zero window size falls back to a scale of 1 instead of dividing by
    // zero.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    c.video.windowSize(ww, wh);
    c.video.drawableSize(dw, dh);
    const float sx = ww > 0 ? float(dw) / float(ww) : 1.f;
    const float sy = wh > 0 ? float(dh) / float(wh) : 1.f;
    return eng::Director::instance().convertToGL({float(x) * sx, float(y) * sy});
}

}  // namespace

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

bool handlePointerEvent(RunContext& c, const SDL_Event& e) {
    Session& s = *c.session;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !s.inBackground())
                s.apply(c.frame, Kind::Down, toDesign(c, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (s.touchIsDown()) s.apply(c.frame, Kind::Move, toDesign(c, e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release counts only while a touch is down, so a press ignored in the background
            // produces no stray Up.
            if (e.button.button == SDL_BUTTON_LEFT && s.touchIsDown())
                s.apply(c.frame, Kind::Up, toDesign(c, e.button.x, e.button.y));
            return true;
        default: return false;
    }
}

bool handleDesktopEvent(RunContext& c, const SDL_Event& e) {
    Session& s = *c.session;
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (!s.inBackground()) s.apply(c.frame, Kind::Deactivate);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (s.inBackground()) s.apply(c.frame, Kind::Activate);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    c.video.syncFrameSize();
                    full_screen::changed();  // the window manager may have changed it too
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Holding F11 sends repeated key-downs; only the first one toggles.
            if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
                c.video.toggleFullscreen();
                full_screen::changed();
            }
            break;
        case SDL_KEYUP:
            // Acting on the release gives one back press however long the key is held.
            if (isBackKey(e.key.keysym.sym) && !s.inBackground()) s.apply(c.frame, Kind::KeyBack);
            break;
        default: handlePointerEvent(c, e); break;
    }
    return true;
}

// The callbacks keep a reference to the run context, so it must outlive this guard. They ask the
// video for its state at each call, so no copy can go stale.
WindowFullScreen::WindowFullScreen(RunContext& c) {
    full_screen::Host host;
    host.offered = [&c] { return c.video.isOpen(); };
    host.on = [&c] { return c.video.isFullscreen(); };
    host.toggle = [&c] {
        c.video.toggleFullscreen();
        eng::logLine("host", "the window is %s", c.video.isFullscreen() ? "full screen" : "a window again");
        full_screen::changed();
    };
    full_screen::installHost(std::move(host));
}

// Installing an empty host drops those callbacks before the context they refer to can go.
WindowFullScreen::~WindowFullScreen() { full_screen::installHost({}); }

}  // namespace host
