// Batching: consecutive quads with the same texture and stencil state share
// one draw call, whatever their blend mode (see also BlendBatchTest.cpp).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

#include "RenderTestSupport.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

// Builds small node trees under one root, draws them off screen and checks the renderer's counters
// for the frame, so a change in how quads are grouped shows up as a different number of draw
// calls. The helpers add sprites from the loaded sheet or from a second texture, which lets a test
// choose where the texture changes. Counters describe the last finished frame and so must be read
// after the draw they belong to. Later tests also read pixels back, to show that sharing a call or
// uploading again leaves the picture right.
class BatchTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The sheet has to be in the frame cache before any sprite is made by frame name. A fatal
        // failure here also makes gtest skip the test body.
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
        root_ = eng::Node::create();
        // Four opaque white pixels of four bytes each. What matters is that this texture isn't the
        // sheet, so drawing with it ends a run of sheet quads.
        other_ = eng::Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(16, 255), "other");
    }
    // Cycles through three frames of the same sheet and lays them out 40 to a row: i = 45 gives a
    // trimmed.png choice of 45 % 3 = 0, so plain.png, at x 20, y 8.
    eng::Sprite* sheetSprite(int i) {
        static const char* const frames[] = {"plain.png", "turned.png", "trimmed.png"};
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frames[i % 3]);
        s->setPosition(float(i % 40) * 4.f, float(i / 40) * 8.f);
        root_->addChild(s);
        return s;
    }
    eng::Sprite* otherSprite(int i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(other_);
        s->setPosition(float(i % 40) * 4.f, 40.f);
        root_->addChild(s);
        return s;
    }
    const eng::FrameCounters& counters() { return Gl::get().renderer().lastFrame(); }
    eng::RefPtr<eng::Node> root_;
    eng::RefPtr<eng::Texture2D> other_;
};

TEST_F(BatchTest, HundredSpritesFromOneSheetAreOneDrawCall) {
    for (int i = 0; i < 100; ++i) sheetSprite(i);
    draw(root_, 160, 96);
    EXPECT_EQ(counters().drawCalls, 1u);
    EXPECT_EQ(counters().quads, 100u);
}

