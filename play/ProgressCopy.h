#pragma once
// "Save a copy" and "Load a copy": the whole saved game in one file (the
// format of engine/StoreBackup.h, the same on every host), kept where the host
// keeps files. The desktop writes and reads a file in its data folder; the
// browser offers a download and a file picker, so a copy's text may arrive
// long after it was asked for.

#include <functional>
#include <string>

namespace progress_copy {

struct Host {
    // Keeps `text`; true with the file's name to show the player, false with why.
    std::function<bool(const std::string& text, std::string& name, std::string& why)> save;
    // Fetches a copy and hands its text to deliver(), now or later; false with why when it cannot.
    std::function<bool(std::string& why)> fetch;
};
// Installed by the host before the first scene; an empty Host takes copies nowhere.
void installHost(Host host);

// The saved game as a copy's text, handed to the host.
bool save(std::string& name, std::string& why);
bool fetch(std::string& why);

// What became of a copy that arrived: loaded (the game must read its saved
// keys again), or refused with why and the saved game untouched.
using Receiver = std::function<void(bool loaded, const std::string& why)>;
// The panel that asked; an empty receiver when it goes. Without one, a loaded
// copy starts the home menu afresh.
void setReceiver(Receiver receiver);
// A copy's text arrived: checked whole, then it replaces every saved key at
// once (values out of play's range are clamped when read, as stored ones are).
void deliver(const std::string& text);
// After a load with no one else to do it: the home menu afresh, reading the loaded keys.
void restartHome();

}  // namespace progress_copy
