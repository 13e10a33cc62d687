#include "support/TestSupport.h"

#include "engine/Director.h"

namespace testing_support {

void resetEngine() { eng::Director::instance().reset(); }

void stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) eng::Director::instance().mainLoop(dt);
}

}  // namespace testing_support