TEST_F(BatchTest, EachChangeOfTextureOrStencilStartsANewCallButAChangeOfBlendDoesNot) {
    struct Case {
        const char* name;
        std::function<void()> build;
        unsigned drawCalls, quads;
    };
    // The builders capture the fixture by reference and run only inside the loop, after the root
    // has been emptied.
    const Case cases[] = {
        {"alternating textures",
         [&] {
             // The texture differs between every two neighbours, so no quad can join the one
             // before it: 100 quads, 100 calls.
             for (int i = 0; i < 50; ++i) {
                 sheetSprite(i);
                 otherSprite(i);
             }
         },
         100, 100},
        {"grouped textures",
         [&] {
             for (int i = 0; i < 50; ++i) sheetSprite(i);
             for (int i = 0; i < 50; ++i) otherSprite(i);
         },
         2, 100},
        {"blend runs on one sheet",
         [&] {
             // Sprites 10 to 19 are additive, between two normal runs. Three blend runs still make
             // one call.
             for (int i = 0; i < 30; ++i)
                 sheetSprite(i)->setBlendMode(i / 10 == 1 ? eng::BlendMode::Additive : eng::BlendMode::Normal);
         },
         1, 30},
        {"a clipping node in the middle",
         [&] {
             // Quads: 10 before, 1 for the stencil, 5 clipped and 10 after, 26 in all. The last
             // ten can't rejoin the first ten, because the stencil state changed in between and
             // drawing order must hold.
             for (int i = 0; i < 10; ++i) sheetSprite(i);
             eng::ClippingNode* clip = eng::ClippingNode::create(eng::Sprite::createWithTexture(other_));
             clip->setInverted(true);
             for (int i = 0; i < 5; ++i) {
                 eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("plain.png");
                 clip->addChild(s);
             }
             root_->addChild(clip);
             for (int i = 0; i < 10; ++i) sheetSprite(i);
         },
         4, 26},  // sheet, stencil, clipped sheet, sheet
        {"more quads than one buffer holds",
         [&] {
             // Taking i modulo 400 keeps the sprites within ten rows. One texture and one state
             // would allow a single call, so the second comes only from the full buffer.
             for (int i = 0; i < 8200; ++i) sheetSprite(i % 400);
         },
         2, 8200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is shared by all cases; leftover children would add their quads to the next
        // case's count.
        root_->removeAllChildren();
        c.build();
        draw(root_, 160, 96);
        EXPECT_EQ(counters().drawCalls, c.drawCalls);
        EXPECT_EQ(counters().quads, c.quads);
    }
}

// A 32x16 page with an opaque red 8x6 picture at (1, 1), with or without the
// white block in its bottom-right corner, loaded from a file like the game's
// pages (so its colour copy is dropped once uploaded).
eng::Texture2D* loadPage(bool whiteBlock) {
    constexpr int kW = 32, kH = 16;
    std::vector<uint8_t> rgba(kW * kH * 4, 0);
    auto fill = [&](int x0, int y0, int w, int h, std::array<uint8_t, 4> colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                std::copy(colour.begin(), colour.end(), &rgba[std::size_t((y * kW + x) * 4)]);
    };
    fill(1, 1, 8, 6, {255, 0, 0, 255});
    const int side = eng::Texture2D::kWhiteBlockSide;
    if (whiteBlock) fill(kW - side, kH - side, side, side, {255, 255, 255, 255});
    // The two variants need different paths, since the texture cache finds pages by path and both
    // must exist side by side.
    const std::string path = ::testing::TempDir() + (whiteBlock ? "coralnest-page-white.png" : "coralnest-page.png");
    EXPECT_TRUE(eng::writePng(path, rgba, kW, kH));
    eng::Texture2D* page = eng::TextureCache::instance().addImage(path);
    std::remove(path.c_str());
    EXPECT_NE(page, nullptr);
    // The null check keeps a failed load from crashing here; the caller then stops at its own
    // assertion.
    EXPECT_EQ(page && page->hasWhiteBlock(), whiteBlock);
    return page;
}

TEST_F(BatchTest, SolidColourQuadsJoinTheBatchOfAPageWithAWhiteBlockAndLookTheSame) {
    eng::Texture2D* plainPage = loadPage(false);
    eng::Texture2D* whitePage = loadPage(true);
    ASSERT_TRUE(plainPage && whitePage);
    auto picture = [&](eng::Texture2D* page, float x) {
        eng::Sprite* s = eng::Sprite::createWithTexture(page);
        s->setTextureRect(eng::Rect(1, 1, 8, 6), false, eng::Size(8, 6));
        s->setPosition(x, 12);  // x - 4 .. x + 4, y 9..15
        root_->addChild(s);
    };
    auto solid = [&](eng::Color4B colour, float x, float y, float w, float h) {
        eng::LayerColor* layer = eng::LayerColor::create(colour, w, h);
        layer->setPosition(x, y);
        root_->addChild(layer);
    };
    // Half see-through blue partly over the first picture, opaque green clear of both.
    auto shades = [&] {
        solid({0, 0, 200, 150}, 6, 6, 10, 6);
        solid({20, 200, 40, 255}, 20, 2, 6, 6);
    };
    struct Case {
        const char* name;
        bool shadesFirst;
        unsigned callsOnPlainPage, callsOnWhitePage;
    };
    // Without a block to borrow, each solid quad is a call of its own: picture, blue, green,
    // picture make 4. With shades first, the two pictures still share a call, giving 3 on either
    // page.
    const Case cases[] = {
        {"between pictures of the page", false, 4, 1},
        // Only an open batch lends its page: the shades come before any.
        {"before the pictures", true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frames[2];
        for (bool white : {false, true}) {
            SCOPED_TRACE(white ? "page with the white block" : "page without it");
            eng::Texture2D* page = white ? whitePage : plainPage;
            root_->removeAllChildren();
            if (c.shadesFirst) shades();
            picture(page, 6);
            if (!c.shadesFirst) shades();
            picture(page, 36);
            // The second frame draws from the uploaded page, its colour copy dropped.
            draw(root_, 48, 24);
            frames[white ? 1 : 0] = draw(root_, 48, 24);
            EXPECT_EQ(counters().drawCalls, white ? c.callsOnWhitePage : c.callsOnPlainPage);
            EXPECT_EQ(counters().quads, 4u);
            EXPECT_TRUE(page->getPixels().empty());
        }
        EXPECT_TRUE(frames[0].rgba == frames[1].rgba) << "the same pixels from the block as from the renderer's white";
        const Frame& f = frames[1];
        EXPECT_TRUE(near(f.atUp(13, 8), {0, 0, 117, 255}));  // blue over the black clear colour
        EXPECT_TRUE(near(f.atUp(22, 4), {20, 200, 40, 255}));
        EXPECT_TRUE(near(f.atUp(36, 12), {255, 0, 0, 255}));
        // Blue has alpha 150, so over red it leaves 255 * 105 / 255 = 105 red and adds 200 * 150 /
        // 255, about 117 blue. Drawn first, it is covered by the opaque picture and the point
        // stays red.
        EXPECT_TRUE(near(f.atUp(8, 10), c.shadesFirst ? Rgba{255, 0, 0, 255} : Rgba{105, 0, 117, 255}));
    }
}

TEST_F(BatchTest, DirectorDrawsTheRunningSceneIntoTheAttachedRenderer) {
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("plain.png");
        s->setPosition(100.f + 200.f * float(i), 240.f);
        scene->addChild(s);
    }
    director.runWithScene(scene);
    director.setFrameSize(160, 96);
    director.setRenderer(&Gl::get().renderer());
    testing_support::stepFrames(2);
    // The director is a single shared instance, so the renderer is detached here and the frame
    // size put back at the end, or later tests would inherit both.
    director.setRenderer(nullptr);
    EXPECT_EQ(counters().drawCalls, 1u);
    EXPECT_EQ(counters().quads, 3u);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Gl::get().renderer().readPixels(rgba, w, h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 96);
    director.setFrameSize(800, 480);
}

TEST_F(BatchTest, TexturesAreUploadedOnceAndAgainForANewRenderer) {
    sheetSprite(0)->setPosition(8, 8);  // plain picture over x 4..12, y 5..11
    draw(root_, 16, 16);
    eng::Texture2D* page = eng::SpriteFrameCache::instance().getSpriteFrameByName("plain.png")->getTexture();
    const unsigned handle = page->getHandle();
    // The owner tells which renderer made the handle. It is compared below because a handle's
    // number alone can't show whose upload it is.
    const unsigned firstOwner = page->getHandleOwner();
    EXPECT_NE(handle, 0u);
    draw(root_, 16, 16);
    EXPECT_EQ(page->getHandle(), handle);
    EXPECT_EQ(page->getHandleOwner(), firstOwner);

    // A second renderer on the same context does not trust the first one's handle.
    std::unique_ptr<eng::GlRenderer> second = eng::GlRenderer::create();
    ASSERT_NE(second, nullptr);
    second->beginFrame(16, 16, eng::Size(16, 16));
    root_->visit(*second, eng::Affine::identity(), 255);
    second->endFrame();
    EXPECT_EQ(second->lastFrame().quads, 1u);
    EXPECT_NE(page->getHandleOwner(), firstOwner);
    second.reset();

    // The first renderer takes the texture back and draws it right.
    const Frame f = draw(root_, 16, 16);
    EXPECT_EQ(page->getHandleOwner(), firstOwner);
    EXPECT_TRUE(near(f.atUp(6, 9), {255, 0, 0, 255}));
    EXPECT_TRUE(near(f.atUp(10, 6), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace render_test
