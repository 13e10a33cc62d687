#include "support/TestSupport.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace testing_support {

void resetEngine() { eng::Director::instance().reset(); }

void stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) eng::Director::instance().mainLoop(dt);
}

LogCapture::LogCapture() {
    eng::setLogToStderr(false);
    eng::setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    eng::setLogSink(nullptr);
    eng::setLogToStderr(true);
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace testing_support
