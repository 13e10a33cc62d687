/*
 * Decides whether two rectangles meet by testing their segments pairwise. The constructor fixes
 * the corners, getMultiLine joins them into six segments, and intersectsRect feeds each pair to
 * _intersection until one crosses.
 */
#include "toolkit/WRect.h"

WRect::WRect(const eng::Rect& rect)
    : posA(rect.getMinX(), rect.getMinY()),
      posB(rect.getMinX(), rect.getMaxY()),
      posC(rect.getMaxX(), rect.getMinY()),
      posD(rect.getMaxX(), rect.getMaxY()) {}

std::vector<WLine> WRect::getMultiLine() const {
    const eng::Vec2 a = getPosA(), b = getPosB(), c = getPosC(), d = getPosD();
    // A-D and B-C are the diagonals. They make a rectangle around the other's centre count even
    // when no sides cross.
    return {WLine(a, b), WLine(a, c), WLine(a, d), WLine(b, c), WLine(b, d), WLine(c, d)};
}

bool WRect::intersectsRect(const WRect& other) const {
    const std::vector<WLine> mine = getMultiLine();
    const std::vector<WLine> theirs = other.getMultiLine();
    for (auto i = mine.rbegin(); i != mine.rend(); ++i) {
        for (auto j = theirs.rbegin(); j != theirs.rend(); ++j) {
            if (_intersection(i->getPosA(), i->getPosB(), j->getPosA(), j->getPosB())) return true;
        }
    }
    return false;
}

bool WRect::_intersection(const eng::Vec2& p1, const eng::Vec2& p2, const eng::Vec2& p3, const eng::Vec2& p4) {
    return _intersection(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y);
}

bool WRect::_intersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* ix,
                          float* iy) {
    const float dx1 = x2 - x1, dy1 = y2 - y1;
    const float dx2 = x4 - x3, dy2 = y4 - y3;
    const float den = -dx2 * dy1 + dx1 * dy2;
    // A zero denominator (parallel segments) gives infinities or NaN, which fail these tests.
    const float s = (-dy1 * (x1 - x3) + dx1 * (y1 - y3)) / den;
    // Written as a negated range because NaN fails every comparison and must be rejected.
    if (!(s >= 0.f && s <= 1.f)) return false;
    const float t = (dx2 * (y1 - y3) - dy2 * (x1 - x3)) / den;
    if (!(t >= 0.f && t <= 1.f)) return false;
    // Reached only on a hit; otherwise the caller's variables stay untouched.
    if (ix) *ix = x1 + t * dx1;
    if (iy) *iy = y1 + t * dy1;
    return true;
}
