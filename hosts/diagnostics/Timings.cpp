/*
 * Collects startup and memory figures during a run and prints the ones it has. Inputs leave a time
 * and a screen behind; the first play frame measures back to them. Negative fields mean "not
 * measured", and print() skips those.
 */
#include "hosts/diagnostics/Timings.h"

#include <sys/resource.h>

#include <cstdio>

#include "app/RunningScene.h"
#include "engine/ContentScale.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace host {

namespace {

Timings::Clock::time_point& processStart() {
    // Set by the first call and fixed from then on, so markProcessStart() has to run before any
    // frame is drawn, or the home time would start at that frame.
    static Timings::Clock::time_point start = Timings::Clock::now();
    return start;
}

double msSince(Timings::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Timings::Clock::now() - t).count();
}

// Which of the game's scenes runs: 1 home, 2 play, 0 another.
int runningScreen() {
    if (runningPlayScene()) return 2;
    if (runningHomeScene()) return 1;
    return 0;
}

}  // namespace

void Timings::markProcessStart() { (void)processStart(); }

void Timings::inputApplied() {
    lastInput_ = Clock::now();
    sawInput_ = true;
    lastInputOnHome_ = runningScreen() == 1;
}

void Timings::frameDrawn() {
    if (const eng::Renderer* renderer = eng::Director::instance().getRenderer())
        texturePeakMb_ = double(renderer->textureMemory().peakBytes) / (1024.0 * 1024.0);
    const int screen = runningScreen();
    if (screen == 1 && !homeSeen_) {
        homeSeen_ = true;
        firstHomeMs_ = msSince(processStart());
    } else if (screen == 2 && !playSeen_) {
        // Set even when the last input was not on the home screen, so a later play frame is never
        // timed instead.
        playSeen_ = true;
        if (sawInput_ && lastInputOnHome_) homeToPlayMs_ = msSince(lastInput_);
    }
}

void Timings::print() const {
    if (firstHomeMs_ >= 0) std::printf("timing: first-home-frame-ms %.1f\n", firstHomeMs_);
    if (homeToPlayMs_ >= 0) std::printf("timing: home-to-play-ms %.1f\n", homeToPlayMs_);
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        std::printf("timing: peak-rss-mb %.1f\n", double(usage.ru_maxrss) / 1024.0);
    // On Linux ru_maxrss above is in kilobytes: 204800 prints as 200.0.
    if (texturePeakMb_ >= 0) std::printf("timing: texture-peak-mb %.1f\n", texturePeakMb_);
    std::printf("timing: art-set %d\n", eng::ContentScale::instance().current());
    std::fflush(stdout);
}

}  // namespace host
