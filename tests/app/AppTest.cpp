/*
 * Drives the application object and its start hook through seeding, launch, background and
 * foreground, and calls to and from the Java side. The director, store, clock and Java bridge are
 * process-wide singletons, so the fixture puts them in a known state before each test and undoes
 * it afterwards. Frames advance when a test steps them, and effects are then read back from the
 * director, the store, a captured log or a recording scene.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/StartHook.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "support/TestSupport.h"
#include "toolkit/DesktopJavaBackend.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/WHelperAndroid.h"
#include "toolkit/WJavaReceiver.h"

namespace {

// Collects log lines for as long as it lives. The sink holds this object's address, so a copied or
// moved capture would leave the sink writing into the first one; keep it as a local in the test.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }
    // Counts lines that contain the text, not occurrences: a line holding it twice adds one.
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

// A scene that is also a Java receiver. It writes each call as text into one list, so a test can
// check arguments and order together.
class ReceiverScene : public eng::Scene, public WJavaReceiver {
public:
    static ReceiverScene* create() { return eng::makePooled<ReceiverScene>(); }
    void keyOnSMSResult(int kind, int amount) override {
        calls.push_back("purchase " + std::to_string(kind) + " " + std::to_string(amount));
    }
    void onDeactive() override { calls.push_back("deactive"); }
    void onActive() override { calls.push_back("active"); }
    std::vector<std::string> calls;
};

class AppTest : public ::testing::Test {
protected:
    // An application left from an earlier start goes first, before the world is opened anew. With
    // no view and no factory, a test that wants a window has to ask for one; the drain keeps
    // queued Java calls of an earlier test out of this one.
    void SetUp() override {
        releaseStartedApplication();
        ASSERT_TRUE(testing_support::openGameWorld());
        eng::Director::instance().setHasView(false);
        eng::Director::instance().setViewFactory(nullptr);
        java_inbound::drain();
    }
    // The application is released while the engine is still up, and the store is closed last. A
    // view factory set by a test may capture that test's locals, so it must not stay behind.
    void TearDown() override {
        releaseStartedApplication();
        WHelperAndroid::getInstance()->setBackend(nullptr);
        java_inbound::drain();
        eng::Director::instance().setViewFactory(nullptr);
        eng::Director::instance().setHasView(false);
        testing_support::resetEngine();
        eng::Clock::instance().unpin();
        eng::Store::instance().close();
    }
};

// Takes draws from the process-wide lrand48 sequence and so moves it on. Draw right after building
// the application whose seed is under test, before anything else uses the sequence.
std::vector<long> firstDraws(int n) {
    std::vector<long> out;
    for (int i = 0; i < n; ++i) out.push_back(lrand48());
    return out;
}

TEST_F(AppTest, ConstructorSeedsAndSetsTheDesignSize) {
    StartOptions seeded;
    seeded.hasSeed = true;
    seeded.seed = 4242;
    std::vector<long> a, b;
    {
        GameApplication app(seeded);
        EXPECT_EQ(app.seed(), 4242);
        a = firstDraws(5);
    }
    {
        GameApplication app(seeded);
        b = firstDraws(5);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(WIDTH, 800.f);
    EXPECT_EQ(HEIGHT, 480.f);

    // Without a seed, the clock's whole seconds: two starts in one second draw alike.
    std::vector<long> c, d;
    {
        // The pinned clock stands at 1452000000 s, so the default seed is a known number and both
        // unseeded starts get the same one.
        GameApplication app;
        EXPECT_EQ(app.seed(), 1452000000);
        c = firstDraws(5);
    }
    {
        GameApplication app;
        d = firstDraws(5);
    }
    EXPECT_EQ(c, d);
    // Guards against a constructor that ignores the given seed: 4242 and the clock's seconds must
    // lead to different draws.
    EXPECT_NE(a, c);
}

TEST_F(AppTest, ContextHasAStencil) {
    GameApplication app;
    const eng::ContextAttributes attrs = app.initGLContextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

TEST_F(AppTest, LaunchMakesTheWindowWhenThereIsNone) {
    std::vector<std::string> asked;
    eng::Director& director = eng::Director::instance();
    // Stands in for the platform's window maker. It records title and size, and returning true
    // reports that a view was made.
    director.setViewFactory([&](const std::string& title, int w, int h) {
        asked.push_back(title + " " + std::to_string(w) + "x" + std::to_string(h));
        return true;
    });
    // Values unlike the expected ones, so the checks below pass just when launching sets them
    // itself.
    director.setDesignResolution(100.f, 100.f);
    director.setAnimationInterval(1.0);
    {
        GameApplication app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(asked, std::vector<std::string>{"Coralnest 1280x768"});
        EXPECT_EQ(director.getWinSize(), eng::Size(800.f, 480.f));
        EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
        testing_support::stepFrames(1);
        EXPECT_NE(director.getRunningScene(), nullptr);
    }
    // A view that already exists (the platform made it) is kept.
    testing_support::resetEngine();
    asked.clear();
    // The factory is still installed, so an empty list proves that launching saw the existing view
    // and did not call it.
    director.setHasView(true);
    GameApplication again;
    EXPECT_TRUE(again.applicationDidFinishLaunching());
    EXPECT_TRUE(asked.empty());
}

// The fixture leaves neither a view nor a factory, so launching cannot get a window, yet it must
// succeed and reach a running scene.
TEST_F(AppTest, LaunchWithoutAnyWindowStillRuns) {
    LogCapture log;
    GameApplication app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    testing_support::stepFrames(1);
    EXPECT_NE(eng::Director::instance().getRunningScene(), nullptr);
}

TEST_F(AppTest, BackgroundStopsTheFrameLoopAndNothingElse) {
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    testing_support::stepFrames(2);
    eng::Director& director = eng::Director::instance();
    eng::Scene* running = director.getRunningScene();
    // Snapshots to compare with later. The store check compares the number of entries, so it
    // catches a key added on the way to the background, not a changed value.
    const uint64_t frames = director.getTotalFrames();
    const auto storeBefore = eng::Store::instance().dump().size();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director.isAnimationStopped());
    testing_support::stepFrames(5);
    EXPECT_EQ(director.getTotalFrames(), frames);
    EXPECT_EQ(eng::Store::instance().dump().size(), storeBefore);
    app.applicationWillEnterForeground();
    EXPECT_FALSE(director.isAnimationStopped());
    testing_support::stepFrames(1);
    // Exactly one more frame: the five steps asked for while stopped are dropped, not caught up on
    // return.
    EXPECT_EQ(director.getTotalFrames(), frames + 1);
    EXPECT_EQ(director.getRunningScene(), running);
}

// The hook keeps ownership, so the returned pointer is borrowed and good until the next start or
// release. The first application is therefore not touched after the second start.
TEST_F(AppTest, StartHookLogsOnceAndOwnsTheApplication) {
    LogCapture log;
    StartOptions options;
    options.hasSeed = true;
    options.seed = 7;
    eng::Application* app = startHook(options);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(eng::Application::getInstance(), app);
    EXPECT_EQ(log.count("main: "), 1);
    EXPECT_EQ(static_cast<GameApplication*>(app)->seed(), 7);
    auto* desktop = dynamic_cast<DesktopJavaBackend*>(&WHelperAndroid::getInstance()->backend());
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->isSandboxStore());

    options.sandboxStore = true;
    eng::Application* second = startHook(options);
    EXPECT_EQ(eng::Application::getInstance(), second);
    // Fetched again because a start may install a new backend; the earlier pointer must not be
    // reused.
    desktop = dynamic_cast<DesktopJavaBackend*>(&WHelperAndroid::getInstance()->backend());
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(desktop->isSandboxStore());
}

TEST_F(AppTest, PlatformCallsReachTheRunningScene) {
    ReceiverScene* scene = ReceiverScene::create();
    eng::Director::instance().runWithScene(scene);
    testing_support::stepFrames(1);
    // No frame is stepped between these calls and the check, so they have to reach the scene
    // directly and in order.
    platformDeactivate();
    platformPurchaseResult(0, 300);
    platformActivate();
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"deactive", "purchase 0 300", "active"}));
}

TEST_F(AppTest, SandboxTopUpOnTheHomeSceneCreditsTheStore) {
    StartOptions options;
    options.sandboxStore = true;
    eng::Application* app = startHook(options);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    testing_support::stepFrames(1);
    WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "showTopUp", 0, 2);
    WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "showTopUp", 1, 3);
    testing_support::stepFrames(2);
    // 500 and 10 are a fresh store's defaults, 800 and 75 the amounts the two requests bring. The
    // fallback of -1 would show that a balance was never written.
    EXPECT_EQ(eng::Store::instance().getIntegerForKey("key-money", -1), 500 + 800);
    EXPECT_EQ(eng::Store::instance().getIntegerForKey("key-coin", -1), 10 + 75);
}

TEST_F(AppTest, WithoutTheSandboxNothingIsCredited) {
    eng::Application* app = startHook(StartOptions{});
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    testing_support::stepFrames(1);
    WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "showTopUp", 0, 3);
    testing_support::stepFrames(3);
    // The fallback comes back because the key was never stored; even the default of 500 has not
    // been written.
    EXPECT_EQ(eng::Store::instance().getIntegerForKey("key-money", -1), -1);
}

}  // namespace
