#pragma once
// A textured quad showing a sprite frame (or a whole image file).
// Its content size is the frame's untrimmed size; trimmed frames draw at
// their offset inside that box.

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace eng {

enum class BlendMode { Normal, Additive };

class Sprite : public Node {
public:
    static Sprite* create();  // no texture, zero size
    // Null (with a log line) when the file is missing.
    static Sprite* create(const std::string& imageFile);
    // Null (with a log line) when the frame is not in the cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture);

    virtual void setSpriteFrame(SpriteFrame* frame);
    // Does nothing (and logs) when the name is unknown.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }
    // Shows the whole texture (null clears the picture).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const;
    // Pixel rectangle of the texture to show, unrotated, with the given untrimmed size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity) override;

    // Alpha of the shown picture at a point in the sprite's own space (for stencils and tests).
    uint8_t alphaAtNodePoint(const Vec2& point) const;

    // Where the picture lies in the sprite's own space (trim offset and flips
    // applied) and the texture coordinates of its corners, in the order
    // bottom-left, bottom-right, top-right, top-left. False when nothing shows.
    struct LocalQuad {
        Rect rect;
        Vec2 uv[4];
    };
    bool getLocalQuad(LocalQuad& out) const;

protected:
    RefPtr<SpriteFrame> frame_;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace eng
