// Desktop: real time, fixed 1/60 s logic steps from an accumulator, one
// drawing per pass.
#include <SDL.h>

#include "engine/Director.h"
#include "hosts/DesktopInput.h"
#include "hosts/RunContext.h"
#include "hosts/Signals.h"

namespace host {

namespace {
// After a stall (window dragged, machine busy) the game slows down instead
// of running this many steps at once.
constexpr int kMaxStepsPerPass = 5;
}  // namespace

int runDesktopLoop(RunContext& c) {
    eng::Director& director = eng::Director::instance();
    eng::Renderer* renderer = director.getRenderer();
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    double pending = 0;  // seconds of real time not yet stepped
    const WindowFullScreen fullScreenSwitch(c);
    if (c.options.frames == 0) {
        c.finalScreenshot();  // nothing was drawn: reported as a failure
        return 0;
    }

    for (;;) {
        SDL_Event event;
        bool quit = stopRequested() || director.isEndRequested();
        while (!quit && SDL_PollEvent(&event)) quit = !handleDesktopEvent(c, event);
        if (quit) {
            c.quitRequested = true;
            // The shown frame is gone after the swap: one more is drawn for the picture.
            if (!c.options.screenshot.empty()) {
                c.beforeStep();
                c.step();
                c.finalScreenshot();
                ++c.frame;
            }
            return 0;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        pending += double(now - previous) / frequency;
        previous = now;
        if (pending > kMaxStepsPerPass * kStepSeconds) pending = kMaxStepsPerPass * kStepSeconds;
        if (pending < kStepSeconds) {
            SDL_Delay(Uint32((kStepSeconds - pending) * 1000.0));
            continue;
        }

        bool drew = false, last = false;
        while (pending >= kStepSeconds && !last) {
            pending -= kStepSeconds;
            last = c.isLastFrame();
            // Only the newest step of a pass is drawn: older ones would never be seen.
            const bool draw = pending < kStepSeconds || last;
            director.setRenderer(draw ? renderer : nullptr);
            c.beforeStep();
            c.step();
            drew = drew || (draw && !director.isAnimationStopped());
            if (draw) c.afterStep();
            if (last) c.finalScreenshot();
            ++c.frame;
        }
        director.setRenderer(renderer);
        // In the background nothing is drawn, so there is nothing to show.
        if (drew) c.video.present();
        if (last) return 0;
    }
}

}  // namespace host
