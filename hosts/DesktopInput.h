#pragma once
// Desktop input to game input: the left mouse button is the one finger,
// Escape / Backspace / the Android back key are the back key, losing window
// focus sends the game to the background, F11 toggles full screen (and so
// does the settings panel's switch).

#include <SDL.h>

namespace host {

struct RunContext;

// False when the event asks the game to quit (window closed).
bool handleDesktopEvent(RunContext& c, const SDL_Event& event);

// The left button (and SDL's mouse made from the first finger of a touch
// screen) as the finger; true when the event was one of those.
bool handlePointerEvent(RunContext& c, const SDL_Event& event);
bool isBackKey(SDL_Keycode key);

// The settings panel's "Full screen" switch toggles the window's full screen
// (play/FullScreenSwitch.h); until the returned guard goes.
struct WindowFullScreen {
    explicit WindowFullScreen(RunContext& c);
    ~WindowFullScreen();
    WindowFullScreen(const WindowFullScreen&) = delete;
    WindowFullScreen& operator=(const WindowFullScreen&) = delete;
};

}  // namespace host
