/*
 * Shows a texture, or a region of one, as a single quad in the node's box. The setters end in
 * setTextureRect(), which records the region and sizes the node by the untrimmed picture.
 * getLocalQuad() derives the quad and its texture coordinates from that state on demand, and both
 * draw() and alphaAtNodePoint() go through it, so hit tests and drawing agree on trimming,
 * rotation and flips. Without a texture or with an empty region it reports false, and the sprite
 * draws nothing and has alpha 0 everywhere.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/core/DrawQuad.h"

namespace eng {

Sprite* Sprite::create() { return makePooled<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) {
    return makePooledWith<Sprite>([&](Sprite& s) { return s.initWithFile(imageFile); });
}

// An unknown name gives null here, while the setter that takes a name keeps the current picture.
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) {
        ENG_LOG("Sprite: frame '%s' is not in the frame cache", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makePooledWith<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makePooledWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    // An empty name never reaches the texture cache and fails like an image that cannot be loaded.
    Texture2D* texture = imageFile.empty() ? nullptr : TextureCache::instance().addImage(imageFile);
    if (!texture) {
        ENG_LOG("Sprite: cannot make a sprite from image '%s'", imageFile.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENG_LOG("Sprite: no sprite frame given");
        return false;
    }
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        ENG_LOG("Sprite: no texture given");
        return false;
    }
    if (!init()) return false;
    setTexture(texture);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Clearing the frame leaves the content size as it was, so the node's box stays while the
    // picture goes.
    if (!frame) {
        frame_.reset();
        texture_.reset();
        rect_ = Rect();
        frameOffset_ = Vec2();
        return;
    }
    // Holds the frame until frame_ takes it over at the end, so it outlives the calls in between.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Must follow setTextureRect(), which resets the offset to zero; the other way round a trimmed
    // frame would sit in the middle of its box.
    frameOffset_ = frame->getOffset();
    frame_ = frame;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) {
        ENG_LOG("Sprite: frame '%s' is not in the frame cache", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // A plain texture replaces the frame, so the two do not describe different pictures.
    frame_.reset();
    texture_ = texture;
    if (!texture) {
        rect_ = Rect();
        frameOffset_ = Vec2();
        return;
    }
    Size size = texture->getContentSize();
    setTextureRect(Rect(0, 0, size.width, size.height), false, size);
}

Texture2D* Sprite::getTexture() const { return texture_.get(); }

// The rect's size is that of the upright picture even when rotated is true; getLocalQuad() swaps
// the sides when it reads the page.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    frameOffset_ = Vec2();
    setContentSize(untrimmedSize);
}

bool Sprite::getLocalQuad(LocalQuad& out) const {
    Texture2D* texture = texture_.get();
    const float w = rect_.size.width, h = rect_.size.height;
    // The negated comparisons also reject NaN sizes.
    if (!texture || !(w > 0) || !(h > 0)) return false;
    const Size extent = texture->getContentSize();
    const float tw = extent.width, th = extent.height;
    if (!(tw > 0) || !(th > 0)) return false;

    Vec2 offset = frameOffset_;
    // The trim offset is mirrored too, so the picture flips about the centre of the untrimmed box
    // and not about its own.
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    const float cx = contentSize_.width * 0.5f + offset.x;
    const float cy = contentSize_.height * 0.5f + offset.y;
    // The offset runs from box centre to picture centre. A 40 by 20 region in a 100 by 80 box with
    // offset (10, -5) is centred at (60, 35), so its corner is (40, 25); with flipX_ that corner
    // moves to (20, 25).
    out.rect = Rect(cx - w * 0.5f, cy - h * 0.5f, w, h);

    const float x = rect_.origin.x, y = rect_.origin.y;
    Vec2 tl, tr, br, bl;  // the picture's own corners
    if (!rectRotated_) {
        tl = {x / tw, y / th};
        tr = {(x + w) / tw, y / th};
        br = {(x + w) / tw, (y + h) / th};
        bl = {x / tw, (y + h) / th};
    } else {
        // Turned 90 degrees clockwise in the page: the picture's bottom-left
        // is the region's top-left, and the region is h wide and w tall.
        bl = {x / tw, y / th};
        br = {x / tw, (y + w) / th};
        tr = {(x + h) / tw, (y + w) / th};
        tl = {(x + h) / tw, y / th};
    }
    // Flips swap the picture's own corners after rotation is resolved, so they work the same for
    // turned and upright regions.
    if (flipX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    out.uv[0] = bl;
    out.uv[1] = br;
    out.uv[2] = tr;
    out.uv[3] = tl;
    return true;
}

// Gives the texture's own alpha, without the node's opacity. Points on the right and top edges
// count as outside.
uint8_t Sprite::alphaAtNodePoint(const Vec2& point) const {
    LocalQuad quad;
    if (!getLocalQuad(quad)) return 0;
    const Rect& r = quad.rect;
    if (point.x < r.getMinX() || point.x >= r.getMaxX() || point.y < r.getMinY() || point.y >= r.getMaxY()) return 0;
    const float fx = (point.x - r.getMinX()) / r.size.width;
    const float fy = (point.y - r.getMinY()) / r.size.height;
    // The mapping is affine, so one corner and two edge vectors reach any point, with flips and
    // rotation already contained in them.
    const Vec2 uv = quad.uv[0] + (quad.uv[1] - quad.uv[0]) * fx + (quad.uv[3] - quad.uv[0]) * fy;
    const Texture2D* texture = texture_.get();
    // A coordinate of exactly 1 would land one past the last pixel: at the bottom edge of a whole
    // texture 64 pixels high, v = 1 gives row 64, which is clamped to 63.
    const int px = std::clamp(int(std::floor(uv.x * float(texture->getPixelsWide()))), 0, texture->getPixelsWide() - 1);
    const int py = std::clamp(int(std::floor(uv.y * float(texture->getPixelsHigh()))), 0, texture->getPixelsHigh() - 1);
    return texture->alphaAt(px, py);
}

void Sprite::draw(Renderer& renderer, const Affine& transform, uint8_t opacity) {
    if (opacity == 0) return;
    LocalQuad quad;
    if (!getLocalQuad(quad)) return;
    QuadVertex corners[4];
    draw::fillQuad(corners, transform, quad.rect, quad.uv, draw::premultiplied(color_, opacity));
    renderer.drawQuad(texture_.get(), corners, blend_);
}

}  // namespace eng
