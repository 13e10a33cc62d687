/*
 * Puts the engine's shared objects into a known state for a test, steps their frames and listens
 * to their log. openGameWorld starts from resetEngine, while LogCapture holds the log output from
 * its constructor to its destructor.
 */
#include "support/TestSupport.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace testing_support {

void resetEngine() { eng::Director::instance().reset(); }

bool openGameWorld() {
    resetEngine();
    eng::FileUtils::instance().setSearchPaths({CORALNEST_ASSETS_DIR});
    // Closes a store left open by an earlier test, so the next open starts an empty database.
    eng::Store::instance().close();
    if (!eng::Store::instance().open(":memory:")) return false;
    eng::Clock::instance().unpin();
    eng::Clock::instance().pinDate({5, 1, 2016});
    eng::Clock::instance().pinTime(1452000000);
    eng::Audio::instance().setBackend(nullptr);
    return true;
}

void stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) eng::Director::instance().mainLoop(dt);
}

LogCapture::LogCapture() {
    eng::setLogToStderr(false);
    // The sink holds this, so the destructor has to clear it.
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
