/*
 * Gives each sea test a freshly reset engine with the fixture sheet loaded and an empty scene
 * running. Time moves only when a test steps frames, and the frame lookups turn names into shared
 * sprite frames and back again.
 */
#include "SeaTestSupport.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "support/TestSupport.h"

namespace sea_test {

void SeaTest::SetUp() {
    testing_support::resetEngine();
    eng::FileUtils::instance().addSearchPath(std::string(CORALNEST_FIXTURES_DIR) + "/sea");
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sea-fixture.plist"));
    ASSERT_TRUE(eng::SpriteFrameCache::instance().hasFrame("fish1 (1).png"));
    scene_ = eng::Scene::create();
    eng::Director::instance().runWithScene(scene_);
    frames(1);
}

void SeaTest::TearDown() { testing_support::resetEngine(); }

void SeaTest::advance(float seconds) { frames(int(std::lround(seconds / kFrame))); }

void SeaTest::frames(int count) { testing_support::stepFrames(count, kFrame); }

eng::SpriteFrame* SeaTest::frame(const std::string& name) {
    return eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
}

std::string SeaTest::frameNameOf(eng::SpriteFrame* shown) {
    // The fixture sheet is small: a linear search by pointer is fine here.
    for (int kind = 1; kind <= 13; ++kind) {
        for (int i = 1; i <= 30; ++i) {
            const std::string name = "fish" + std::to_string(kind) + " (" + std::to_string(i) + ").png";
            // Without the test on shown, a null frame could match a name whose lookup also gives
            // null.
            if (frame(name) == shown && shown) return name;
        }
    }
    for (int i = 1; i <= 4; ++i) {
        for (const char* format : {"stun-effect (%d).png", "khobau (%d).png"}) {
            std::string name = format;
            name.replace(name.find("%d"), 2, std::to_string(i));
            if (frame(name) == shown && shown) return name;
        }
    }
    return shown ? "?" : "";
}

}  // namespace sea_test
