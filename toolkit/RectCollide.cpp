/*
 * Decides whether two turned rectangles touch by looking for a crossing of their outlines.
 * turnedCorners works out both sets of corners, then each edge of one is paired with the edges of
 * the other until the lines of a pair meet at a point that checkOutLine finds on both edges.
 */
#include "toolkit/RectCollide.h"

#include "toolkit/TERNMath.h"

std::array<eng::Vec2, 4> turnedCorners(const eng::Rect& rect, float rotation) {
    const float midX = rect.getMidX();
    const float midY = rect.getMidY();
    // Half the diagonal: the same for all four corners.
    const float r = eng::Vec2(rect.getMinX(), rect.getMinY()).distance(eng::Vec2(midX, midY));
    const eng::Vec2 corners[4] = {
        {rect.getMinX(), rect.getMaxY()},
        {rect.getMaxX(), rect.getMaxY()},
        {rect.getMaxX(), rect.getMinY()},
        {rect.getMinX(), rect.getMinY()},
    };
    std::array<eng::Vec2, 4> out;
    for (int i = 0; i < 4; ++i) {
        // Turning adds to a corner's direction from the centre and keeps its distance. For a
        // square from (-1, -1) to (1, 1) turned by 45, corner (1, 1) goes from direction 45 to 90
        // and lands near (1.414, 0).
        const float angle = TERNMath::getDirectionByRotate(midX, midY, corners[i].x, corners[i].y) + rotation;
        out[i] = TERNMath::getPointInCircle(midX, midY, r, angle);
    }
    return out;
}

bool checkOutLine(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p, float onEdgeTolerance) {
    // For a segment from (0, 0) to (10, 0), point (12, 0) gives 12 + 2 = 14 > 10 and is off it.
    return p.distance(a) + b.distance(p) > a.distance(b) + onEdgeTolerance;
}

bool checkRectCollide(const eng::Rect& rectA, const eng::Rect& rectB, float rotationA, float rotationB,
                      float onEdgeTolerance) {
    const std::array<eng::Vec2, 4> b = turnedCorners(rectB, rotationB);
    const std::array<eng::Vec2, 4> a = turnedCorners(rectA, rotationA);
    // Edge i joins corner i and corner i - 1 (corner 3 before corner 0).
    for (int i = 3; i >= 0; --i) {
        const eng::Vec2& a1 = a[i];
        const eng::Vec2& a0 = a[(i + 3) % 4];
        for (int j = 3; j >= 0; --j) {
            const eng::Vec2& b1 = b[j];
            const eng::Vec2& b0 = b[(j + 3) % 4];
            // Parallel edges meet "at" the origin, which counts only if it lies on both.
            const eng::Vec2 p = eng::lineIntersectPoint(a1, a0, b1, b0);
            if (!checkOutLine(a1, a0, p, onEdgeTolerance) && !checkOutLine(b1, b0, p, onEdgeTolerance)) {
                return true;
            }
        }
    }
    return false;
}
