#include "engine/ProgressTimer.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/core/DrawQuad.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return makePooledWith<ProgressTimer>([&](ProgressTimer& p) { return p.initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A missing picture gives an empty bar rather than no node: callers keep
    // using the bar (percentages, actions) and simply nothing shows.
    if (!sprite) ENG_LOG("ProgressTimer: made without a sprite; it shows nothing");
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    return true;
}

void ProgressTimer::setPercentage(float percent) {
    if (!(percent >= 0.f)) percent = 0.f;  // also NaN
    percent_ = std::min(percent, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    rate_ = Vec2(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

Rect ProgressTimer::visibleRect() const {
    const float t = percent_ / 100.f;
    const Size& size = contentSize_;
    // Along each axis the shown share is t where the axis grows and all of it
    // where it does not; the share sits so that it grows away from the midpoint.
    const float fx = rate_.x * t + (1.f - rate_.x);
    const float fy = rate_.y * t + (1.f - rate_.y);
    const float w = size.width * fx, h = size.height * fy;
    const float x = midpoint_.x * (size.width - w);
    const float y = midpoint_.y * (size.height - h);
    return Rect(x, y, w, h);
}

void ProgressTimer::draw(Renderer& renderer, const Affine& transform, uint8_t opacity) {
    if (!sprite_ || opacity == 0) return;
    Sprite::LocalQuad quad;
    if (!sprite_->getLocalQuad(quad)) return;
    // The sprite's picture lies in a box of the same size as ours; show the
    // part of it that falls inside the visible rectangle.
    const Rect shown = visibleRect();
    const float x0 = std::max(quad.rect.getMinX(), shown.getMinX());
    const float x1 = std::min(quad.rect.getMaxX(), shown.getMaxX());
    const float y0 = std::max(quad.rect.getMinY(), shown.getMinY());
    const float y1 = std::min(quad.rect.getMaxY(), shown.getMaxY());
    if (!(x1 > x0) || !(y1 > y0)) return;

    // Texture coordinates are affine over the quad, so any point's uv follows
    // from the corner at bottom-left and the two edge directions.
    const Rect& r = quad.rect;
    auto uvAt = [&](float x, float y) {
        const float fx = (x - r.getMinX()) / r.size.width;
        const float fy = (y - r.getMinY()) / r.size.height;
        return quad.uv[0] + (quad.uv[1] - quad.uv[0]) * fx + (quad.uv[3] - quad.uv[0]) * fy;
    };
    const Vec2 uv[4] = {uvAt(x0, y0), uvAt(x1, y0), uvAt(x1, y1), uvAt(x0, y1)};
    const Color3B tint = draw::mulColor(sprite_->getColor(), color_);
    const uint8_t alpha = draw::mulOpacity(opacity, sprite_->getOpacity());
    QuadVertex corners[4];
    draw::fillQuad(corners, transform, Rect(x0, y0, x1 - x0, y1 - y0), uv, draw::premultiplied(tint, alpha));
    renderer.drawQuad(sprite_->getTexture(), corners, sprite_->getBlendMode());
}

}  // namespace eng
