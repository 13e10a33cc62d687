// What the page calls: its visibility, the back gesture, and the saved game
// as text for tests and tools (window.coralnest.storeDump()).
#include <emscripten.h>

#include <string>

#include "engine/Director.h"
#include "engine/Store.h"
#include "hosts/RunContext.h"
#include "hosts/StoreCommand.h"
#include "play/GameScene.h"
#include "web/host/WebHost.h"

using Kind = eng::ScriptEvent::Kind;

extern "C" {

// Hidden tab, page hide: the game goes to the background (and saves) before
// the page copies the saved game to IndexedDB.
EMSCRIPTEN_KEEPALIVE void coralnest_page_hidden() {
    host::RunContext* c = web::runningGame();
    if (c && !c->session->inBackground()) c->session->apply(c->frame, Kind::Deactivate);
}

EMSCRIPTEN_KEEPALIVE void coralnest_page_shown() {
    host::RunContext* c = web::runningGame();
    if (c && c->session->inBackground()) c->session->apply(c->frame, Kind::Activate);
}

// The browser's back gesture. Returns 1 when the game used it (in play it
// pauses, resumes and closes boxes), 0 when the page should go back itself.
EMSCRIPTEN_KEEPALIVE int coralnest_back() {
    host::RunContext* c = web::runningGame();
    if (!c || c->session->inBackground()) return 0;
    if (!dynamic_cast<GameScene*>(eng::Director::instance().getRunningScene())) return 0;
    c->session->apply(c->frame, Kind::KeyBack);
    return 1;
}

// Exactly the text of "coralnest store dump"; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* coralnest_store_dump() {
    static std::string text;
    text = host::formatStoreDump(eng::Store::instance().dump());
    return text.c_str();
}

}  // extern "C"
