#pragma once
// One run of the game from a parsed command line: set-up in a fixed order,
// the frame loop of the chosen mode, and an orderly shutdown.

#include "hosts/Options.h"

namespace host {

// Returns the process exit status.
int runGame(Options options);

}  // namespace host
