/*
 * Derives segment borders by adding up table widths, so one changed width moves the later borders
 * for the bounds functions and the angle lookup together.
 */
#include "sea/WheelSegments.h"

const std::array<eng::Vec2, kWheelSegmentCount> wheelSegments = {
    eng::Vec2(105.f, 100.f), eng::Vec2(35.f, 300.f),  eng::Vec2(85.f, 180.f),
    eng::Vec2(20.f, 400.f),  eng::Vec2(105.f, 150.f), eng::Vec2(10.f, 500.f),
};

// A negative number gives 0 and one past the end gives 360. Segment 2 starts at 105 + 35 = 140.
float wheelSegmentStart(int segment) {
    float start = 0.f;
    for (int i = 0; i < segment && i < kWheelSegmentCount; ++i) start += wheelSegments[i].x;
    return start;
}

float wheelSegmentEnd(int segment) {
    if (segment < 0 || segment >= kWheelSegmentCount) return wheelSegmentStart(segment);
    return wheelSegmentStart(segment) + wheelSegments[segment].x;
}

float wheelSegmentPrize(int segment) {
    if (segment < 0 || segment >= kWheelSegmentCount) return 0.f;
    return wheelSegments[segment].y;
}

int wheelSegmentAt(float a) {
    float start = 0.f;
    for (int i = 0; i < kWheelSegmentCount; ++i) {
        const float end = start + wheelSegments[i].x;
        if (start < a && a < end) return i;
        start = end;
    }
    return 0;
}
