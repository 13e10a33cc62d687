// Bar progress nodes and clipping masks, checked on the drawn pixels.

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

class ProgressTest : public RenderTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the engine and adds the fixture search
        // path through which sheet.plist is found.
        RenderTest::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    }
};

// The midpoint is the fixed point, from 0 to 1 on each axis, and the rate says how strongly each
// axis follows the percentage. With rate {1, 0} at 50 the bar has half its width and full height;
// midpoint {1, 0} keeps the right half, {0, 0} the left.
struct BarCase {
    const char* name;
    const char* frame;
    eng::Vec2 midpoint, rate;
    float percent;
    // Quadrant centres (y up) of the 32x24 picture: top-left, top-right, bottom-left, bottom-right.
    Rgba tl, tr, bl, br;
};

TEST_F(ProgressTest, BarShowsThePartThatGrowsFromTheMidpoint) {
    // The two cases with turned.png expect the same upright picture as plain.png, so the cut has
    // to follow the bar's axes and not those of the page. The last case asks for 250 percent and
    // must look like 100.
    const BarCase cases[] = {
        {"left half", "plain.png", {0, 0}, {1, 0}, 50, kRed, kBlack, kBlue, kBlack},
        {"right half", "plain.png", {1, 0}, {1, 0}, 50, kBlack, kGreen, kBlack, kWhite},
        {"bottom half", "plain.png", {0, 0}, {0, 1}, 50, kBlack, kBlack, kBlue, kWhite},
        {"full", "plain.png", {1, 0}, {1, 0}, 100, kRed, kGreen, kBlue, kWhite},
        {"empty", "plain.png", {0, 0}, {1, 0}, 0, kBlack, kBlack, kBlack, kBlack},
        {"rotated frame, left half", "turned.png", {0, 0}, {1, 0}, 50, kRed, kBlack, kBlue, kBlack},
        {"rotated frame, top half", "turned.png", {0, 1}, {0, 1}, 50, kRed, kGreen, kBlack, kBlack},
        {"clamped above 100", "plain.png", {0, 0}, {1, 1}, 250, kRed, kGreen, kBlue, kWhite},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName(c.frame));
        ASSERT_NE(bar, nullptr);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        bar->setAnchorPoint(eng::Vec2(0, 0));
        // The picture is 8x6 units, so a scale of 4 with the anchor at the lower left fills the
        // 32x24 frame exactly.
        bar->setScale(4.f);
        const Frame f = draw(bar, 32, 24);
        if (std::string(c.name) == "left half") dump(f, "progress-left-half");
        // Each sample is the middle of a 16x12 quadrant, far enough from the cut and from the
        // colour borders that filtering cannot blend in a neighbour.
        EXPECT_TRUE(near(f.atUp(8, 18), c.tl));
        EXPECT_TRUE(near(f.atUp(24, 18), c.tr));
        EXPECT_TRUE(near(f.atUp(8, 6), c.bl));
        EXPECT_TRUE(near(f.atUp(24, 6), c.br));
    }
}

TEST_F(ProgressTest, HalfBarFromTheLeftStopsAtTheMiddleColumn) {
    eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("plain.png"));
    bar->setMidpoint(eng::Vec2(0, 0));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setPercentage(50);
    bar->setAnchorPoint(eng::Vec2(0, 0));
    bar->setScale(4.f);
    // The rectangle is in the bar's own units, before scaling: 4 of 8 wide and the full 6 high.
    EXPECT_EQ(bar->visibleRect(), eng::Rect(0, 0, 4, 6));
    const Frame f = draw(bar, 32, 24);
    // The cut at x = 4 is scaled to pixel 16, so columns 15 and 16 lie on either side of it. The
    // top and bottom rows are left out.
    for (int y = 1; y < 23; ++y) {
        // An opaque black pixel sums to exactly 255 through its alpha alone, so anything above
        // that proves red or blue was drawn.
        EXPECT_GT(f.atUp(15, y).a + f.atUp(15, y).r + f.atUp(15, y).b, 255) << y;  // shown: red or blue
        EXPECT_TRUE(near(f.atUp(16, y), kBlack)) << y;
    }
}

TEST_F(ProgressTest, TrimmedFrameIsCutWhereItLiesInTheBox) {
    // The 4x4 square spans x 6..10 of the 12-wide box: 75 % from the left reaches x 9.
    eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("trimmed.png"));
    bar->setMidpoint(eng::Vec2(0, 0));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setPercentage(75);
    bar->setAnchorPoint(eng::Vec2(0, 0));
    bar->setScale(2.f);
    // The percentage is taken over this untrimmed width: 75 percent of 12 is 9. Taken over the
    // 4-wide square alone it would end at 6 + 3 = 9 as well, so the size is checked on its own.
    EXPECT_EQ(bar->getContentSize(), eng::Size(12, 10));
    const Frame f = draw(bar, 24, 20);
    // At scale 2 pixel 15 is x 7.75, inside the part shown, and pixel 19 is x 9.75, inside the
    // square but past the cut.
    EXPECT_TRUE(near(f.atUp(15, 8), {255, 255, 0, 255}));
    EXPECT_TRUE(near(f.atUp(19, 8), kBlack));
}

