#pragma once
// Plane geometry for the gun, the fish and the play scene. Angles are degrees,
// directions clockwise from straight up (0 = +y, 90 = +x), the sense of node
// rotation. The float/double mix of each operation is part of its result.

#include "engine/Geometry.h"

// pi as a float (3.1415927410125732 when widened).
inline constexpr float PI = 3.14159265358979323846f;

class TERNMath {
public:
    // Squares and sum in float, root in double.
    static float countDistance(float x1, float y1, float x2, float y2);
    // Direction from point 1 to point 2, -180..180; equal points give 0.
    static float getDirectionByRotate(float x1, float y1, float x2, float y2);
    // The point at direction `angle` and distance r from (cx, cy).
    static eng::Vec2 getPointInCircle(float cx, float cy, float r, float angle);
    // On the ray from point 1 through point 2, `extra` beyond point 2; point 1 when they coincide.
    static eng::Vec2 getNewPoint(float x1, float y1, float x2, float y2, float extra);
    // Ellipse perimeter (Ramanujan) with semi-axes countDistance/2 and b.
    static float countDistanceEllipse(float x1, float y1, float x2, float y2, float b);
};
