/*
 * Checks the wheel's table of segment widths and prizes, and the lookup from an angle to a
 * segment. Segments lie end to end from 0 to 360, so each start is the sum of the widths before
 * it.
 */
#include <gtest/gtest.h>

#include "sea/WheelSegments.h"

namespace {

TEST(WheelSegmentsTest, TableHoldsTheSixWidthsAndPrizes) {
    const float widths[] = {105, 35, 85, 20, 105, 10};
    const float prizes[] = {100, 300, 180, 400, 150, 500};
    float sum = 0;
    for (int i = 0; i < kWheelSegmentCount; ++i) {
        EXPECT_EQ(wheelSegments[i].x, widths[i]) << i;
        EXPECT_EQ(wheelSegmentPrize(i), prizes[i]) << i;
        sum += wheelSegments[i].x;
    }
    // Exact comparison works because small whole numbers add up in a float without rounding.
    EXPECT_EQ(sum, 360.f);
    // The widths before segment 3 are 105 + 35 + 85 = 225, and its own 20 puts the end at 245.
    EXPECT_EQ(wheelSegmentStart(3), 225.f);
    EXPECT_EQ(wheelSegmentEnd(3), 245.f);
    // An index just outside the table on either side gives a prize of 0.
    EXPECT_EQ(wheelSegmentPrize(6), 0.f);
    EXPECT_EQ(wheelSegmentPrize(-1), 0.f);
}

struct SegmentCase {
    float a;
    int segment;
};

class WheelSegmentAt : public ::testing::TestWithParam<SegmentCase> {};

// Segment 0 is both a real match and the fallback, so the boundary cases rely on neighbours such
// as 139 and 141 to show where segments meet.
TEST_P(WheelSegmentAt, StrictIntervalsAndSegmentZeroOtherwise) {
    EXPECT_EQ(wheelSegmentAt(GetParam().a), GetParam().segment) << "a = " << GetParam().a;
}

INSTANTIATE_TEST_SUITE_P(Angles, WheelSegmentAt,
                         ::testing::Values(
                             // Inside each segment.
                             SegmentCase{1, 0}, SegmentCase{104.5f, 0}, SegmentCase{106, 1}, SegmentCase{139, 1},
                             SegmentCase{141, 2}, SegmentCase{224, 2}, SegmentCase{226, 3}, SegmentCase{244, 3},
                             SegmentCase{246, 4}, SegmentCase{349, 4}, SegmentCase{351, 5}, SegmentCase{359.9f, 5},
                             // Every boundary matches nothing and pays segment 0, as does 360 (angle 0).
                             SegmentCase{0, 0}, SegmentCase{105, 0}, SegmentCase{140, 0}, SegmentCase{225, 0},
                             SegmentCase{245, 0}, SegmentCase{350, 0}, SegmentCase{360, 0},
                             // Out of range.
                             SegmentCase{-3, 0}, SegmentCase{400, 0}));

}  // namespace
