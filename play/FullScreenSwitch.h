#pragma once
// The settings panel's "Full screen" switch: offered where the host has full
// screen and no other way to reach it in sight (the page's button in a bar
// beside the picture, when a bar has room for it). The host answers and
// toggles; it tells the game when full screen came or went by other means
// (Escape, the browser, F11), so the switch shows the state as it is.

#include <functional>

namespace full_screen {

struct Host {
    // Whether the settings panel shows the switch now (the window may have changed).
    std::function<bool()> offered;
    // Whether the game is in full screen now.
    std::function<bool()> on;
    // The player tapped the switch.
    std::function<void()> toggle;
};
// Installed by the host before the first scene; an empty Host offers nothing.
void installHost(Host host);

bool offered();
bool on();
void toggle();

// The panel showing the switch; an empty one when it goes.
void setListener(std::function<void()> listener);
// What an open settings panel shows, for the host's tests (the page's window.coralnest).
enum class Shown { NoPanel, Hidden, Off, On };
void setShown(Shown shown);
Shown shown();
// The host: full screen, or whether the switch is offered, changed.
void changed();

}  // namespace full_screen
