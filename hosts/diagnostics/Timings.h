#pragma once
// --timings: how long the game takes to show its screens, and its peak memory,
// printed to stdout at the end (bench/startup_bench.cpp and BENCHMARKS.md
// read them):
//   timing: first-home-frame-ms <ms from the start of main to the end of the first home frame>
//   timing: home-to-play-ms <ms from the last input on the home menu to the end of the first play frame>
//   timing: peak-rss-mb <largest resident size of the process>
//   timing: texture-peak-mb <most bytes of pictures the renderer held uploaded at once>
//   timing: art-set <1 or 2: the set of the art drawn at the end>
// A line is left out when its screen was never shown.

#include <chrono>

namespace host {

class Timings {
public:
    using Clock = std::chrono::steady_clock;
    // The moment main() began.
    static void markProcessStart();

    // When input is applied and after each frame was drawn.
    void inputApplied();
    void frameDrawn();
    void print() const;

private:
    Clock::time_point lastInput_{};
    bool sawInput_ = false;
    bool homeSeen_ = false, playSeen_ = false;
    double firstHomeMs_ = -1, homeToPlayMs_ = -1;
    double texturePeakMb_ = -1;
    bool lastInputOnHome_ = false;
};

}  // namespace host
