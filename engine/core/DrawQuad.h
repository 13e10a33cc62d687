#pragma once
// Small helpers shared by the nodes that hand quads to the renderer.

#include "engine/Geometry.h"
#include "engine/Renderer.h"

namespace eng::draw {

// Vertex colour for premultiplied blending: the tint scaled by the opacity.
inline Color4B premultiplied(const Color3B& tint, uint8_t opacity) {
    auto scale = [opacity](uint8_t c) { return uint8_t((unsigned(c) * opacity + 127) / 255); };
    return Color4B{scale(tint.r), scale(tint.g), scale(tint.b), opacity};
}

inline uint8_t mulOpacity(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); }

inline Color3B mulColor(const Color3B& a, const Color3B& b) {
    return Color3B{uint8_t((unsigned(a.r) * b.r + 127) / 255), uint8_t((unsigned(a.g) * b.g + 127) / 255),
                   uint8_t((unsigned(a.b) * b.b + 127) / 255)};
}

// An axis-aligned rectangle of node space, corners bottom-left, bottom-right,
// top-right, top-left, taken through `transform`.
inline void fillQuad(QuadVertex out[4], const Affine& transform, const Rect& rect, const Vec2 uv[4],
                     const Color4B& colour) {
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        out[i].x = p.x;
        out[i].y = p.y;
        out[i].u = uv[i].x;
        out[i].v = uv[i].y;
        out[i].r = colour.r;
        out[i].g = colour.g;
        out[i].b = colour.b;
        out[i].a = colour.a;
    }
}

}  // namespace eng::draw
