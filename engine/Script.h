#pragma once
// Timed input scripts (also the format of recorded sessions):
//   <frame> tap X Y | down X Y | move X Y | up X Y     (design units)
//   <frame> key back | deactivate | activate
//   <frame> purchase KIND AMOUNT | screenshot PATH
// '#' starts a comment (to the end of the line); blank lines are ignored.
// Recorded files start with "# key: value" header comments (seed, date,
// version); they are collected from the comment lines before the first event.
// Frames are whole numbers >= 0, points finite decimal numbers, purchase
// values integers; words are separated by spaces or tabs; "\r\n" line ends
// are accepted. The first malformed line stops the parse: ok = false,
// errorLine = its number (from 1), error = "line N: <what is wrong>", and no events.

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

struct ScriptEvent {
    enum class Kind { Tap, Down, Move, Up, KeyBack, Deactivate, Activate, Purchase, Screenshot };
    long frame = 0;
    Kind kind = Kind::Tap;
    Vec2 point;
    int a = 0, b = 0;  // purchase kind and amount
    std::string path;  // screenshot
    int line = 0;      // source line
};

struct ScriptParseResult {
    bool ok = true;
    int errorLine = 0;
    std::string error;                                        // "line N: ..."
    std::vector<ScriptEvent> events;                          // sorted by frame, stable
    std::vector<std::pair<std::string, std::string>> header;  // "# key: value" lines
};

[[nodiscard]] ScriptParseResult parseScript(const std::string& text);
// One event as a script line (without newline).
std::string formatScriptEvent(const ScriptEvent& event);

}  // namespace eng
