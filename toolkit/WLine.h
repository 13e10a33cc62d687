/*
 * Stores both end points by value, so copies are independent of each other; the ends may coincide.
 */
#pragma once
// A segment between two points.

#include "engine/Geometry.h"

class WLine {
public:
    WLine() = default;
    WLine(const eng::Vec2& a, const eng::Vec2& b) : posA(a), posB(b) {}
    WLine(const WLine&) = default;
    WLine(WLine&&) = default;
    WLine& operator=(const WLine&) = default;
    WLine& operator=(WLine&&) = default;
    virtual ~WLine() = default;

    // Virtual, as are the other accessors, so callers going through them see a subclass's points.
    virtual eng::Vec2 getPosA() const { return posA; }
    virtual void setPosA(const eng::Vec2& p) { posA = p; }
    virtual eng::Vec2 getPosB() const { return posB; }
    virtual void setPosB(const eng::Vec2& p) { posB = p; }

private:
    eng::Vec2 posA;
    eng::Vec2 posB;
};
