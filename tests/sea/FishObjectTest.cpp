/*
 * Checks the fixed numbers kept for each kind of fish and the hit counter that each copy of a
 * record carries. The table is read directly by kind, while copies are held by reference-counted
 * pointers and changed, to show that hits on one fish reach neither another copy nor the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sea/FishObject.h"

namespace {

// One expected row: the record's own values, then the catch base and first dying frame that free
// functions work out from the kind.
struct KindRow {
    int kind, money;
    float speed;
    int swim, dead, catchBase, firstDeadFrame;
};

class FishKindRows : public ::testing::TestWithParam<KindRow> {};

TEST_P(FishKindRows, RecordMatchesTheKindTable) {
    const KindRow& row = GetParam();
    const FishObject& record = fishKindTable[row.kind];
    EXPECT_EQ(record.getMoney(), row.money);
    EXPECT_EQ(record.getSpeed(), row.speed);
    EXPECT_EQ(record.getCountFrameSwim(), row.swim);
    EXPECT_EQ(record.getCountFrameDead(), row.dead);
    EXPECT_EQ(record.getHeath(), 0);
    EXPECT_EQ(getFishCatchBase(row.kind), row.catchBase);
    // Kind 8 swims for 19 frames, so its dying starts at 20; kind 7 swims for 8 but starts again
    // at 1.
    EXPECT_EQ(fishDeadFirstFrame(row.kind, record), row.firstDeadFrame);
}

// Kinds 7, 9 and 13 replay frames 1.. for dying; the others use the frames after swimming.
INSTANTIATE_TEST_SUITE_P(Kinds, FishKindRows,
                         ::testing::Values(KindRow{1, 1, 110, 12, 6, 8, 13}, KindRow{2, 4, 100, 12, 3, 7, 13},
                                           KindRow{3, 7, 90, 12, 3, 6, 13}, KindRow{4, 10, 90, 10, 3, 5, 11},
                                           KindRow{5, 15, 80, 11, 6, 1, 12}, KindRow{6, 20, 60, 12, 4, 0, 13},
                                           KindRow{7, 30, 50, 8, 3, -2, 1}, KindRow{8, 40, 40, 19, 5, -3, 20},
                                           KindRow{9, 50, 50, 6, 4, -4, 1}, KindRow{10, 60, 60, 8, 4, -5, 9},
                                           KindRow{11, 100, 60, 11, 5, -6, 12}, KindRow{12, 0, 60, 12, 4, -7, 13},
                                           KindRow{13, 0, 60, 14, 6, -8, 1}),
                         [](const ::testing::TestParamInfo<KindRow>& row) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so the kind number serves as the name.
                             return "kind" + std::to_string(row.param.kind);
                         });

TEST(FishKindTableTest, UnknownKindFallsBackToKindOne) {
    // Addresses are compared, so the fallback must be the very record of kind 1 and not an equal
    // copy.
    EXPECT_EQ(&fishKindTable[0], &fishKindTable[1]);
    EXPECT_EQ(&fishKindTable[14], &fishKindTable[1]);
    EXPECT_EQ(&fishKindTable[-7], &fishKindTable[1]);
    // The catch base has no such fallback: an unknown kind gives 0, not the 8 of kind 1.
    EXPECT_EQ(getFishCatchBase(0), 0);
    EXPECT_EQ(getFishCatchBase(99), 0);
}

TEST(FishObjectTest, CopiesHaveIndependentHitCountersAndLeaveTheTableAlone) {
    eng::RefPtr<FishObject> a = fishKindTable[5].copy();
    eng::RefPtr<FishObject> b = fishKindTable[5].copy();
    ASSERT_TRUE(a && b);
    ASSERT_NE(a.get(), b.get());
    a->setHeath(3);
    EXPECT_EQ(a->getHeath(), 3);
    EXPECT_EQ(b->getHeath(), 0);
    EXPECT_EQ(fishKindTable[5].getHeath(), 0);
    EXPECT_EQ(a->getMoney(), 15);
    EXPECT_EQ(a->getSpeed(), 80.f);

    // A copy of a hit record starts counting from 0 again.
    eng::RefPtr<FishObject> c = a->copy();
    EXPECT_EQ(c->getHeath(), 0);
    // Only the counter starts over; the kind's numbers come along from the copied record.
    EXPECT_EQ(c->getCountFrameSwim(), 11);

    a->reset();
    EXPECT_EQ(a->getHeath(), 0);
}

TEST(FishObjectTest, SetHeathTruncatesTowardZeroAndSurvivesHostileValues) {
    struct Case {
        float value;
        int stored;
    };
    const Case cases[] = {
        {2.9f, 2},
        {-0.5f, 0},
        {0.f, 0},
        {7.f, 7},
        {-3.7f, -3},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()},
        {1e20f, std::numeric_limits<int>::max()},
    };
    // One record takes all the values in turn, so each call must replace what the last one stored,
    // even when the new value is NaN.
    eng::RefPtr<FishObject> record = fishKindTable[1].copy();
    for (const Case& c : cases) {
        record->setHeath(c.value);
        // Casting NaN or a float beyond the int range is undefined in C++, so such values must be
        // caught before the cast. NaN becomes 0 and 1e20 stops at the largest int, while an
        // ordinary negative such as -3.7 is kept as -3.
        EXPECT_EQ(record->getHeath(), c.stored) << c.value;
    }
}

}  // namespace
