// The game's own sheets hold every picture the sea objects ask for by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "sea/BoxXoay.h"
#include "sea/Fish.h"
#include "sea/Gun.h"
#include "support/TestSupport.h"

namespace {

// Loads the real sheets and listens to the log: a picture that cannot be found shows up as a line
// with "Error" or "missing", and each test ends by requiring that no such line came.
class RealSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        // The search path must be in place before the sheets are loaded by their bare file names.
        eng::FileUtils::instance().addSearchPath(CORALNEST_ASSETS_DIR);
        for (const char* sheet :
             {"shop-game.plist", "box-event.plist", "game-menu.plist", "fish-list1.plist", "fish-list2.plist"}) {
            ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) << sheet;
        }
        // Installed after loading, so the list holds only what the objects under test cause.
        eng::setLogSink([this](const std::string& line) {
            if (line.find("Error") != std::string::npos || line.find("missing") != std::string::npos)
                complaints.push_back(line);
        });
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is removed before the engine reset can
        // log and before the fixture is destroyed.
        eng::setLogSink({});
        testing_support::resetEngine();
    }

    eng::Scene* scene = nullptr;
    std::vector<std::string> complaints;
};

TEST_F(RealSheetsTest, FishOfEveryKindFindAllTheirFrames) {
    for (int kind = 1; kind <= 13; ++kind) {
        Fish* fish = Fish::createFish("fish%d (%d).png");
        fish->setType(kind);
        scene->addChild(fish);
        EXPECT_GT(fish->getContentSize().width, 0.f) << kind;
        // Calling the three in a row is enough without stepping time, as the test is about asking
        // for the frames and not about playing them.
        fish->swim();
        fish->stun();
        fish->dead();
    }
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

TEST_F(RealSheetsTest, GunsAndPanelsFindAllTheirFrames) {
    Gun* gun = Gun::createGun("b-gun%d.png", "gun%d.png", 1);
    scene->addChild(gun);
    for (int type = 1; type <= 10; ++type) gun->setType(type);
    BoxXoay* wheel = BoxXoay::createBox();
    BoxXoay* chests = BoxXoay::createBoxKhoBau();
    scene->addChild(wheel);
    scene->addChild(chests);
    wheel->showBox();
    wheel->startRotation();
    chests->showBox();
    chests->startRandom();
    EXPECT_GT(wheel->getContentSize().width, 0.f);
    EXPECT_GT(wheel->getSpinner()->getContentSize().width, 0.f);
    EXPECT_TRUE(complaints.empty()) << complaints.front();
}

}  // namespace
