// Blend modes and batches: normal and additive quads of one page share a draw
// call and still show the additive colour; pictures that are all opaque are
// drawn with blending off and look the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

constexpr int kSide = 8;

// A 26x10 page (premultiplied): opaque red and half-transparent green cells,
// then a soft dot whose rim is not transparent, stored with a one-pixel copy
// of its edge around it as the asset generator stores such pictures. The dot
// alone is also a picture of its own, so both can be drawn alike.
struct Page {
    eng::RefPtr<eng::Texture2D> page, dotAlone;
    eng::RefPtr<eng::SpriteFrame> red, green, dot;
};

uint8_t dotAlpha(int x, int y) {
    const int edge = std::min(std::min(x, kSide - 1 - x), std::min(y, kSide - 1 - y));
    return uint8_t(60 + 60 * edge);  // 60 on the rim, 240 in the middle
}

void putDot(uint8_t* px, int x, int y) {
    const uint8_t a = dotAlpha(x, y);
    px[0] = a, px[1] = a, px[2] = uint8_t(a / 2), px[3] = a;
}

Page makePage() {
    constexpr int kWidth = 2 * kSide + kSide + 2, kHeight = kSide + 2;
    Page p;
    std::vector<uint8_t> rgba(std::size_t(kWidth * kHeight) * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* px = &rgba[std::size_t(y * kWidth + x) * 4];
            if (x < kSide) {
                px[0] = 255, px[3] = 255;
            } else if (x < 2 * kSide) {
                px[1] = 128, px[3] = 128;
            } else {
                putDot(px, std::clamp(x - 2 * kSide - 1, 0, kSide - 1), std::clamp(y - 1, 0, kSide - 1));
            }
        }
    p.page = eng::Texture2D::createFromPixels(kWidth, kHeight, std::move(rgba), "page");
    std::vector<uint8_t> dot(std::size_t(kSide * kSide) * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) putDot(&dot[std::size_t(y * kSide + x) * 4], x, y);
    p.dotAlone = eng::Texture2D::createFromPixels(kSide, kSide, std::move(dot), "dot");
    auto frame = [&p](float x) {
        return eng::SpriteFrame::create(p.page.get(), eng::Rect(x, 1, kSide, kSide), false, eng::Vec2(),
                                        eng::Size(kSide, kSide));
    };
    p.red = frame(0);
    p.green = frame(kSide);
    p.dot = frame(2 * kSide + 1);
    return p;
}

class BlendBatchTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        page_ = makePage();
        root_ = eng::Node::create();
    }
    // The middle of the frame (away from its edge, where filtering meets the neighbour cell),
    // stretched over `r` in design units.
    eng::Sprite* add(eng::SpriteFrame* frame, eng::Rect r, eng::BlendMode blend = eng::BlendMode::Normal) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frame);
        const eng::Rect cell = frame->getRect();
        s->setTextureRect(eng::Rect(cell.origin.x + 2, cell.origin.y + 2, 4, 4), false, eng::Size(4, 4));
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(r.origin);
        s->setScale(r.size.width / 4.f, r.size.height / 4.f);
        s->setBlendMode(blend);
        root_->addChild(s);
        return s;
    }
    const eng::FrameCounters& counters() { return Gl::get().renderer().lastFrame(); }
    Page page_;
    eng::RefPtr<eng::Node> root_;
};

TEST_F(BlendBatchTest, NormalAndAdditiveQuadsOfOnePageAreOneCallWithTheAdditiveColours) {
    add(page_.red.get(), {0, 0, 64, 16});
    add(page_.green.get(), {0, 0, 16, 16}, eng::BlendMode::Additive);
    add(page_.green.get(), {16, 0, 16, 16});
    add(page_.green.get(), {32, 0, 16, 16}, eng::BlendMode::Additive);
    add(page_.green.get(), {32, 0, 16, 16}, eng::BlendMode::Additive);  // adds up, clamped
    add(page_.green.get(), {48, 0, 16, 16});
    add(page_.red.get(), {48, 0, 16, 8}, eng::BlendMode::Additive);  // additive after normal
    const Frame f = draw(root_, 64, 16);
    dump(f, "blend-batch");
    EXPECT_EQ(counters().drawCalls, 1u);
    EXPECT_EQ(counters().quads, 7u);
    // Additive: red + green, each channel added (src + dst).
    EXPECT_TRUE(near(f.atUp(8, 8), {255, 128, 0, 255}));
    // Normal: half-transparent green over red (src + dst * (1 - src alpha)).
    EXPECT_TRUE(near(f.atUp(24, 8), {127, 128, 0, 255}));
    EXPECT_TRUE(near(f.atUp(40, 8), {255, 255, 0, 255}));
    EXPECT_TRUE(near(f.atUp(56, 12), {127, 128, 0, 255}));
    EXPECT_TRUE(near(f.atUp(56, 4), {255, 128, 0, 255}));
}

