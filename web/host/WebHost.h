#pragma once
// The browser host: the page (web/page) calls main() once the assets are
// loaded and the saved game's folder is mounted; frames then come from the
// browser's animation callback, and the page talks to the game through the
// functions in PageApi.cpp.

#include <SDL.h>

namespace host {
struct RunContext;
}

namespace web {

// Where the page mounts the saved game (IndexedDB) and the preloaded assets.
constexpr const char* kDataDir = "/data";
constexpr const char* kAssetsDir = "/assets";

// ?bench=crowded-sea: the play scene's sea is kept crowded before every step
// (bench/Crowd.h), to measure the frame rate of the benchmarks' crowded sea.
void keepSeaCrowded(bool crowded);

// Hands the running game to the page functions and starts the frames; returns
// at once (the browser calls back for every frame from then on).
void runFrames(host::RunContext& c);

// True once the game has ended (its quit box): the frames have stopped.
bool gameEnded();

// The running game, for the page functions; null before runFrames.
host::RunContext* runningGame();

// Browser events: the finger (mouse or touch), Escape / Backspace as the back
// key and resizes of the canvas. The page's visibility comes through PageApi.
void handleBrowserEvent(host::RunContext& c, const SDL_Event& event);

// Tells the page, which copies the saved game to IndexedDB soon after.
void storeChanged();

}  // namespace web
