#pragma once
// Shows a part of a sprite: the bar type grows from `midpoint` along the axes
// given by the bar change rate (1 = that axis grows, 0 = full all the time).
// Example: midpoint (0, 0) with rate (1, 0) fills from the left edge to the right.

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setPercentage(float percent);  // clamped to 0..100
    float getPercentage() const { return percent_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    Sprite* getSprite() const { return sprite_.get(); }
    // The part of the content box that is shown, in the node's space.
    Rect visibleRect() const;

    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity) override;

private:
    RefPtr<Sprite> sprite_;
    float percent_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.f, 1.f};
};

}  // namespace eng
