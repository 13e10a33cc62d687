// Sprites on screen: rotated and trimmed frames, flips, tint and opacity,
// blend modes, frame orientation and the stretch of the design area.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace render_test {
namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

class SpriteRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
        root_ = eng::Node::create();
    }
    eng::Sprite* add(const std::string& frame, eng::Vec2 at, float scale = 1.f) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(s, nullptr) << frame;
        if (!s) return nullptr;
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(at);
        s->setScale(scale);
        root_->addChild(s);
        return s;
    }
    // A solid rectangle from a 1x1 white texture.
    eng::Sprite* block(eng::Rect r, eng::Color3B colour) {
        eng::Texture2D* white = eng::Texture2D::createFromPixels(1, 1, {255, 255, 255, 255}, "white");
        eng::Sprite* s = eng::Sprite::createWithTexture(white);
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(r.origin);
        s->setScale(r.size.width, r.size.height);
        s->setColor(colour);
        root_->addChild(s);
        return s;
    }
    eng::RefPtr<eng::Node> root_;
};

TEST_F(SpriteRenderTest, RotatedFrameShowsThePictureUprightLikeThePlainOne) {
    add("plain.png", {4, 4}, 4.f);
    add("turned.png", {44, 4}, 4.f);
    const Frame f = draw(root_, 80, 32);
    dump(f, "rotated");
    // Quadrant centres (y up): red top-left, green top-right, blue bottom-left, white bottom-right.
    for (int dx : {0, 40}) {
        SCOPED_TRACE(dx == 0 ? "plain" : "turned");
        EXPECT_TRUE(near(f.atUp(12 + dx, 22), kRed));
        EXPECT_TRUE(near(f.atUp(28 + dx, 22), kGreen));
        EXPECT_TRUE(near(f.atUp(12 + dx, 10), kBlue));
        EXPECT_TRUE(near(f.atUp(28 + dx, 10), kWhite));
    }
    // Every pixel of the two pictures matches, filtered edges included.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_TRUE(near(f.atUp(x + 40, y), f.atUp(x, y))) << x << "," << y;
}

TEST_F(SpriteRenderTest, TrimmedFrameDrawsAtItsOffsetInsideTheUntrimmedBoxAndFlipsMirrorIt) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        eng::Vec2 inside, outside;  // pixels, y up; scale 2 of a 12x10 box
    };
    // Unflipped the 4x4 square spans x 6..10, y 2..6 of the box (centre offset (2, -1)).
    const Case cases[] = {
        {"plain", false, false, {16, 8}, {8, 8}},
        {"flip x", true, false, {8, 8}, {16, 8}},
        {"flip y", false, true, {16, 12}, {16, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_->removeAllChildren();
        eng::Sprite* s = add("trimmed.png", {0, 0}, 2.f);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), eng::Size(12, 10));
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        const Frame f = draw(root_, 32, 24);
        EXPECT_TRUE(near(f.atUp(int(c.inside.x), int(c.inside.y)), kYellow));
        EXPECT_TRUE(near(f.atUp(int(c.outside.x), int(c.outside.y)), kBlack));
        // The node-space alpha lookup agrees with what was drawn.
        EXPECT_EQ(s->alphaAtNodePoint(c.inside * 0.5f), 255);
        EXPECT_EQ(s->alphaAtNodePoint(c.outside * 0.5f), 0);
    }
}

TEST_F(SpriteRenderTest, FlippedPlainPictureSwapsItsQuadrants) {
    eng::Sprite* x = add("turned.png", {4, 4}, 4.f);
    eng::Sprite* y = add("plain.png", {44, 4}, 4.f);
    x->setFlippedX(true);
    y->setFlippedY(true);
    const Frame f = draw(root_, 80, 32);
    dump(f, "flipped");
    EXPECT_TRUE(near(f.atUp(12, 22), kGreen));
    EXPECT_TRUE(near(f.atUp(28, 22), kRed));
    EXPECT_TRUE(near(f.atUp(12, 10), kWhite));
    EXPECT_TRUE(near(f.atUp(52, 22), kBlue));
    EXPECT_TRUE(near(f.atUp(52, 10), kRed));
    EXPECT_TRUE(near(f.atUp(68, 10), kGreen));
}

TEST_F(SpriteRenderTest, TintAndOpacityArePremultipliedAndAdditiveAddsOnTop) {
    eng::Sprite* s = add("plain.png", {0, 0}, 4.f);
    s->setColor(eng::Color3B{255, 128, 0});
    s->setOpacity(128);
    block({40, 0, 24, 24}, eng::Color3B{0, 0, 255});
    eng::Sprite* glow = block({40, 0, 12, 24}, eng::Color3B{255, 0, 0});
    glow->setBlendMode(eng::BlendMode::Additive);
    block({52, 0, 12, 24}, eng::Color3B{255, 0, 0});  // normal: covers the blue
    const Frame f = draw(root_, 64, 24);
    dump(f, "tint");
    EXPECT_TRUE(near(f.atUp(28, 6), {128, 64, 0, 255}));  // white x tint at half opacity over black
    EXPECT_TRUE(near(f.atUp(12, 18), {128, 0, 0, 255}));  // red quadrant
    EXPECT_TRUE(near(f.atUp(46, 12), {255, 0, 255, 255}));
    EXPECT_TRUE(near(f.atUp(58, 12), kRed));
}

