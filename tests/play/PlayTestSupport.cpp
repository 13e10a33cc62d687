/*
 * Puts the engine's shared singletons into one known state before a test, then drives a real game
 * scene through them. Control runs from the store setup to start(), which builds the scene, and
 * from there through touches, keys and fixed-length frames. The scene pointer is set only by
 * start(), so the helpers that use the scene need that call first. Engine, store, clock and Java
 * backend outlive a test, so teardown puts them back.
 */
#include "PlayTestSupport.h"

#include <cmath>
#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Store.h"
#include "savedkeys/SavedKeys.h"
#include "support/TestSupport.h"
#include "toolkit/WHelperAndroid.h"

namespace play_test {

void RecordingJava::callVoid(const std::string&, const std::string& method, const std::string&,
                             const std::vector<JavaArg>& args) {
    calls().push_back(describeJavaCall(method, args));
}

// The list is static because the helper takes ownership of the recorder. Tests can still read it
// afterwards, and SetUp must empty it between tests.
std::vector<std::string>& RecordingJava::calls() {
    static std::vector<std::string> list;
    return list;
}

void PlayTest::SetUp() {
    testing_support::resetEngine();
    eng::Director::instance().setDesignResolution(800.f, 480.f);
    eng::FileUtils::instance().setSearchPaths({CORALNEST_ASSETS_DIR});
    ASSERT_TRUE(eng::Store::instance().open(":memory:"));
    eng::Clock::instance().pinDate({5, 1, 2016});
    eng::Audio::instance().setBackend(nullptr);
    eng::Audio::instance().clearHistory();
    eng::Audio::instance().setBackgroundMusicVolume(1.f);
    RecordingJava::calls().clear();
    WHelperAndroid::getInstance()->setBackend(std::make_unique<RecordingJava>());
    srand48(20160105);
}

void PlayTest::TearDown() {
    // The engine is reset first, so the scene ends while the store is still open and the Java
    // backend still set.
    testing_support::resetEngine();
    WHelperAndroid::getInstance()->setBackend(nullptr);
    GameScene::setHomeSceneFactory(nullptr);
    eng::Clock::instance().unpin();
    eng::Store::instance().close();
}

void PlayTest::quietStore() {
    saved::kGuide.set(saved::kGuideFinished);
    saved::kFirstTimeGame.set(false);
    // The record is written under today's date, so the clock must be pinned before this runs.
    saved::writeFreeBoxes(saved::todayString(), 1);
}

void PlayTest::freshInstall() {
    testing_support::resetEngine();
    ASSERT_TRUE(eng::Store::instance().open(":memory:"));
}

GameScene& PlayTest::start() {
    scene = GameScene::scene();
    EXPECT_NE(scene, nullptr);
    eng::Director::instance().runWithScene(scene);
    frames(1);
    return *scene;
}

GameScene& PlayTest::restart() {
    // The store stays open, so the new scene starts from what the old one saved.
    testing_support::resetEngine();
    return start();
}

void PlayTest::frames(int count) { testing_support::stepFrames(count, kFrame); }

// Rounds to whole frames, since the float quotient can fall just under a whole number: 0.2 s gives
// 12 frames.
void PlayTest::advance(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

void PlayTest::tap(eng::Vec2 point) {
    down(point);
    up(point);
}

void PlayTest::down(eng::Vec2 point) { eng::Director::instance().touchBegan(1, point); }
void PlayTest::move(eng::Vec2 point) { eng::Director::instance().touchMoved(1, point); }
void PlayTest::up(eng::Vec2 point) { eng::Director::instance().touchEnded(1, point); }

void PlayTest::backKey() { eng::Director::instance().keyReleased(eng::KeyCode::Back); }

eng::Node* PlayTest::findNamed(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (const auto& child : root->getChildren()) {
        if (eng::Node* found = findNamed(child.get(), name)) return found;
    }
    return nullptr;
}

eng::Vec2 PlayTest::worldPosition(eng::Node* node) { return node->convertToWorldSpaceAR(eng::Vec2()); }

eng::Vec2 PlayTest::worldCentre(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    // Measured from the box's corner, so the anchor point does not matter.
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

Fish* PlayTest::placeFish(int kind, eng::Vec2 position) {
    Fish* fish = scene->obtainFish(kind);
    // A pooled fish may carry actions, opacity or rotation from earlier use, so these are cleared.
    fish->stopAllActions();
    fish->reset();
    fish->setVisible(true);
    fish->setOpacity(255);
    fish->setUserData(0);
    fish->setUserObject(nullptr);
    fish->setRotation(0.f);
    fish->setDirection(position, position + eng::Vec2(2000.f, 0.f));
    fish->stop();
    if (!fish->getParent()) scene->addChild(fish, 1);
    return fish;
}

int PlayTest::aliveFish() const {
    int n = 0;
    for (const auto& fish : Access::fishes(*scene)) {
        // A dying fish can still be visible; visibleFish() counts it, this does not.
        if (fish->isVisible() && !fish->isDead()) ++n;
    }
    return n;
}

int PlayTest::visibleFish() const {
    int n = 0;
    for (const auto& fish : Access::fishes(*scene)) {
        if (fish->isVisible()) ++n;
    }
    return n;
}

}  // namespace play_test
