#pragma once
// Ctrl-C and SIGTERM end the run cleanly (game saved, store closed, screenshot written)
// instead of killing it mid-frame.

namespace host {

void installStopSignals();
bool stopRequested();

}  // namespace host
