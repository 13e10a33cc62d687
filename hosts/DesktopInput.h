#pragma once
// Desktop input to game input: the left mouse button is the one finger,
// Escape / Backspace / the Android back key are the back key, losing window
// focus sends the game to the background, F11 toggles full screen.

#include <SDL.h>

namespace host {

struct RunContext;

// False when the event asks the game to quit (window closed).
bool handleDesktopEvent(RunContext& c, const SDL_Event& event);

}  // namespace host
