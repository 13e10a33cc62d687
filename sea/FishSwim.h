#pragma once
// A fish's own movement for one frame: the fading speed boosts, the straight
// run toward its exit and the circling run. The play loop wraps it with the
// traps, the bonus map and the window checks. It draws no random numbers
// itself; the fish's budget and turn setters it calls may.

class Fish;

enum class SwimResult { Moved, Arrived };

// This frame's step length at the fish's current speed. Fades the move boost,
// and the speed boost too once `speedBoostFades` (the guide is over).
float takeSwimStep(Fish& fish, float dt, bool speedBoostFades);

// Moves a free-swimming fish by `step`: straight toward its exit while it has
// budget left and is not seeking the exit, else along its circle. Arrived: the
// exit lies within the step; the fish is left where it is for the caller to retire.
SwimResult swimFree(Fish& fish, float step);
