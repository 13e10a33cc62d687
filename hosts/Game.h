#pragma once
// One run of the game from a parsed command line: set-up in a fixed order,
// the frame loop of the chosen mode, and an orderly shutdown.

#include "hosts/Options.h"

namespace host {

struct RunContext;

// Returns the process exit status.
int runGame(Options options);

// The two halves of runGame around the frame loop, for a host whose frames
// are driven from outside (the browser's animation callback). startGame
// returns kGameStarted when frames may run, else the exit status; c must
// outlive the frames.
constexpr int kGameStarted = -1;
int startGame(RunContext& c, Options options);
int finishGame(RunContext& c, int loopStatus);

// Exit status of a quit whose save did not reach the file.
constexpr int kProgressNotSaved = 4;
// After a save the player is owed (quitting, the page hidden): when progress
// is only in memory, one log line "progress since HH:MM could not be saved:
// <reason>" and true.
bool reportUnsavedProgress();

}  // namespace host
