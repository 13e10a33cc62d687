#pragma once
// A clean engine with the real assets, a throw-away store, a pinned date, the
// silent audio and a Java side that only records, plus ways to drive the home
// scene by frames and touches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "home/HomeScene.h"
#include "support/TestSupport.h"
#include "toolkit/JavaBackend.h"
#include "toolkit/WHelperAndroid.h"
#include "toolkit/WSprite.h"

namespace home_test {

inline constexpr float kDt = 1.f / 60.f;

struct JavaCall {
    std::string className, method;
};

class RecordingJava : public JavaBackend {
public:
    explicit RecordingJava(std::vector<JavaCall>& calls) : calls_(calls) {}
    void callVoid(const std::string& className, const std::string& method, const std::string&,
                  const std::vector<JavaArg>&) override {
        calls_.push_back({className, method});
    }
    std::string callString(const std::string&, const std::string&, const std::string&,
                           const std::vector<JavaArg>&) override {
        return "";
    }

private:
    std::vector<JavaCall>& calls_;
};

class HomeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::openGameWorld());
        eng::Audio::instance().clearHistory();
        eng::Audio::instance().setBackgroundMusicVolume(1.f);
        eng::Audio::instance().clearHistory();
        WHelperAndroid::getInstance()->setBackend(std::make_unique<RecordingJava>(javaCalls));
        srand48(1);
    }

    void TearDown() override {
        testing_support::resetEngine();
        WHelperAndroid::getInstance()->setBackend(nullptr);
        eng::Clock::instance().unpin();
    }

    // Runs a fresh home scene and lets its first frame pass; returns its layer.
    HomeScene* startHome() {
        eng::Director::instance().runWithScene(HomeScene::scene());
        step(1);
        return runningHome();
    }

    // The home layer of the running scene, or null when another scene runs.
    static HomeScene* runningHome() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* home = dynamic_cast<HomeScene*>(child.get())) return home;
        }
        return nullptr;
    }

    static void step(int frames) { testing_support::stepFrames(frames, kDt); }

    // Steps until the menu buttons are registered (showButton ran); false if it never happens.
    static bool stepUntilButtonsShown(HomeScene* home, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (home->getMenuButtons().front()->isRegisteredTouch()) return true;
            step(1);
        }
        return home->getMenuButtons().front()->isRegisteredTouch();
    }

    // Intro finished and every button fully popped in.
    HomeScene* startHomeReady() {
        HomeScene* home = startHome();
        EXPECT_TRUE(stepUntilButtonsShown(home));
        step(60);
        return home;
    }

    // The centre of a node's picture on the screen.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    }

    static void tapAt(eng::Vec2 point) {
        eng::Director::instance().touchBegan(0, point);
        eng::Director::instance().touchEnded(0, point);
    }
    static void tap(const eng::Node* node) { tapAt(centreOf(node)); }

    static int countHistory(const std::string& entry) {
        int n = 0;
        for (const auto& line : eng::Audio::instance().history()) n += line == entry;
        return n;
    }

    std::vector<JavaCall> javaCalls;
};

}  // namespace home_test
