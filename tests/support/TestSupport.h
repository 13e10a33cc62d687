#pragma once
// Helpers shared by the test programs.

#include <string>
#include <vector>

namespace testing_support {

// A clean engine: no scene, empty caches and release pool.
void resetEngine();
// A clean engine as the game sees it: the real assets on the search path, a
// fresh in-memory store, the clock pinned to 5 January 2016 (time 1452000000)
// and the silent audio. False when the store cannot be opened.
bool openGameWorld();
// Runs the frame loop `frames` times with a fixed step.
void stepFrames(int frames, float dt = 1.f / 60.f);

// Collects the engine's log lines ("tag: message") while it lives, and keeps
// them off stderr; afterwards lines go to stderr again, with no sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    // Whether some line contains `text`.
    bool contains(const std::string& text) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace testing_support
