#pragma once
// Overlap of two turned rectangles, as the net and the laser use it. Each
// rectangle is turned clockwise by its angle (degrees) about its centre. Only
// crossing edges count: a rectangle lying wholly inside the other, with no
// edge crossing, does not collide. The play scene's members of the same names
// forward here (call them as ::checkRectCollide from inside the scene).

#include <array>

#include "engine/Geometry.h"

//
// onEdgeTolerance (design units, summed both ways) is how far a crossing point
// may lie off an edge and still count as on it; 0 is the exact float test.
bool checkRectCollide(const eng::Rect& rectA, const eng::Rect& rectB, float rotationA, float rotationB,
                      float onEdgeTolerance = 0.f);
// p is off the segment ab: |pa| + |bp| > |ab| + onEdgeTolerance, in float.
bool checkOutLine(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p, float onEdgeTolerance = 0.f);
// The turned corners, in the order (minX, maxY), (maxX, maxY), (maxX, minY), (minX, minY).
std::array<eng::Vec2, 4> turnedCorners(const eng::Rect& rect, float rotation);
