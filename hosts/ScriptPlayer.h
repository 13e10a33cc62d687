#pragma once
// --script: hands out the parsed events frame by frame.

#include <string>
#include <vector>

#include "engine/Script.h"

namespace host {

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(std::vector<eng::ScriptEvent> events) : events_(std::move(events)) {}

    // Events for `frame` that act before its step (input), in file order.
    std::vector<eng::ScriptEvent> inputsFor(long frame);
    // Screenshot events for `frame`, taken after it was drawn.
    std::vector<eng::ScriptEvent> screenshotsFor(long frame);
    // Events at or after `frame` (not played when the run ends first).
    std::size_t remainingFrom(long frame) const;
    bool empty() const { return events_.empty(); }
    long lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

private:
    std::vector<eng::ScriptEvent> take(long frame, bool screenshots);
    std::vector<eng::ScriptEvent> events_;
    std::size_t nextInput_ = 0, nextShot_ = 0;
};

}  // namespace host
