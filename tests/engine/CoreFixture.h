#pragma once
// Shared set-up for the engine core tests: a clean engine with a running
// scene, a frame counter, and a node type that reports its destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/SceneFixture.h"
#include "support/TestSupport.h"

namespace core_test {

constexpr float kFrame = 1.f / 60.f;

// Sets *flag when destroyed.
class Probe : public eng::Node {
public:
    static Probe* create(bool* destroyedFlag = nullptr) {
        Probe* p = eng::makePooled<Probe>();
        p->destroyed = destroyedFlag;
        return p;
    }
    ~Probe() override {
        if (destroyed) *destroyed = true;
    }
    bool* destroyed = nullptr;
};

class CoreTest : public testing_support::SceneTest {
protected:
    // Runs one frame; returns its number (1 = the first frame after set-up).
    int frame() {
        testing_support::stepFrames(1, kFrame);
        return ++frameNo;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A plain node added to the running scene.
    eng::Node* addNode(int z = 0) {
        eng::Node* n = eng::Node::create();
        scene->addChild(n, z);
        return n;
    }

    int frameNo = 0;
};

}  // namespace core_test