TEST_F(ProgressTest, MissingSpriteGivesAnEmptyBarThatStillTakesPercentages) {
    // The capture has to exist before create runs, because the one expected line is logged there.
    LogCapture log;
    eng::ProgressTimer* bar = eng::ProgressTimer::create(nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(log.count("ProgressTimer"), 1);
    bar->setPercentage(40);
    EXPECT_EQ(bar->getPercentage(), 40);
    // The value is 40 at this point, so reading 0 shows that the negative number was clamped and
    // not ignored.
    bar->setPercentage(-3);
    EXPECT_EQ(bar->getPercentage(), 0);
    bar->setPercentage(std::nanf(""));
    EXPECT_EQ(bar->getPercentage(), 0);
    draw(bar, 8, 8);
    // The counters belong to the frame just finished by draw: a bar with no sprite is visited
    // without handing over a quad.
    EXPECT_EQ(Gl::get().renderer().lastFrame().quads, 0u);
}

// A 32x32 spot: opaque inside radius 10, a faint ring (alpha 8, about 0.03) to radius 13, clear beyond.
eng::Texture2D* spot() {
    std::vector<uint8_t> rgba(32 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the pixel's middle to the centre of the picture. For x 27, y 16 it is
            // hypot(11.5, 0.5), about 11.5, which falls on the faint ring.
            const float d = std::hypot(float(x) + 0.5f - 16.f, float(y) + 0.5f - 16.f);
            // Alpha 8 is 8 / 255, about 0.031, chosen to lie between the two thresholds 0.01 and
            // 0.05 that the cases use.
            const uint8_t a = d < 10 ? 255 : d < 13 ? 8 : 0;
            uint8_t* p = &rgba[std::size_t(y * 32 + x) * 4];
            p[0] = a, p[1] = 0, p[2] = 0, p[3] = a;  // red, premultiplied: must never show
        }
    return eng::Texture2D::createFromPixels(32, 32, std::move(rgba), "spot");
}

class ClippingRender : public RenderTest {};

struct ClipCase {
    const char* name;
    bool inverted;
    float threshold;
    // Pixels at the centre, on the faint ring, in the spot quad's corner, and outside the quad.
    int centre, ring, corner, outside;  // grey level: 255 = shade kept off, 100 = shaded
};

TEST_F(ClippingRender, InvertedMaskCutsAHoleWhereTheStencilIsOpaqueEnough) {
    // Black at alpha 155 leaves 255 - 155 = 100 of the white beneath it.
    const int lit = 255, shaded = 100;  // white under black at alpha 155
    // The ring's alpha of 0.031 fails a threshold of 0.05, so it stays shaded, but passes 0.01 and
    // joins the hole. A threshold of 1 turns the alpha test off: then the whole quad counts, clear
    // corners included. The plain mask gives the opposite of the inverted one.
    const ClipCase cases[] = {
        {"inverted, threshold 0.05", true, 0.05f, lit, shaded, shaded, shaded},
        {"inverted, threshold 0.01", true, 0.01f, lit, lit, shaded, shaded},
        {"inverted, no alpha test", true, 1.f, lit, lit, lit, shaded},
        {"plain, threshold 0.05", false, 0.05f, shaded, lit, lit, lit},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RefPtr<eng::Node> root = eng::Node::create();
        eng::Texture2D* white = eng::Texture2D::createFromPixels(1, 1, {255, 255, 255, 255}, "white");
        eng::Sprite* background = eng::Sprite::createWithTexture(white);
        background->setAnchorPoint(eng::Vec2(0, 0));
        // One white pixel stretched to 64x64 covers the frame, so each grey level read later comes
        // from the shade alone.
        background->setScale(64.f);
        root->addChild(background);

        eng::Node* stencil = eng::Node::create();
        eng::Sprite* hole = eng::Sprite::createWithTexture(spot());
        // The 32x32 spot is centred here and covers 16 to 48 on both axes. That puts (18, 18) in
        // its clear corner and (4, 60) outside the quad.
        hole->setPosition(32, 32);
        stencil->addChild(hole);
        // The stencil is handed over separately and is not a child: it shapes the mask, while the
        // children added below are what gets masked.
        eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
        clip->setContentSize(eng::Size(64, 64));
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 155}, 64, 64));
        // Added after the background so that the shade is blended over the white.
        root->addChild(clip);

        const Frame f = Gl::get().draw(root, 64, 64);
        // Picks out the single inverted case with threshold 0.05, so only one picture is saved.
        if (c.inverted && c.threshold < 0.1f && c.threshold > 0.02f) dump(f, "clip-inverted");
        auto expectGrey = [&](int x, int y, int level, const char* where) {
            EXPECT_TRUE(near(f.atUp(x, y), {level, level, level, 255}, 3)) << where;
        };
        expectGrey(32, 32, c.centre, "centre");
        expectGrey(32 + 11, 32, c.ring, "ring");
        expectGrey(18, 18, c.corner, "quad corner");
        expectGrey(4, 60, c.outside, "outside");
        // The stencil's own (red) pixels never reach the screen.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Rgba p = f.at(x, y);
                // White, black and their blends have equal red and green, so a stencil pixel that
                // got drawn would show as extra red. The assert stops at the first such pixel
                // instead of reporting up to 4096 of them.
                ASSERT_LE(std::abs(p.r - p.g), 3) << x << "," << y;
            }
    }
}

