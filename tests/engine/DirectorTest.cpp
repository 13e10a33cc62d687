// Director: the frame loop, scene replacement, window to design conversion,
// reset and the view factory.
#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Scheduler.h"

using namespace eng;
using core_test::CoreTest;

namespace {

// Writes its own life-cycle calls into a log owned by the test, as "<name> <phase>" lines. The
// base class's work runs first in each override, so a line appears once that phase is done. The
// log pointer is used without a null check, so create must be given a real vector.
class LifeScene : public Scene {
public:
    static LifeScene* create(std::vector<std::string>* log, std::string name, bool* destroyed = nullptr) {
        auto* s = makePooled<LifeScene>();
        s->log = log;
        s->name = std::move(name);
        s->destroyed = destroyed;
        return s;
    }
    // The flag belongs to the caller and must still exist when the scene dies. The tests pass
    // local variables here, and expect those scenes to be gone before they return.
    ~LifeScene() override {
        if (destroyed) *destroyed = true;
    }
    void onEnter() override {
        Scene::onEnter();
        log->push_back(name + " enter");
    }
    void onExit() override {
        Scene::onExit();
        log->push_back(name + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log->push_back(name + " cleanup");
    }
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool* destroyed = nullptr;
};

// Derives from the plain gtest fixture and not from CoreTest, so no scene is running when a test
// begins; each test starts its own if it needs one.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetEngine(); }
    void TearDown() override {
        // The Director is one instance shared by the tests, and the conversion test leaves it at
        // 333 x 777. Without this line a later test would start with that window size.
        Director::instance().setFrameSize(800, 480);
        testing_support::resetEngine();
    }
    Director& d = Director::instance();
    std::vector<std::string> log;  // outlives the scenes, which log again at tear-down
};

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheStartOfTheNextFrame) {
    bool oldGone = false;
    d.runWithScene(LifeScene::create(&log, "old", &oldGone));
    EXPECT_EQ(log, std::vector<std::string>{"old enter"});
    d.mainLoop(1.f / 60);
    LifeScene* next = LifeScene::create(&log, "new");
    int updatesOfNew = 0;
    // The timer is set while the scene is still off stage. A count of exactly 1 after the next
    // frame therefore shows both that it did not fire while waiting and that it did fire on
    // arrival.
    next->schedule([&](float) { ++updatesOfNew; }, "u");
    d.replaceScene(next);
    EXPECT_NE(d.getRunningScene(), next) << "nothing changes before the next frame";
    EXPECT_FALSE(oldGone);
    d.mainLoop(1.f / 60);
    EXPECT_EQ(d.getRunningScene(), next);
    // The old scene has left and been cleaned up before the new one enters, so the two are not on
    // stage together.
    EXPECT_EQ(log, (std::vector<std::string>{"old enter", "old exit", "old cleanup", "new enter"}));
    EXPECT_TRUE(oldGone) << "the replaced scene is released";
    EXPECT_EQ(updatesOfNew, 1) << "the new scene's timers run in the frame it arrives";
}

TEST_F(DirectorTest, LastReplacementBeforeAFrameWins) {
    d.runWithScene(LifeScene::create(&log, "a"));
    bool skippedGone = false;
    // This scene is pushed out by the next call before a frame could start it. It logs no enter,
    // exit or cleanup, yet it must still be freed.
    d.replaceScene(LifeScene::create(&log, "skipped", &skippedGone));
    d.replaceScene(LifeScene::create(&log, "b"));
    d.mainLoop(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "a cleanup", "b enter"}));
    EXPECT_TRUE(skippedGone);
}

TEST_F(DirectorTest, ConvertToGLMapsAnyWindowOntoTheDesignArea) {
    struct Case {
        float w, h;
    };
    // The first two windows have the 5:3 shape of the design area, the others do not. At 1000 x
    // 1000, x is scaled by 0.8 and y by 0.48, so the axes are scaled separately and the whole
    // window is covered.
    for (const Case c : {Case{800, 480}, Case{1280, 768}, Case{1000, 1000}, Case{333, 777}}) {
        d.setFrameSize(c.w, c.h);
        const std::string at = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        // Window y counts down from the top and design y counts up from the bottom, so window (w,
        // 0) is the design corner (800, 480).
        const Vec2 topRight = d.convertToGL({c.w, 0});
        EXPECT_NEAR(topRight.x, 800.f, 1e-3) << at;
        EXPECT_NEAR(topRight.y, 480.f, 1e-3) << at;
        const Vec2 bottomLeft = d.convertToGL({0, c.h});
        EXPECT_NEAR(bottomLeft.x, 0.f, 1e-3) << at;
        EXPECT_NEAR(bottomLeft.y, 0.f, 1e-3) << at;
        const Vec2 centre = d.convertToGL({c.w / 2, c.h / 2});
        EXPECT_NEAR(centre.x, 400.f, 1e-3) << at;
        EXPECT_NEAR(centre.y, 240.f, 1e-3) << at;
    }
    testing_support::LogCapture capture;
    d.setFrameSize(0, 100);  // refused: keeps the last good size
    EXPECT_EQ(d.getFrameSize(), Size(333, 777));
    EXPECT_TRUE(capture.contains("frame size"));
}

