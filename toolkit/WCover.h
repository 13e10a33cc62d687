#pragma once
// A shape made of several rectangles.

#include <vector>

#include "engine/Geometry.h"

class WCover {
public:
    virtual ~WCover() = default;
    virtual std::vector<eng::Rect> getRects() const = 0;
    // Any of the shape's rectangles meets any of these (WRect::intersectsRect).
    virtual bool intersectsRect(const std::vector<eng::Rect>& rects) const;
    virtual bool intersectsRect(const eng::Rect& rect) const;
};
