#pragma once
// Helpers shared by the test programs.

namespace testing_support {

// A clean engine: no scene, empty caches and release pool.
void resetEngine();
// Runs the frame loop `frames` times with a fixed step.
void stepFrames(int frames, float dt = 1.f / 60.f);

}  // namespace testing_support
