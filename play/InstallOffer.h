#pragma once
// The home menu's "Install" button: offered only where the host can put the
// game on the device (the browser's install prompt, or on an iPhone the note
// on adding it to the Home Screen). The host answers; the game only asks.

#include <functional>

namespace install_offer {

struct Host {
    // Whether installing is offered now (the browser may offer it late, or stop after an install).
    std::function<bool()> offered;
    // The player tapped "Install".
    std::function<void()> install;
};
// Installed by the host before the first scene; an empty Host offers nothing.
void installHost(Host host);

bool offered();
void install();

}  // namespace install_offer
