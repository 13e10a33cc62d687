#pragma once
// --replay: a recording played back so that the run ends in the state the
// recorded one ended in. A recording (--record) is a script whose header says
// what else the run depended on: the seed, the calendar date, the clock at the
// start, the first scene, the store mode, the build's version and a digest of
// the saved game it started from; its last line says how many frames it ran.

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/Script.h"
#include "hosts/Options.h"

namespace eng {
class Renderer;
}

namespace host {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// The header lines --record writes beyond the seed, date, version and start.
HeaderLines extraRecordHeader(const Options& options, std::time_t startClock);
// Digest of every saved key of the open store ("<keys> keys <hash>").
std::string savedStateDigest();

// Reads and checks a recording for --replay and takes over its seed, date,
// start scene, store mode, clock and frame count (a --frames given on the
// command line still wins). False with the reason for anything unusable,
// before anything runs.
[[nodiscard]] bool loadReplay(const std::string& path, Options& options, eng::ScriptParseResult& script,
                              std::string& error);
// The store just opened for a replay must hold the saved game the recording
// started from; false with the reason otherwise.
[[nodiscard]] bool checkReplayStore(const Options& options, std::string& error);

// --frame-hash: prints "frame-hash: <16 hex digits>" of the last frame's
// pixels (and its size) to stdout; false when there is no frame to read.
[[nodiscard]] bool printFrameHash(eng::Renderer* renderer);

}  // namespace host
