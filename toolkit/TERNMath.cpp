/*
 * Works out distances, directions and points without keeping any state. getDirectionByRotate and
 * getPointInCircle undo each other up to rounding, which lets callers turn a point about a centre
 * by changing the angle between the two calls.
 */
#include "toolkit/TERNMath.h"

#include <cmath>

float TERNMath::countDistance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float sum = dx * dx + dy * dy;
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

float TERNMath::getDirectionByRotate(float x1, float y1, float x2, float y2) {
    // x goes first into atan2, which puts zero at straight up; from (0, 0) to (1, 0) gives 90.
    const double a = std::atan2(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1));
    return static_cast<float>(a * 180.0 / static_cast<double>(PI));
}

eng::Vec2 TERNMath::getPointInCircle(float cx, float cy, float r, float angle) {
    const float a = PI * angle / 180.f;
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    return eng::Vec2(cx + r * s, cy + r * c);
}

eng::Vec2 TERNMath::getNewPoint(float x1, float y1, float x2, float y2, float extra) {
    const float d = countDistance(x1, y1, x2, y2);
    // Avoids dividing by zero. From (0, 0) through (3, 4) with extra 5, k is 2 and the result (6,
    // 8).
    if (d == 0.f) return eng::Vec2(x1, y1);
    const float k = (d + extra) / d;
    return eng::Vec2(x1 + (x2 - x1) * k, y1 + (y2 - y1) * k);
}

float TERNMath::countDistanceEllipse(float x1, float y1, float x2, float y2, float b) {
    const float a = countDistance(x1, y1, x2, y2) / 2.f;
    const float sum = 3.f * (a + b);
    const float product = (3.f * a + b) * (a + 3.f * b);
    const double root = std::sqrt(static_cast<double>(product));
    return static_cast<float>(static_cast<double>(PI) * (static_cast<double>(sum) - root));
}
