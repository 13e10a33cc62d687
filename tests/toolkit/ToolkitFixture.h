#pragma once
// Shared set-up for the toolkit tests: a clean engine, the fixture sheet
// (tests/fixtures/toolkit: "digit (%d).png" frames 8 + d points wide, the
// short form's 12-15 d - 8,
// "button-a.png" 60 x 30, "button-b.png" 80 x 40, the loose file "loose.png"
// 20 x 10), a running scene and touch helpers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "support/TestSupport.h"

namespace toolkit_test {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

// Width of the fixture's digit frame `index`.
inline float digitWidth(int index) { return index < 12 ? 8.f + float(index) : float(index) - 8.f; }

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        eng::FileUtils::instance().setSearchPaths({CORALNEST_FIXTURES_DIR "/toolkit"});
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("digits.plist"));
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene.get());
        testing_support::stepFrames(1);
        ASSERT_EQ(eng::Director::instance().getRunningScene(), scene.get());
    }
    void TearDown() override {
        scene.reset();
        testing_support::resetEngine();
    }

    static void down(eng::Vec2 p, int id = 1) { eng::Director::instance().touchBegan(id, p); }
    static void move(eng::Vec2 p, int id = 1) { eng::Director::instance().touchMoved(id, p); }
    static void up(eng::Vec2 p, int id = 1) { eng::Director::instance().touchEnded(id, p); }
    static void cancel(eng::Vec2 p, int id = 1) { eng::Director::instance().touchCancelled(id, p); }
    static void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }
    static void frames(int n, float dt = 1.f / 60.f) { testing_support::stepFrames(n, dt); }

    // A listener under everything that counts the touches nobody swallowed.
    int* addCatcher() {
        auto* listener = eng::TouchListener::create();
        int* seen = &caught;
        listener->onTouchBegan = [seen](eng::Touch*, eng::Event*) {
            ++*seen;
            return true;
        };
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
        return seen;
    }

    eng::RefPtr<eng::Scene> scene;
    int caught = 0;
};

}  // namespace toolkit_test
