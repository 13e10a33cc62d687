#pragma once
// A cut-down copy of the play loop's per-frame fish movement (straight run and
// circling run, no traps, no bonus map, guide finished), so the fish's route
// decisions can be exercised without the play scene.

class Fish;

namespace sea_test {

enum class SwimResult { Moved, Arrived, Idle };

// One frame of free swimming for `fish`. Arrived: the fish was within one step
// of its end point and has been hidden there.
SwimResult swimStep(Fish& fish, float dt);

}  // namespace sea_test
