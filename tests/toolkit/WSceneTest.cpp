/*
 * Feeds a running scene touches, keys and acceleration through the director and dispatcher, then
 * checks which callbacks ran and how many listeners the scene holds. Each test starts from a reset
 * engine with a fresh ProbeScene already running. Listener counts are compared with a baseline
 * taken inside the test, so listeners that exist beforehand do not matter.
 */
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "toolkit/WScene.h"

namespace {

// Records what the scene's hooks receive and exposes its two listener pointers. The pointers are
// borrowed: the scene keeps the references, so they must not be used after the listener is
// exchanged.
class ProbeScene : public WScene {
public:
    static ProbeScene* create() { return eng::makePooled<ProbeScene>(); }
    void onKeyBack() override { ++backs; }
    void onAcceleration(eng::Acceleration* a, eng::Event*) override { lastX = a->x; }
    eng::TouchListener* single() const { return touchListener.get(); }
    eng::MultiTouchListener* multi() const { return multiTouchListener.get(); }
    int backs = 0;
    double lastX = 0;
};

class WSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        // The engine is reset before the scene is made, and a frame is stepped so that the scene
        // is running before a test sends input.
        scene = ProbeScene::create();
        eng::Director::instance().runWithScene(scene.get());
        testing_support::stepFrames(1);
    }
    void TearDown() override {
        // The fixture gives up its reference before the reset, so it holds no scene from the old
        // engine state.
        scene.reset();
        testing_support::resetEngine();
    }
    eng::EventDispatcher& dispatcher() { return eng::Director::instance().getEventDispatcher(); }
    eng::RefPtr<ProbeScene> scene;
};

TEST_F(WSceneTest, InitGivesNoContentSize) { EXPECT_EQ(scene->getContentSize(), eng::Size(0.f, 0.f)); }

TEST_F(WSceneTest, OneTouchListenerAtATime) {
    const std::size_t before = dispatcher().listenerCount();
    scene->registerTouch(false);
    eng::TouchListener* first = scene->single();
    scene->registerTouch(true);
    // The second call keeps the existing listener and ignores its own argument: swallowing stays
    // false, as set by the first call.
    EXPECT_EQ(scene->single(), first);
    EXPECT_FALSE(first->isSwallowTouches());
    EXPECT_EQ(dispatcher().listenerCount(), before + 1);

    scene->registerMultiTouch();
    // Registering the other kind removes the old listener first, which is why the count stays at
    // one above the baseline.
    EXPECT_EQ(scene->single(), nullptr);
    EXPECT_NE(scene->multi(), nullptr);
    EXPECT_EQ(dispatcher().listenerCount(), before + 1);
    scene->registerTouch(true);
    EXPECT_EQ(scene->multi(), nullptr);
    // This registration made a new listener, so this time the argument true takes effect.
    EXPECT_TRUE(scene->single()->isSwallowTouches());
    EXPECT_EQ(dispatcher().listenerCount(), before + 1);
    EXPECT_TRUE(scene->isRegisteredTouch());
    scene->unregisterTouch();
    EXPECT_FALSE(scene->isRegisteredTouch());
    EXPECT_EQ(dispatcher().listenerCount(), before);
}

