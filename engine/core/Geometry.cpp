#include "engine/Geometry.h"

#include <algorithm>

namespace eng {

Vec2 Vec2::normalized() const {
    const float len = length();
    if (len <= 0.f || !std::isfinite(len)) return {};
    return {x / len, y / len};
}

float Vec2::angleBetween(const Vec2& a, const Vec2& b) {
    // atan2 of |cross| and dot stays accurate near 0 and pi, where acos of the
    // normalised dot product loses most of its digits; a zero vector gives 0.
    return std::atan2(std::fabs(a.cross(b)), a.dot(b));
}

Vec2 lineIntersectPoint(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const Vec2 r = b - a;
    const Vec2 s = d - c;
    const float denom = r.cross(s);
    // Relative test: the cross product of two nearly parallel long segments is
    // not small in absolute terms, and a degenerate segment (a == b) has r = 0.
    const float scale = r.length() * s.length();
    if (scale <= 0.f || std::fabs(denom) <= scale * 1e-6f) return {};
    const float t = (c - a).cross(s) / denom;
    return a + r * t;
}

Affine Affine::operator*(const Affine& in) const {
    Affine out;
    out.a = a * in.a + c * in.b;
    out.b = b * in.a + d * in.b;
    out.c = a * in.c + c * in.d;
    out.d = b * in.c + d * in.d;
    out.tx = a * in.tx + c * in.ty + tx;
    out.ty = b * in.tx + d * in.ty + ty;
    return out;
}

Affine Affine::inverted() const {
    const float det = a * d - b * c;
    if (det == 0.f || !std::isfinite(det)) {
        Affine collapsed;
        collapsed.a = collapsed.b = collapsed.c = collapsed.d = 0.f;
        collapsed.tx = collapsed.ty = kFarAway;
        return collapsed;
    }
    const float inv = 1.f / det;
    Affine out;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = (c * ty - d * tx) * inv;
    out.ty = (b * tx - a * ty) * inv;
    return out;
}

}  // namespace eng
