/*
 * Keeps the host's two install callbacks in one function-local static and forwards calls to them;
 * install() asks offered() again first, so an empty Host only logs.
 */
#include "play/InstallOffer.h"

#include <utility>

#include "engine/Log.h"

namespace install_offer {

namespace {
Host& installed() {
    static Host host;
    return host;
}
}  // namespace

void installHost(Host host) { installed() = std::move(host); }

bool offered() { return installed().offered && installed().offered(); }

void install() {
    if (!offered()) {
        ENG_LOG("install offer: nothing to install with");
        return;
    }
    ENG_LOG("install offer: asked the host");
    installed().install();
}

}  // namespace install_offer
