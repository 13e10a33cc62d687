#include "hosts/RunContext.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "hosts/Replay.h"
#include "hosts/Screenshot.h"

namespace host {

void RunContext::beforeStep() {
    // Whole seconds of game time since the start, so timers that read the
    // clock see the same time in every headless run of the same frames.
    if (pinTime) eng::Clock::instance().pinTime(startTime + std::time_t(frame / 60));
    for (const eng::ScriptEvent& e : player.inputsFor(frame)) {
        if (timings) timings->inputApplied();
        session->apply(e);
    }
    if (autoplay) {
        for (const eng::ScriptEvent& e : autoplay->inputsFor(frame)) {
            if (timings) timings->inputApplied();
            session->apply(e);
        }
        // Once a minute of game time, what the bot has done.
        if (frame > 0 && frame % 3600 == 0) eng::logLine("autoplay", "%s", autoplay->summary(frame).c_str());
    }
    if (demo) demo->beforeStep(frame);
}

void RunContext::step() {
    eng::Director::instance().mainLoop(kStepSeconds);
    if (timings && eng::Director::instance().getRenderer()) timings->frameDrawn();
}

void RunContext::afterStep() {
    if (soak) soak->afterStep(frame);
    if (saveLog) saveLog->afterStep(frame);
    for (const eng::ScriptEvent& e : player.screenshotsFor(frame)) session->apply(e);
}

void RunContext::finalScreenshot() {
    if (options.frameHash && !printFrameHash(eng::Director::instance().getRenderer())) failed = true;
    if (options.screenshot.empty()) return;
    if (!writeScreenshot(eng::Director::instance().getRenderer(), options.screenshot)) failed = true;
}

}  // namespace host
