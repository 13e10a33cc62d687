#pragma once
// The browser host: the page (web/page) calls main() once the assets are
// loaded and the saved game's folder is mounted; frames then come from the
// browser's animation callback, and the page talks to the game through the
// functions in PageApi.cpp.

#include <SDL.h>

#include <string>

namespace host {
struct RunContext;
}

namespace web {

// Where the page mounts the saved game (IndexedDB) and the preloaded assets.
constexpr const char* kDataDir = "/data";
constexpr const char* kAssetsDir = "/assets";

// ?bench=NAME: a benchmark's hook, run before every logic step (the crowded
// sea keeps the play scene's sea full). The shipped game has none: only the
// benchmark build (tools/build-web.sh --bench) registers them, before main runs.
using BeforeStep = void (*)();
void registerBench(const char* name, BeforeStep hook);
// Runs benchmark `name`'s hook from now on; false when this build has none of that name.
bool startBench(const std::string& name);

// Whether the page has put the art set of that scale (1 or 2) into the file system.
bool artSetPresent(int scale);

// The application's window: only noted here, with the frame size the canvas will have; the
// window and its WebGL context are made at the first frame (see WebLoop.cpp). Always true.
bool deferWindow(const std::string& title, int width, int height);

// The page's worker decodes the art's pictures with the browser's own decoder; the engine asks it
// first (PagePixels.cpp). Installed before the game starts.
void installPagePixels();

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

// The settings panel's "Save a copy" downloads a file, "Load a copy" opens a file picker (PageApi.cpp).
void installPageCopies();
// The home menu's "Install": the page's install prompt, or the Home Screen note (PageApi.cpp).
void installPageInstall();
// The settings panel's "Full screen" where the page has no button in a bar for it (PageApi.cpp).
void installPageFullScreen();

}  // namespace web
