// What the page calls: its visibility, the back gesture, the art set it has
// fetched, the saved game as text for tests and tools
// (window.coralnest.storeDump()), and the settings panel's copies of the
// progress (a download and a file picker), its "Install" and its "Full screen".
#include <emscripten.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "engine/ContentScale.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "hosts/Game.h"
#include "hosts/Paths.h"
#include "hosts/RunContext.h"
#include "hosts/StoreCommand.h"
#include "play/FullScreenSwitch.h"
#include "play/InstallOffer.h"
#include "play/ProgressCopy.h"
#include "web/host/DeferredAudio.h"
#include "web/host/WebHost.h"

using Kind = eng::ScriptEvent::Kind;

namespace {

// The copy's bytes exactly, as a download of one file.
EM_JS(int, pageDownloadCopy, (const char* bytes, int length, const char* name), {
    if (!Module.onSaveCopy) return 0;
    Module.onSaveCopy(Module.HEAPU8.slice(bytes, bytes + length), UTF8ToString(name));
    return 1;
});

// A file picker; the page hands the chosen file to coralnest_load_copy.
EM_JS(int, pagePickCopy, (), {
    if (!Module.onLoadCopy) return 0;
    Module.onLoadCopy();
    return 1;
});

// The page says whether it can install the game now (a kept install prompt,
// or Safari on iOS outside the Home Screen) and answers the tap itself.
EM_JS(int, pageInstallOffered, (), { return Module.installOffered && Module.installOffered() ? 1 : 0; });
EM_JS(void, pageInstall, (), {
    if (Module.onInstall) Module.onInstall();
});

// The page offers the switch where it has full screen and no button in a bar
// for it; it enters and leaves full screen itself (the tap's activation is
// still fresh when the game's frame handles it) and says when it changed.
EM_JS(int, pageFullScreenOffered, (),
      { return Module.fullscreenSwitchOffered && Module.fullscreenSwitchOffered() ? 1 : 0; });
EM_JS(int, pageFullScreenOn, (), { return Module.fullscreenOn && Module.fullscreenOn() ? 1 : 0; });
EM_JS(void, pageToggleFullScreen, (), {
    if (Module.onToggleFullscreen) Module.onToggleFullscreen();
});

constexpr const char* kCopyName = "coralnest-copy.txt";
std::string arrivingCopy;

}  // namespace

namespace web {

void installPageCopies() {
    progress_copy::Host copies;
    copies.save = [](const std::string& text, std::string& name, std::string& why) {
        if (!pageDownloadCopy(text.data(), int(text.size()), kCopyName)) {
            why = "this page cannot download files";
            return false;
        }
        name = kCopyName;
        return true;
    };
    copies.fetch = [](std::string& why) {
        if (pagePickCopy()) return true;
        why = "this page cannot open files";
        return false;
    };
    progress_copy::installHost(std::move(copies));
}

void installPageInstall() {
    install_offer::Host offer;
    offer.offered = [] { return pageInstallOffered() != 0; };
    offer.install = [] { pageInstall(); };
    install_offer::installHost(std::move(offer));
}

void installPageFullScreen() {
    full_screen::Host host;
    host.offered = [] { return pageFullScreenOffered() != 0; };
    host.on = [] { return pageFullScreenOn() != 0; };
    host.toggle = [] { pageToggleFullScreen(); };
    full_screen::installHost(std::move(host));
}

}  // namespace web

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

// Full screen came or went (the switch, Escape, the browser), or the window
// changed whether the settings panel offers the switch.
EMSCRIPTEN_KEEPALIVE void coralnest_fullscreen_changed() { full_screen::changed(); }

// What the open settings panel shows (for tests): 0 no panel, 1 no switch, 2 "off", 3 "on".
EMSCRIPTEN_KEEPALIVE int coralnest_fullscreen_switch() { return int(full_screen::shown()); }

// The page writes the picked file's bytes here (`size` of them), then calls coralnest_load_copy.
EMSCRIPTEN_KEEPALIVE char* coralnest_copy_buffer(int size) {
    arrivingCopy.assign(std::size_t(size < 0 ? 0 : size), '\0');
    return arrivingCopy.data();
}

// The picked file arrived: checked whole and loaded (or refused, the save
// untouched), with the settings panel's note; the store's observer then has
// the page copy the new save to IndexedDB.
EMSCRIPTEN_KEEPALIVE void coralnest_load_copy() {
    const std::string text = std::move(arrivingCopy);
    arrivingCopy.clear();
    progress_copy::deliver(text);
}

// Exactly the text of "coralnest store dump"; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* coralnest_store_dump() {
    static std::string text;
    text = host::formatStoreDump(eng::Store::instance().dump());
    return text.c_str();
}

// The page has put another art set into the file system (the screen asked for it): the game
// takes it when the drawable still asks for it.
EMSCRIPTEN_KEEPALIVE void coralnest_art_ready(int scale) {
    eng::ContentScale& contentScale = eng::ContentScale::instance();
    if (!web::artSetPresent(scale)) {
        eng::logLine("host", "the %dx art set is not in the file system", scale);
        return;
    }
    contentScale.setReady(scale, true);
    contentScale.refresh();
}

}  // extern "C"

namespace web {

bool artSetPresent(int scale) {
    // The font is in every art set and in nothing else.
    const std::string folder = scale == 1 ? std::string(kAssetsDir) : host::scaledAssetsDirFor(kAssetsDir);
    struct stat st {};
    return ::stat((folder + "/font-normal.fnt").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace web