TEST_F(DirectorTest, StoppedLoopDoesNothing) {
    d.runWithScene(Scene::create());
    int ticks = 0;
    d.getRunningScene()->schedule([&](float) { ++ticks; }, "t");
    d.mainLoop(1.f / 60);
    // The two frames after this advance neither the timers nor the frame count. Both go from 1 to
    // 2 only after startAnimation.
    d.stopAnimation();
    d.mainLoop(1.f / 60);
    d.mainLoop(1.f / 60);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(d.getTotalFrames(), 1u);
    d.startAnimation();
    d.mainLoop(1.f / 60);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(d.getTotalFrames(), 2u);
}

TEST_F(DirectorTest, ActionsOfAFrameRunBeforeTheGameUpdates) {
    d.runWithScene(Scene::create());
    Node* n = Node::create();
    d.getRunningScene()->addChild(n);
    // The move lasts two frames and covers 10 units, so the watcher should read 5 and then 10. If
    // actions ran after the scene's timers, it would read 0 and then 5.
    n->runAction(MoveBy::create(1.f / 60 * 2, {10, 0}));
    std::vector<float> seen;
    d.getRunningScene()->scheduleUpdateWithPriority(-1000);  // default update does nothing
    d.getRunningScene()->schedule([&](float) { seen.push_back(n->getPositionX()); }, "watch");
    d.mainLoop(1.f / 60);
    d.mainLoop(1.f / 60);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 5.f, 1e-3);
    EXPECT_NEAR(seen[1], 10.f, 1e-3);
}

TEST_F(DirectorTest, ResetEndsTheSceneAndClearsEverything) {
    bool gone = false;
    d.runWithScene(LifeScene::create(&log, "s", &gone));
    Node* n = Node::create();
    d.getRunningScene()->addChild(n);
    n->runAction(RepeatForever::create(MoveBy::create(1.f, {1, 0})));
    int stray = 0;
    // This timer is keyed by the address of a local and not by a node, so ending the scene does
    // not remove it. It tests that the reset clears the scheduler itself.
    d.getScheduler()->schedule([&](float) { ++stray; }, &stray, "stray", 0.f);
    d.getScheduler()->setTimeScale(3.f);
    TouchListener* l = TouchListener::create();
    d.getEventDispatcher().addEventListenerWithFixedPriority(l, 1);
    d.mainLoop(1.f / 60);
    // Stopped on purpose, so that the check of isAnimationStopped below proves that reset starts
    // the loop again.
    d.stopAnimation();
    d.reset();
    EXPECT_TRUE(gone);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"s enter", "s exit", "s cleanup"}));
    EXPECT_EQ(d.getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(d.getEventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(ReleasePool::current().size(), 0u);
    EXPECT_EQ(d.getTotalFrames(), 0u);
    EXPECT_FALSE(d.isAnimationStopped());
    EXPECT_EQ(d.getScheduler()->getTimeScale(), 1.f);
    // A frame without a scene must be possible. The count stays at the 1 reached before the reset,
    // which shows that the stray timer is gone.
    d.mainLoop(1.f / 60);
    EXPECT_EQ(stray, 1);
    // The main action manager is running again.
    d.runWithScene(Scene::create());
    Node* m = Node::create();
    d.getRunningScene()->addChild(m);
    // The move takes one frame. A reset that emptied the scheduler without putting the action
    // manager back would leave m at 0.
    m->runAction(MoveBy::create(1.f / 60, {4, 0}));
    d.mainLoop(1.f / 60);
    EXPECT_FLOAT_EQ(m->getPositionX(), 4.f);
}

TEST_F(DirectorTest, CreateViewNeedsAFactory) {
    d.setViewFactory(nullptr);
    d.setHasView(false);
    EXPECT_FALSE(d.createView("Coralnest", 1280, 768));
    EXPECT_FALSE(d.hasView());
    std::string asked;
    // Records the request and then reports failure, so hasView must follow the factory's result
    // and not the mere call. The factory set after it does not touch `asked`, so the last check of
    // `asked` still reads this call.
    d.setViewFactory([&](const std::string& title, int w, int h) {
        asked = title + " " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    });
    EXPECT_FALSE(d.createView("Coralnest", 1280, 768));
    EXPECT_FALSE(d.hasView());
    d.setViewFactory([&](const std::string&, int, int) { return true; });
    EXPECT_TRUE(d.createView("Coralnest", 1280, 768));
    EXPECT_TRUE(d.hasView());
    EXPECT_EQ(asked, "Coralnest 1280x768");
    // The Director outlives the test, so the factory and the view flag are put back by hand.
    d.setViewFactory(nullptr);
    d.setHasView(false);
}

TEST_F(DirectorTest, HostileInputIsRefusedWithoutHarm) {
    testing_support::LogCapture capture;
    d.runWithScene(nullptr);
    d.replaceScene(nullptr);
    EXPECT_EQ(d.getRunningScene(), nullptr);
    d.setDesignResolution(-1, 480);
    EXPECT_EQ(d.getWinSize(), Size(800, 480));
    d.runWithScene(Scene::create());
    int ticks = 0;
    // Starts at -1, so the 0 expected below can only have come from the timer.
    float lastDt = -1;
    d.getRunningScene()->schedule(
        [&](float dt) {
            ++ticks;
            lastDt = dt;
        },
        "t");
    // A negative or NaN step does not skip the frame: the timer fires both times and is given 0.
    d.mainLoop(-5.f);
    d.mainLoop(std::nanf(""));
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(lastDt, 0.f);
    EXPECT_GE(capture.lines().size(), 3u);
}

}  // namespace
