#pragma once
// A running scene with the sea fixture sheet loaded, and helpers to move time.

#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/SpriteFrame.h"

namespace sea_test {

constexpr float kFrame = 1.f / 60.f;

class SeaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    eng::Scene* scene() const { return scene_; }
    // Runs the engine's frame loop for that many seconds of 1/60 s frames.
    static void advance(float seconds);
    static void frames(int count);
    static eng::SpriteFrame* frame(const std::string& name);
    static std::string frameNameOf(eng::SpriteFrame* frame);

private:
    eng::Scene* scene_ = nullptr;
};

}  // namespace sea_test
