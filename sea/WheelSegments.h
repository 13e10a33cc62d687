#pragma once
// The six prize segments of the spin wheel, shared by the wheel panel and the
// play scene that pays the prizes.

#include <array>

#include "engine/Geometry.h"

constexpr int kWheelSegmentCount = 6;

// Each entry: x = angular width in degrees, y = prize in money. The widths
// add up to 360; segment i starts where segment i - 1 ends, segment 0 at 0.
extern const std::array<eng::Vec2, kWheelSegmentCount> wheelSegments;

float wheelSegmentStart(int segment);
float wheelSegmentEnd(int segment);
// Prize of a segment; 0 for a number outside 0..5.
float wheelSegmentPrize(int segment);

// The segment whose interval holds `a` strictly (start < a < end), `a` being
// 360 minus the spinner's final angle. A value on a boundary, or outside
// 0..360, matches none and gives segment 0.
int wheelSegmentAt(float a);
