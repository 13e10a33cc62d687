#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/RectCollide.h"
#include "toolkit/WCover.h"
#include "toolkit/WRect.h"

namespace {

struct CollideCase {
    const char* name;
    eng::Rect a, b;
    float rotA, rotB;
    bool collide;
};

TEST(RectCollide, Cases) {
    const CollideCase cases[] = {
        {"squares offset by half their width", {0, 0, 10, 10}, {5, 0, 10, 10}, 0, 0, true},
        {"squares offset diagonally", {0, 0, 10, 10}, {5, 5, 10, 10}, 0, 0, true},
        {"the same squares 1 unit apart", {0, 0, 10, 10}, {11, 0, 10, 10}, 0, 0, false},
        {"far apart (parallel edges everywhere)", {100, 100, 10, 10}, {300, 100, 10, 10}, 0, 0, false},
        {"far apart, one above the other", {100, 100, 10, 10}, {100, 300, 10, 10}, 0, 0, false},
        {"a cross: no corner inside the other", {-50, -5, 100, 10}, {-5, -50, 10, 100}, 0, 0, true},
        {"small inside big, no edge crossing", {0, 0, 100, 100}, {40, 40, 20, 20}, 0, 0, false},
        {"small inside big, turned 30", {0, 0, 100, 100}, {40, 40, 20, 20}, 0, 30, false},
        {"small inside big, both turned", {0, 0, 100, 100}, {40, 40, 20, 20}, 45, 10, false},
        {"big around small", {40, 40, 20, 20}, {0, 0, 100, 100}, 0, 0, false},
        {"turning a bar into the other", {0, 0, 100, 4}, {40, 20, 20, 20}, 0, 0, false},
        {"turning a bar into the other, turned 90", {0, 0, 100, 4}, {40, 20, 20, 20}, 90, 0, true},
        {"diamond corner pokes into the square", {0, 0, 10, 10}, {8, 8, 10, 10}, 45, 0, true},
        {"diamond misses what the square would touch", {0, 0, 10, 10}, {9, 9, 10, 10}, 45, 0, false},
        {"the square itself touches it", {0, 0, 10, 10}, {9, 9, 10, 10}, 0, 0, true},
        {"turned 180: the same box", {0, 0, 10, 10}, {5, 0, 10, 10}, 180, 180, true},
    };
    for (const CollideCase& c : cases) {
        EXPECT_EQ(checkRectCollide(c.a, c.b, c.rotA, c.rotB), c.collide) << c.name;
        EXPECT_EQ(checkRectCollide(c.b, c.a, c.rotB, c.rotA), c.collide) << c.name << " (swapped)";
    }
}

TEST(RectCollide, TurnedCorners) {
    // Order: top-left, top-right, bottom-right, bottom-left of the unturned box.
    const auto corners = turnedCorners(eng::Rect(0, 0, 20, 10), 0.f);
    const eng::Vec2 expected[] = {{0, 10}, {20, 10}, {20, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4f) << i;
    }
    // Clockwise by 90 about the centre (10, 5): the top-left corner goes to the top-right.
    const auto turned = turnedCorners(eng::Rect(0, 0, 20, 10), 90.f);
    EXPECT_NEAR(turned[0].x, 15.f, 1e-4f);
    EXPECT_NEAR(turned[0].y, 15.f, 1e-4f);
    EXPECT_NEAR(turned[2].x, 5.f, 1e-4f);
    EXPECT_NEAR(turned[2].y, -5.f, 1e-4f);
}

TEST(RectCollide, ParallelLinesMeetAtTheOrigin) {
    // The engine's answer for parallel or coincident lines.
    EXPECT_EQ(eng::lineIntersectPoint({0, 5}, {10, 5}, {0, 8}, {10, 8}), eng::Vec2(0, 0));
    EXPECT_EQ(eng::lineIntersectPoint({-5, 0}, {5, 0}, {-3, 0}, {3, 0}), eng::Vec2(0, 0));
    const eng::Vec2 crossing = eng::lineIntersectPoint({0, 0}, {10, 10}, {0, 10}, {10, 0});
    EXPECT_NEAR(crossing.x, 5.f, 1e-5f);
    EXPECT_NEAR(crossing.y, 5.f, 1e-5f);
    // The origin counts as a hit only on edges that pass through it.
    EXPECT_FALSE(checkOutLine({-5, 0}, {5, 0}, eng::Vec2(0, 0)));
    EXPECT_TRUE(checkOutLine({0, 5}, {10, 5}, eng::Vec2(0, 0)));
    // Off the segment but on its line.
    EXPECT_TRUE(checkOutLine({1, 0}, {5, 0}, eng::Vec2(0, 0)));
    EXPECT_FALSE(checkOutLine({1, 0}, {5, 0}, eng::Vec2(5, 0)));
}

TEST(RectCollide, ToleranceCatchesEveryRealCrossing) {
    // Two equal squares whose centres are closer than their inscribed circles
    // reach always overlap, and neither can hold the other, so edges cross.
    // The exact float test misses some of these (a crossing point measures a
    // few ulps off its edge); a thousandth of a unit of slack finds them all.
    int exactMisses = 0;
    for (int i = 0; i < 2000; ++i) {
        const float angle = float(i) * 0.37f;
        const float turnA = float(i % 90) * 1.3f, turnB = float(i % 53) * 6.7f;
        const eng::Rect a(100, 100, 10, 10);
        const eng::Rect b(100 + 7.f * std::sin(angle), 100 + 7.f * std::cos(angle), 10, 10);
        EXPECT_TRUE(checkRectCollide(a, b, turnA, turnB, 1e-3f)) << "case " << i;
        if (!checkRectCollide(a, b, turnA, turnB)) ++exactMisses;
    }
    RecordProperty("exact_misses", exactMisses);
    // Slack never turns a clear miss into a hit.
    EXPECT_FALSE(checkRectCollide({0, 0, 10, 10}, {11, 0, 10, 10}, 0, 0, 1e-3f));
    EXPECT_FALSE(checkRectCollide({0, 0, 10, 10}, {9, 9, 10, 10}, 45, 0, 1e-3f));
}

TEST(WRectTest, SegmentIntersection) {
    float x = -1, y = -1;
    EXPECT_TRUE(WRect::_intersection(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_FLOAT_EQ(x, 5.f);
    EXPECT_FLOAT_EQ(y, 5.f);
    // A shared end point is inside the inclusive range.
    EXPECT_TRUE(WRect::_intersection(eng::Vec2(0, 0), eng::Vec2(10, 0), eng::Vec2(10, 0), eng::Vec2(10, 10)));
    EXPECT_FALSE(WRect::_intersection(eng::Vec2(0, 0), eng::Vec2(10, 0), eng::Vec2(11, 0), eng::Vec2(11, 10)));
    // Parallel and collinear segments never meet.
    EXPECT_FALSE(WRect::_intersection(eng::Vec2(0, 0), eng::Vec2(10, 0), eng::Vec2(0, 1), eng::Vec2(10, 1)));
    EXPECT_FALSE(WRect::_intersection(eng::Vec2(0, 0), eng::Vec2(10, 0), eng::Vec2(5, 0), eng::Vec2(15, 0)));
    EXPECT_FALSE(WRect::_intersection(eng::Vec2(0, 0), eng::Vec2(0, 0), eng::Vec2(0, 0), eng::Vec2(0, 0)));
}

TEST(WRectTest, CornersLinesAndOverlap) {
    const WRect r(eng::Rect(1, 2, 10, 20));
    EXPECT_EQ(r.getPosA(), eng::Vec2(1, 2));
    EXPECT_EQ(r.getPosB(), eng::Vec2(1, 22));
    EXPECT_EQ(r.getPosC(), eng::Vec2(11, 2));
    EXPECT_EQ(r.getPosD(), eng::Vec2(11, 22));
    const std::vector<WLine> lines = r.getMultiLine();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].getPosA(), r.getPosA());  // A-D, a diagonal
    EXPECT_EQ(lines[2].getPosB(), r.getPosD());
    EXPECT_EQ(lines[3].getPosA(), r.getPosB());  // B-C, the other one
    EXPECT_EQ(lines[3].getPosB(), r.getPosC());

    const WRect big(eng::Rect(0, 0, 100, 100));
    EXPECT_TRUE(big.intersectsRect(WRect(eng::Rect(90, 90, 20, 20))));
    EXPECT_FALSE(big.intersectsRect(WRect(eng::Rect(120, 0, 20, 20))));
    // Inside on a diagonal: found; tucked between the diagonals near an edge: not.
    EXPECT_TRUE(big.intersectsRect(WRect(eng::Rect(45, 45, 10, 10))));
    EXPECT_FALSE(big.intersectsRect(WRect(eng::Rect(45, 2, 10, 5))));

    WRect moved(eng::Rect(0, 0, 1, 1));
    moved.setPosD(eng::Vec2(50, 50));
    EXPECT_EQ(moved.getPosD(), eng::Vec2(50, 50));
}

class TwoBoxes : public WCover {
public:
    std::vector<eng::Rect> getRects() const override { return {eng::Rect(0, 0, 10, 10), eng::Rect(100, 0, 10, 10)}; }
};

TEST(WCoverTest, AnyPairCounts) {
    const TwoBoxes shape;
    EXPECT_TRUE(shape.intersectsRect(eng::Rect(105, 5, 20, 20)));
    EXPECT_FALSE(shape.intersectsRect(eng::Rect(40, 0, 20, 20)));
    EXPECT_TRUE(shape.intersectsRect(std::vector<eng::Rect>{eng::Rect(40, 0, 20, 20), eng::Rect(-5, -5, 8, 8)}));
    EXPECT_FALSE(shape.intersectsRect(std::vector<eng::Rect>{}));
}

}  // namespace