TEST_F(ClippingRender, NestedMasksShowOnlyWhereBothAllow) {
    eng::Texture2D* white = eng::Texture2D::createFromPixels(1, 1, {255, 255, 255, 255}, "white");
    // Builds a white rectangle from one pixel: anchored at its lower left, its position is the
    // rectangle's origin and its scale the size.
    auto block = [&](eng::Rect r) {
        eng::Sprite* s = eng::Sprite::createWithTexture(white);
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(r.origin);
        s->setScale(r.size.width, r.size.height);
        return s;
    };
    // Outer: only the left half. Inner, inverted: not the bottom half. Content: everything.
    eng::RefPtr<eng::Node> root = eng::Node::create();
    eng::ClippingNode* outer = eng::ClippingNode::create(block({0, 0, 32, 64}));
    eng::ClippingNode* inner = eng::ClippingNode::create(block({0, 0, 64, 32}));
    inner->setInverted(true);
    inner->addChild(block({0, 0, 64, 64}));
    outer->addChild(inner);
    root->addChild(outer);
    root->addChild(eng::LayerColor::create(eng::Color4B{0, 0, 255, 255}, 8, 8));  // after the masks: unclipped
    const Frame f = Gl::get().draw(root, 64, 64);
    // The four samples take one quarter each. Top left passes both masks, top right fails the
    // outer one, bottom left fails the inner one and bottom right fails both.
    EXPECT_TRUE(near(f.atUp(16, 48), kWhite));
    EXPECT_TRUE(near(f.atUp(48, 48), kBlack));
    EXPECT_TRUE(near(f.atUp(16, 16), kBlack));
    EXPECT_TRUE(near(f.atUp(48, 16), kBlack));
    // The blue patch lies in the area the inner mask hides, so it shows only if the clipping has
    // ended with the masks' own subtree.
    EXPECT_TRUE(near(f.atUp(2, 2), kBlue));
}

TEST(ClippingNodeLife, StencilRunsItsActionsWhileTheNodeIsInTheSceneAndStopsWhenReplaced) {
    testing_support::resetEngine();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    testing_support::stepFrames(1);

    eng::Node* stencil = eng::Node::create();
    eng::Node* hole = eng::Node::create();
    hole->setScale(1.8f);
    stencil->addChild(hole);
    eng::RefPtr<eng::ClippingNode> clip = eng::ClippingNode::create(stencil);
    // The action takes 0.2 seconds and the 30 frames below are half a second, so it would be
    // finished if the stencil were already running.
    hole->runAction(eng::ScaleTo::create(0.2f, 1.f));
    testing_support::stepFrames(30);
    EXPECT_FLOAT_EQ(hole->getScale(), 1.8f);  // not in the scene yet: waits

    scene->addChild(clip);
    // The stencil is not in the clip's child list, so the clip itself has to pass on entering and
    // leaving the scene.
    EXPECT_TRUE(stencil->isRunning());
    testing_support::stepFrames(30);
    EXPECT_FLOAT_EQ(hole->getScale(), 1.f);

    // Taken before the stencil is replaced, so the old node is still there to be asked about its
    // state.
    eng::RefPtr<eng::Node> old(stencil);
    // This action never ends by itself, so a count of 0 afterwards can come only from the
    // replacement.
    stencil->runAction(eng::RepeatForever::create(eng::ScaleTo::create(1.f, 2.f)));
    clip->setStencil(eng::Node::create());
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);

    clip->removeFromParent();
    // The new stencil follows the clip out of the scene. The RefPtr to the clip keeps both
    // readable after the removal.
    EXPECT_FALSE(clip->getStencil()->isRunning());
    // There is no fixture around this test, so it clears the engine itself for the next one.
    testing_support::resetEngine();
}

}  // namespace
}  // namespace render_test
