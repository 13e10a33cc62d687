#pragma once
// Overlap of two turned rectangles, as the net and the laser use it. Each
// rectangle is turned clockwise by its angle (degrees) about its centre. Only
// crossing edges count: a rectangle lying wholly inside the other, with no
// edge crossing, does not collide. The play scene's members of the same names
// forward here (call them as ::checkRectCollide from inside the scene).

#include <array>

#include "engine/Geometry.h"

bool checkRectCollide(const eng::Rect& rectA, const eng::Rect& rectB, float rotationA, float rotationB);
// p is off the segment ab: |pa| + |bp| > |ab| in float, no tolerance.
bool checkOutLine(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p);
// The turned corners, in the order (minX, maxY), (maxX, maxY), (maxX, minY), (minX, minY).
std::array<eng::Vec2, 4> turnedCorners(const eng::Rect& rect, float rotation);