TEST_F(WSceneTest, UnclaimedWithoutCallbacks) {
    scene->registerTouch(true);
    int below = 0;
    auto* catcher = eng::TouchListener::create();
    // The expression counts the touch and is true from the first call on, so the catcher claims
    // whatever gets past the scene.
    catcher->onTouchBegan = [&](eng::Touch*, eng::Event*) { return ++below > 0; };
    dispatcher().addEventListenerWithFixedPriority(catcher, 1);
    eng::Director::instance().touchBegan(1, {100.f, 100.f});
    eng::Director::instance().touchEnded(1, {100.f, 100.f});
    EXPECT_EQ(below, 1);

    // With a callback that claims, a swallowing scene keeps the touch.
    std::vector<std::string> calls;
    // The callbacks are set after registerTouch and still run, so the scene must look them up when
    // a touch arrives.
    scene->touchBeganCallback = [&](eng::Touch*, eng::Event*) {
        calls.push_back("began");
        return true;
    };
    scene->touchMovedCallback = [&](eng::Touch*, eng::Event*) { calls.push_back("moved"); };
    scene->touchEndedCallback = [&](eng::Touch*, eng::Event*) { calls.push_back("ended"); };
    eng::Director::instance().touchBegan(2, {100.f, 100.f});
    eng::Director::instance().touchMoved(2, {110.f, 100.f});
    // A cancelled touch runs the ended callback, hence "ended" as the last entry although
    // touchEnded is not called for touch 2.
    eng::Director::instance().touchCancelled(2, {110.f, 100.f});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(WSceneTest, MultiTouchCallbacksGetTheTouches) {
    scene->registerMultiTouch();
    std::vector<std::string> calls;
    scene->touchesBeganCallback = [&](const std::vector<eng::Touch*>& t, eng::Event*) {
        calls.push_back("began " + std::to_string(t.size()));
    };
    scene->touchesEndedCallback = [&](const std::vector<eng::Touch*>& t, eng::Event*) {
        calls.push_back("ended " + std::to_string(t.size()));
    };
    eng::Director::instance().touchBegan(1, {10.f, 10.f});
    // Here too a cancel arrives as an end, with the one touch in the list.
    eng::Director::instance().touchCancelled(1, {10.f, 10.f});
    EXPECT_EQ(calls, (std::vector<std::string>{"began 1", "ended 1"}));
}

TEST_F(WSceneTest, BackKeyOnceAndOnlyOnRelease) {
    scene->registerKeyback();
    const std::size_t count = dispatcher().listenerCount();
    scene->registerKeyback();
    EXPECT_EQ(dispatcher().listenerCount(), count);
    struct KeyCase {
        eng::KeyCode key;
        bool pressed;
        int backs;
    };
    // Three different keys count as back when released. Pressing Back does not count, which keeps
    // a press and release pair from going back twice.
    const KeyCase cases[] = {
        {eng::KeyCode::Back, false, 1}, {eng::KeyCode::Escape, false, 1}, {eng::KeyCode::ScrollLock, false, 1},
        {eng::KeyCode::Back, true, 0},  {eng::KeyCode::Enter, false, 0},  {eng::KeyCode::Backspace, false, 0},
    };
    for (const KeyCase& c : cases) {
        scene->backs = 0;
        if (c.pressed) {
            eng::Director::instance().keyPressed(c.key);
        } else {
            eng::Director::instance().keyReleased(c.key);
        }
        EXPECT_EQ(scene->backs, c.backs) << int(c.key) << (c.pressed ? " pressed" : " released");
    }
}

TEST_F(WSceneTest, AccelerationSwitchesTheSensorOn) {
    EXPECT_FALSE(dispatcher().isAccelerometerEnabled());
    scene->registerAcceleration();
    scene->registerAcceleration();
    EXPECT_TRUE(dispatcher().isAccelerometerEnabled());
    dispatcher().dispatchAcceleration(eng::Acceleration{0.25, 0, 0, 0});
    EXPECT_DOUBLE_EQ(scene->lastX, 0.25);
}

TEST_F(WSceneTest, ReplaceSceneTakesEffectNextFrame) {
    eng::Scene* next = eng::Scene::create();
    // The swap is deferred: the old scene is still the running one until a frame has been stepped.
    scene->replaceScene(next);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene.get());
    testing_support::stepFrames(1);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), next);
    // The old scene's listeners went with it.
    scene->registerKeyback();
    // The fixture's reference keeps the replaced scene alive, so registering on it is possible,
    // but a scene that is not running hears no key.
    eng::Director::instance().keyReleased(eng::KeyCode::Back);
    EXPECT_EQ(scene->backs, 0);
}

}  // namespace
