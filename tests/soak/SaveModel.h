#pragma once
// Reading what the game left behind: `store dump` output as a map, and the
// --save-log record of saved groups and clock ticks.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace soaktest {

// key -> (type, value)
using SavedState = std::map<std::string, std::pair<std::string, std::string>>;

SavedState parseDump(const std::string& text);

struct SaveGroup {
    long seq = 0, frame = 0, clock = 0;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> sets;  // in order
    bool has(const std::string& key) const;
};

struct Tick {
    long frame = 0, clock = 0;
};

struct SaveLog {
    std::vector<SaveGroup> groups;  // complete lines only: a cut last line never landed
    std::vector<Tick> ticks;
    bool cutLine = false;  // the file ended inside a line
};

SaveLog parseSaveLog(const std::string& text);

// `state` with the groups [0, count) applied in order.
SavedState applied(SavedState state, const std::vector<SaveGroup>& groups, std::size_t count);

// The keys on which two states differ, for messages.
std::string difference(const SavedState& a, const SavedState& b);

}  // namespace soaktest
