#pragma once
// What the layout checks of several areas measure: where a node and its
// visible descendants are drawn, and whether a number display's text is an
// honest reading of its value.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace testing_support {

// The world box around everything of `node` that is drawn: itself (when it has a
// size) and its visible descendants. Empty when nothing of it is visible.
inline eng::Rect drawnBox(eng::Node* node) {
    eng::Vec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    auto cover = [&](auto& self, eng::Node* n) -> void {
        if (!n->isVisible()) return;
        const eng::Rect box = n->getBoundingBox();
        if (box.size.width > 0 && box.size.height > 0 && n->getParent()) {
            const eng::Vec2 corners[] = {box.origin, box.origin + eng::Vec2(box.size.width, 0.f),
                                         box.origin + eng::Vec2(0.f, box.size.height),
                                         box.origin + eng::Vec2(box.size.width, box.size.height)};
            for (const eng::Vec2 corner : corners) {
                const eng::Vec2 p = n->getParent()->convertToWorldSpace(corner);
                low = eng::Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
                high = eng::Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
            }
        }
        for (const auto& child : n->getChildren()) self(self, child.get());
    };
    cover(cover, node);
    return high.x < low.x ? eng::Rect() : eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The world box of a node's own content (children not counted).
inline eng::Rect worldBox(eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
    const eng::Vec2 b = node->getParent()->convertToWorldSpace(box.origin + eng::Vec2(box.size.width, box.size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// `inner` lies inside `outer`, give or take a hundredth of a unit.
inline bool liesWithin(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float slack = 0.01f;
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// `shown` is `value` in full, or a short form of it ("12.3K") that is cut off,
// never rounded up, and keeps at least the leading digit.
inline bool readsAs(const std::string& shown, long long value) {
    if (shown == std::to_string(value)) return true;
    if (shown.size() < 2) return false;
    long long unit = 0;
    switch (shown.back()) {
        case 'K': unit = 1000; break;
        case 'M': unit = 1000000; break;
        case 'B': unit = 1000000000; break;
        default: return false;
    }
    const std::string body = shown.substr(0, shown.size() - 1);
    const std::size_t point = body.find('.');
    const std::string head = body.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
    if (head.empty() || head.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long step = unit, low = std::stoll(head) * unit;
    for (char c : fraction) {
        step /= 10;
        low += (c - '0') * step;
    }
    return low <= value && value < low + step && std::stoll(head) == value / unit;
}

}  // namespace testing_support
