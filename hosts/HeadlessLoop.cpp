// Headless: fixed 1/60 s steps as fast as the machine goes.
#include "engine/Director.h"
#include "hosts/RunContext.h"
#include "hosts/Signals.h"

namespace host {

int runHeadlessLoop(RunContext& c) {
    if (c.options.frames == 0) {
        c.finalScreenshot();  // nothing was drawn: reported as a failure
        return 0;
    }
    for (;;) {
        c.beforeStep();
        c.step();
        c.afterStep();
        c.quitRequested = stopRequested() || eng::Director::instance().isEndRequested();
        const bool last = c.isLastFrame() || c.quitRequested;
        // The renderer reads the back buffer, so the picture is taken before the swap.
        if (last) c.finalScreenshot();
        if (c.video.isOpen()) {
            c.video.present();
            c.video.discardEvents();
        }
        ++c.frame;
        if (last) return 0;
    }
}

}  // namespace host
