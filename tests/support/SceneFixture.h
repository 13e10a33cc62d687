#pragma once
// A clean engine with an empty scene running, cleaned again afterwards.

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/TestSupport.h"

namespace testing_support {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
    }
    void TearDown() override { resetEngine(); }

    eng::Scene* scene = nullptr;  // kept by the director
};

}  // namespace testing_support
