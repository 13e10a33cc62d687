// With no sheet loaded every picture is missing: the objects must still work.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "sea/BoxXoay.h"
#include "sea/Gun.h"
#include "support/SceneFixture.h"
#include "support/TestSupport.h"

namespace {

using MissingPicturesTest = testing_support::SceneTest;

TEST_F(MissingPicturesTest, GunFiresAndChangesTypeWithoutPictures) {
    Gun* gun = Gun::createGun("b-gun%d.png", "gun%d.png", 1);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->getBarrel(), nullptr);
    scene->addChild(gun);
    int shots = 0;
    gun->setOnFire([&](eng::Vec2) { ++shots; });
    // Both type changes follow with no frame in between, so the turn and recoil just started must
    // cope with them. The one shot was already reported by then.
    gun->startFire({0, 300});
    gun->setType(10);
    gun->setType(5);
    testing_support::stepFrames(30);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(gun->getType(), 5);
}

TEST_F(MissingPicturesTest, PanelsPlayTheirGamesWithoutPictures) {
    BoxXoay* wheel = BoxXoay::createBox();
    BoxXoay* chests = BoxXoay::createBoxKhoBau();
    ASSERT_TRUE(wheel && chests);
    scene->addChild(wheel);
    scene->addChild(chests);
    std::vector<int> results;
    // Both panels write to one list, so its size of 1 and then 2 shows that each game reports
    // exactly once.
    wheel->setOnResult([&](int r) { results.push_back(r); });
    chests->setOnResult([&](int r) { results.push_back(r); });

    wheel->showBox();
    wheel->startRotation();
    testing_support::stepFrames(60 * 5);
    wheel->stopRotaion();
    testing_support::stepFrames(60 * 10);
    ASSERT_EQ(results.size(), 1u);

    chests->showBox();
    // The chests cannot be picked straight after showBox(). The test waits 15 s and makes sure
    // they are touchable, since a choice made too early would say nothing about the result.
    testing_support::stepFrames(60 * 15);
    ASSERT_TRUE(chests->getChests()[0]->isTouchable());
    chests->chooseItem(chests->getChests()[2].get());
    // No frame is stepped after the choice, so the result must arrive within chooseItem itself.
    EXPECT_EQ(results.size(), 2u);
}

}  // namespace