TEST_F(BlendBatchTest, ParticlesOfASheetFrameJoinTheirPagesBatchAndLookAsFromTheirOwnPicture) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    testing_support::stepFrames(1);
    root_ = scene;
    add(page_.red.get(), {0, 0, 160, 96});
    eng::ParticleSystem* p = eng::ParticleSystem::createFlower();
    p->setPosition(80, 48);
    scene->addChild(p);
    add(page_.green.get(), {0, 0, 40, 96});
    srand48(7);
    testing_support::stepFrames(30);
    ASSERT_GT(p->getParticleCount(), 10);

    p->setSpriteFrame(page_.dot.get());
    const Frame onPage = Gl::get().draw(scene, 160, 96, eng::Size(160, 96));
    EXPECT_EQ(counters().drawCalls, 1u);
    EXPECT_EQ(counters().quads, unsigned(p->getParticleCount()) + 2);

    p->setTexture(page_.dotAlone.get());
    const Frame alone = Gl::get().draw(scene, 160, 96, eng::Size(160, 96));
    dump(onPage, "particles-on-page");
    dump(alone, "particles-alone");
    EXPECT_EQ(counters().drawCalls, 3u);
    int lit = 0, differing = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) {
            const Rgba a = onPage.at(x, y), b = alone.at(x, y);
            lit += a.g > 0;
            differing += !near(a, b, 1);
        }
    EXPECT_GT(lit, 200) << "the particles show";
    EXPECT_EQ(differing, 0) << "and look the same";
}

TEST_F(BlendBatchTest, PicturesKnowWhetherEveryPixelIsOpaque) {
    struct Case {
        const char* name;
        std::vector<uint8_t> rgba;
        bool opaque;
    };
    const Case cases[] = {
        {"all opaque", {255, 0, 0, 255, 0, 0, 0, 255}, true},
        {"one pixel a shade off", {255, 0, 0, 255, 0, 0, 0, 254}, false},
        {"transparent", {0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<eng::Texture2D> t = eng::Texture2D::createFromPixels(2, 1, c.rgba, c.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->isOpaque(), c.opaque);
    }
    EXPECT_FALSE(page_.page->isOpaque());

    // A picture from a file stays known as opaque once only its alpha is kept.
    const std::string file = ::testing::TempDir() + "coralnest-render-opaque.png";
    ASSERT_TRUE(eng::writePng(file, std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4));
    eng::Sprite* s = eng::Sprite::create(file);
    ASSERT_NE(s, nullptr);
    root_->addChild(s);
    draw(root_, 8, 8);
    EXPECT_TRUE(s->getTexture()->getPixels().empty());
    EXPECT_TRUE(s->getTexture()->isOpaque());
}

TEST_F(BlendBatchTest, AnOpaquePictureDrawnUnblendedCoversWhatIsBelowAndTranslucentOnesStillBlend) {
    eng::RefPtr<eng::Texture2D> solid = eng::Texture2D::createFromPixels(1, 1, {0, 0, 255, 255}, "solid blue");
    ASSERT_TRUE(solid->isOpaque());
    auto block = [&](eng::Texture2D* t, eng::Rect r, uint8_t opacity) {
        eng::Sprite* s = eng::Sprite::createWithTexture(t);
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(r.origin);
        s->setScale(r.size.width, r.size.height);
        s->setOpacity(opacity);
        root_->addChild(s);
    };
    add(page_.red.get(), {0, 0, 64, 16});
    block(solid.get(), {0, 0, 16, 16}, 255);   // opaque: blending off
    block(solid.get(), {16, 0, 16, 16}, 128);  // the same picture faded: blended
    add(page_.green.get(), {32, 0, 16, 16});   // the page after it: blended again
    block(solid.get(), {48, 0, 16, 16}, 255);
    add(page_.green.get(), {48, 0, 16, 8}, eng::BlendMode::Additive);  // additive over the opaque one
    const Frame f = draw(root_, 64, 16);
    dump(f, "opaque");
    EXPECT_EQ(counters().drawCalls, 6u);
    EXPECT_TRUE(near(f.atUp(8, 8), {0, 0, 255, 255}));
    EXPECT_TRUE(near(f.atUp(24, 8), {127, 0, 128, 255}));
    EXPECT_TRUE(near(f.atUp(40, 8), {127, 128, 0, 255}));
    EXPECT_TRUE(near(f.atUp(56, 12), {0, 0, 255, 255}));
    EXPECT_TRUE(near(f.atUp(56, 4), {0, 128, 255, 255}));
}

}  // namespace
}  // namespace render_test
