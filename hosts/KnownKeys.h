#pragma once
// Whether a key name is one the game writes: the plain keys of the saved
// game and the numbered ones (cannons, support items, diary days, free-box
// days). A salvage carries only these into a fresh store.

#include <string>

namespace host {

bool isKnownKeyName(const std::string& key);

}  // namespace host
