// What the page calls: its visibility, the back gesture, and the saved game
// as text for tests and tools (window.coralnest.storeDump()).
#include <emscripten.h>

#include <string>

#include "engine/Store.h"
#include "hosts/Game.h"
#include "hosts/RunContext.h"
#include "hosts/StoreCommand.h"
#include "web/host/DeferredAudio.h"
#include "web/host/WebHost.h"

using Kind = eng::ScriptEvent::Kind;

extern "C" {

// Hidden tab, page hide: the game goes to the background (and saves) before
// the page copies the saved game to IndexedDB.
EMSCRIPTEN_KEEPALIVE void coralnest_page_hidden() {
    host::RunContext* c = web::runningGame();
    if (!c || c->session->inBackground()) return;
    c->session->apply(c->frame, Kind::Deactivate);
    host::reportUnsavedProgress();
}

EMSCRIPTEN_KEEPALIVE void coralnest_page_shown() {
    host::RunContext* c = web::runningGame();
    if (c && c->session->inBackground()) c->session->apply(c->frame, Kind::Activate);
}

// Another tab of the site takes the game over: this one goes to the background
// (and saves) and its frames stop for good; the page copies the save to
// IndexedDB and never touches the store again.
EMSCRIPTEN_KEEPALIVE void coralnest_yield() {
    coralnest_page_hidden();
    emscripten_pause_main_loop();
}

// The browser's back gesture is the game's back key (in play: pause, resume,
// close a box; on the home menu: close a box, or ask whether to quit). Returns
// 0 when there is no game to take it (not started, ended, in the background):
// then the page goes back itself.
EMSCRIPTEN_KEEPALIVE int coralnest_back() {
    host::RunContext* c = web::runningGame();
    if (!c || web::gameEnded() || c->session->inBackground()) return 0;
    c->session->apply(c->frame, Kind::KeyBack);
    return 1;
}

// The player's first touch, click or key: sound may start now (called from
// inside the gesture, where the browser allows it). 0 when there is no sound
// to start yet (the game has not started, or plays muted).
EMSCRIPTEN_KEEPALIVE int coralnest_first_gesture() {
    web::DeferredAudio* audio = web::deferredAudio();
    if (!audio) return 0;
    audio->start();
    return 1;
}

// Exactly the text of "coralnest store dump"; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* coralnest_store_dump() {
    static std::string text;
    text = host::formatStoreDump(eng::Store::instance().dump());
    return text.c_str();
}

}  // extern "C"
