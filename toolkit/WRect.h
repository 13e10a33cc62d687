#pragma once
// A rectangle as four corners, tested against another by crossing segments
// (its four sides and both diagonals).

#include <vector>

#include "engine/Geometry.h"
#include "toolkit/WLine.h"

class WRect {
public:
    // A = (minX, minY), B = (minX, maxY), C = (maxX, minY), D = (maxX, maxY).
    explicit WRect(const eng::Rect& rect);
    WRect(const WRect&) = default;
    WRect& operator=(const WRect&) = default;
    virtual ~WRect() = default;

    virtual eng::Vec2 getPosA() const { return posA; }
    virtual void setPosA(const eng::Vec2& p) { posA = p; }
    virtual eng::Vec2 getPosB() const { return posB; }
    virtual void setPosB(const eng::Vec2& p) { posB = p; }
    virtual eng::Vec2 getPosC() const { return posC; }
    virtual void setPosC(const eng::Vec2& p) { posC = p; }
    virtual eng::Vec2 getPosD() const { return posD; }
    virtual void setPosD(const eng::Vec2& p) { posD = p; }

    // A-B, A-C, A-D, B-C, B-D, C-D.
    std::vector<WLine> getMultiLine() const;
    // Some segment of one crosses some segment of the other.
    bool intersectsRect(const WRect& other) const;

    // Segments p1p2 and p3p4 meet (end points included); parallel ones never do.
    static bool _intersection(const eng::Vec2& p1, const eng::Vec2& p2, const eng::Vec2& p3, const eng::Vec2& p4);
    // The same with coordinates; the meeting point is written when asked for.
    static bool _intersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                              float* ix = nullptr, float* iy = nullptr);

private:
    eng::Vec2 posA, posB, posC, posD;
};
