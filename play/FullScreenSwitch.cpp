/*
 * Passes full-screen questions and requests to callbacks the host installed, and host changes back
 * to one listener. With no host installed, offered() and on() answer false and toggle() only logs.
 */
#include "play/FullScreenSwitch.h"

#include <utility>

#include "engine/Log.h"

namespace full_screen {

namespace {
Host& installed() {
    static Host host;
    return host;
}
std::function<void()>& listening() {
    static std::function<void()> listener;
    return listener;
}
Shown panelShows = Shown::NoPanel;
}  // namespace

void installHost(Host host) { installed() = std::move(host); }

// The first test matters: calling an empty std::function throws.
bool offered() { return installed().offered && installed().offered(); }

bool on() { return installed().on && installed().on(); }

void toggle() {
    if (!offered() || !installed().toggle) {
        ENG_LOG("full screen: not offered here");
        return;
    }
    // Logged before the call, while on() still gives the old state. The listener is not called
    // from here; that takes changed().
    ENG_LOG("full screen: asked the host to turn it %s", on() ? "off" : "on");
    installed().toggle();
}

void setListener(std::function<void()> listener) { listening() = std::move(listener); }

void setShown(Shown shown) { panelShows = shown; }

Shown shown() { return panelShows; }

void changed() {
    if (!listening()) return;
    std::function<void()> listener = listening();  // a copy: the listener may replace itself
    listener();
}

}  // namespace full_screen