TEST_F(SpriteRenderTest, ReadPixelsGivesRowsFromTheTop) {
    // Design y is up: a picture placed against the top edge is in the first rows.
    add("plain.png", {0, 24 - 6});
    eng::Sprite* low = block({28, 0, 4, 2}, eng::Color3B{0, 255, 0});
    ASSERT_NE(low, nullptr);
    const Frame f = draw(root_, 32, 24);
    dump(f, "orientation");
    ASSERT_EQ(f.width, 32);
    ASSERT_EQ(f.height, 24);
    EXPECT_TRUE(near(f.at(1, 1), kRed));
    EXPECT_TRUE(near(f.at(6, 1), kGreen));
    EXPECT_TRUE(near(f.at(1, 4), kBlue));
    EXPECT_TRUE(near(f.at(30, 23), kGreen));
    EXPECT_TRUE(near(f.at(30, 0), kBlack));
    EXPECT_TRUE(near(f.at(1, 23), kBlack));
}

TEST_F(SpriteRenderTest, DesignAreaIsStretchedOverTheViewport) {
    // The left-bottom quarter of an 800x480 design on a 160x96 viewport.
    block({0, 0, 400, 240}, eng::Color3B{255, 255, 0});
    const Frame f = Gl::get().draw(root_, 160, 96, eng::Size(800, 480));
    dump(f, "stretch");
    ASSERT_EQ(f.width, 160);
    EXPECT_TRUE(near(f.atUp(1, 1), kYellow));
    EXPECT_TRUE(near(f.atUp(79, 47), kYellow));
    EXPECT_TRUE(near(f.atUp(81, 47), kBlack));
    EXPECT_TRUE(near(f.atUp(79, 49), kBlack));
}

TEST_F(SpriteRenderTest, SpritesWithoutPictureOrWithZeroOpacityDrawNothing) {
    eng::Sprite* empty = eng::Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), eng::Size());
    root_->addChild(empty);
    add("plain.png", {0, 0}, 2.f)->setOpacity(0);
    eng::Sprite* cleared = add("plain.png", {0, 0}, 2.f);
    cleared->setTexture(nullptr);
    const Frame f = draw(root_, 16, 12);
    EXPECT_EQ(Gl::get().renderer().lastFrame().quads, 0u);
    EXPECT_TRUE(near(f.atUp(4, 4), kBlack));

    LogCapture log;
    EXPECT_EQ(eng::Sprite::create("no-such.png"), nullptr);
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_GE(log.count("no-such.png"), 1);
    EXPECT_EQ(log.count("no-such-frame.png"), 1);
}

TEST_F(SpriteRenderTest, PicturesLoadedBeforeDecodingWasOnAreDecodedWhenFirstDrawn) {
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAll();
    eng::TextureCache::instance().setDecodePixels(false);
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    eng::Sprite* s = add("plain.png", {0, 0}, 2.f);
    ASSERT_FALSE(s->getTexture()->hasPixels());
    const Frame f = draw(root_, 16, 12);
    EXPECT_TRUE(s->getTexture()->hasPixels());
    EXPECT_TRUE(near(f.atUp(2, 10), kRed));
    EXPECT_TRUE(near(f.atUp(14, 2), kWhite));
}

TEST_F(SpriteRenderTest, AnUploadedFilePictureKeepsOnlyItsAlphaAndRedrawsTheSame) {
    // The GPU holds the colours once uploaded; the CPU copy shrinks to the alpha plane.
    eng::Sprite* s = add("plain.png", {0, 0}, 2.f);
    eng::Texture2D* texture = s->getTexture();
    ASSERT_FALSE(texture->getPixels().empty());
    const uint8_t alphaBefore = texture->alphaAt(1, 1);
    const Frame first = draw(root_, 16, 12);
    EXPECT_TRUE(texture->getPixels().empty());
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->alphaAt(1, 1), alphaBefore);
    const Frame second = draw(root_, 16, 12);
    EXPECT_TRUE(near(first.atUp(2, 10), kRed));
    EXPECT_TRUE(near(second.atUp(2, 10), kRed));
    EXPECT_TRUE(near(second.atUp(14, 2), kWhite));
    // A picture that exists only in memory cannot be decoded again, so it keeps its copy.
    eng::Texture2D* raw = eng::Texture2D::createFromPixels(1, 1, {255, 255, 255, 255}, "raw");
    ASSERT_NE(raw, nullptr);
    raw->dropColourAfterUpload();
    EXPECT_FALSE(raw->getPixels().empty());
    // Asking for the colours again decodes them from the file.
    EXPECT_TRUE(texture->ensurePixels());
    EXPECT_FALSE(texture->getPixels().empty());
}

TEST_F(SpriteRenderTest, LooseImageMadeAFrameOutlivesItsTextureCacheEntry) {
    // The way a loose picture file becomes a frame: the frame keeps the texture
    // after the texture cache forgets it.
    auto& textures = eng::TextureCache::instance();
    eng::Texture2D* texture = textures.addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture), "sheet.png");
    textures.removeTexture(texture);
    eng::ReleasePool::current().drain();
    EXPECT_EQ(textures.getTextureForKey("sheet.png"), nullptr);

    eng::Sprite* s = add("sheet.png", {0, 0});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(32, 16));
    const Frame f = draw(root_, 32, 16);
    // Page pixel (2, 2) from the top is the plain picture's red corner.
    EXPECT_TRUE(near(f.atUp(2, 13), kRed));
    EXPECT_TRUE(near(f.atUp(23, 12), kYellow));
}

}  // namespace
}  // namespace render_test
