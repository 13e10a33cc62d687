// Two sets of the art: the one the drawable asks for, frames and font metrics in design units
// from either set, and a change of set swapping the loaded pictures in place.
// Fixtures: sets/art (red) and sets/art-2x (blue, twice the pixels for the same design units).

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/ContentScale.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace render_test {
namespace {

// The colour read back from a drawn frame tells which set the picture came from.
const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// The content scale is one shared instance, so every test starts from the two fixture folders and
// resets it afterwards.
class ContentScaleTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        eng::FileUtils::instance().setSearchPaths({});
        scale().setFolders(kFixtures + "/sets/art/", kFixtures + "/sets/art-2x/");
    }
    void TearDown() override {
        scale().reset();
        RenderTest::TearDown();
    }
    static eng::ContentScale& scale() { return eng::ContentScale::instance(); }
    // Loads the sheet from the set in use and puts its 8x6 square at (4, 4). A failed load is
    // recorded and gives null, and since EXPECT does not end the test, callers have to check the
    // result before using it.
    eng::Sprite* square() {
        EXPECT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("tiles.plist"));
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("square.png");
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(eng::Vec2(4, 4));
        root_->addChild(s);
        return s;
    }
    // 2 pixels a design unit, as on a screen that takes the 2x set.
    Frame drawAtTwice() { return Gl::get().draw(root_, 64, 48, eng::Size(32, 24)); }
    eng::RefPtr<eng::Node> root_ = eng::Node::create();
};

// The choice rests on drawable size divided by design size, with 1.25 as the last ratio that still
// takes the 1x set. 1001 / 800 is just above it and gives 2. For 800x700 the width ratio is 1 but
// 700 / 480 is about 1.46, so the height alone brings in the 2x set.
TEST_F(ContentScaleTest, TheDrawablesPixelsPerDesignUnitChooseTheSet) {
    struct Case {
        float width, height;
        int set;
    };
    const eng::Size design(800, 480);
    for (const Case& c : std::vector<Case>{{800, 480, 1},
                                           {400, 240, 1},
                                           {1000, 600, 1},  // 1.25 exactly stays 1x
                                           {1001, 600, 2},
                                           {1280, 768, 2},
                                           {1600, 960, 2},
                                           {2532, 1170, 2},   // a phone at a pixel ratio of 3
                                           {800, 700, 2}}) {  // the larger axis decides
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        EXPECT_EQ(eng::ContentScale::choose(eng::Size(c.width, c.height), design), c.set);
    }
}

TEST_F(ContentScaleTest, TheScaledSetsFramesFontAndPicturesMeasureInDesignUnits) {
    // The set is changed before anything is loaded, so sheet, font and pictures come straight from
    // the 2x folder rather than through a swap.
    ASSERT_TRUE(scale().use(2));
    eng::Sprite* s = square();
    ASSERT_NE(s, nullptr);
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName("square.png");
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 32);
    // 32 pixels at 2 pixels a unit measure 16 units, the same as the 1x page. Layout code
    // therefore need not know which set is loaded.
    EXPECT_EQ(frame->getTexture()->getContentSize(), eng::Size(16, 16));
    EXPECT_EQ(frame->getRect(), eng::Rect(2, 2, 8, 6));
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 6));
    eng::SpriteFrame* trimmed = eng::SpriteFrameCache::instance().getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getRect(), eng::Rect(10, 2, 4, 4));
    EXPECT_EQ(trimmed->getOffset(), eng::Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), eng::Size(12, 10));

    eng::BitmapFont* font = eng::FontCache::instance().get("letters.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLineHeight(), 10);
    EXPECT_EQ(font->getBase(), 8);
    ASSERT_NE(font->glyph('b'), nullptr);
    EXPECT_EQ(font->glyph('b')->x, 8);
    EXPECT_EQ(font->glyph('b')->width, 4);
    EXPECT_EQ(font->glyph('b')->yOffset, 2);
    EXPECT_EQ(font->glyph('b')->xAdvance, 5);
    // Kerning is in design units too: a 'b' after an 'a' moves one unit closer.
    EXPECT_EQ(font->kerning('a', 'b'), -1);

    // A picture the scaled set leaves out comes from the 1x set at its own scale.
    eng::Sprite* loose = eng::Sprite::create("only1x.png");
    ASSERT_NE(loose, nullptr);
    // The scale belongs to the texture, not to the set in use. If this picture were taken as 2x
    // art, its 4 units would shrink to 2.
    EXPECT_EQ(loose->getTexture()->getScale(), 1.f);
    EXPECT_EQ(loose->getContentSize(), eng::Size(4, 4));

    const Frame f = drawAtTwice();
    dump(f, "scaled-set");
    // The square covers design (4..12, 4..10): pixels (8..24, 8..20), blue from the 2x page.
    EXPECT_TRUE(near(f.atUp(9, 9), kBlue));
    EXPECT_TRUE(near(f.atUp(22, 18), kBlue));
    // Pixel 26 is design x 13, one unit past the square's right edge at 12. A square drawn at its
    // pixel size instead of its design size would reach it.
    EXPECT_FALSE(near(f.atUp(26, 18), kBlue)) << "right of the square";
}

TEST_F(ContentScaleTest, AChangeOfSetSwapsLoadedPicturesInPlaceAndNothingMoves) {
    eng::Sprite* s = square();
    ASSERT_NE(s, nullptr);
    eng::Label* label = eng::Label::createWithBMFont("letters.fnt", "ab");
    ASSERT_NE(label, nullptr);
    // Kept to compare addresses later: the swap has to put new pixels into this same texture
    // object, since sprites and frames hold on to it.
    eng::Texture2D* page = s->getTexture();
    const eng::Size labelSize = label->getContentSize();
    // A loose picture whose sprite holds the only reference (the cache no longer lists it).
    eng::RefPtr<eng::Sprite> unlisted(eng::Sprite::create("letters.png"));
    ASSERT_NE(unlisted, nullptr);
    // Out of the cache's list, the texture can be swapped only if the change of set also finds
    // textures the cache does not know.
    eng::TextureCache::instance().removeTexture(unlisted->getTexture());
    EXPECT_TRUE(near(drawAtTwice().atUp(9, 9), kRed));

    struct Step {
        int set;
        int pixels;
        Rgba colour;
    };
    // Starts from the 1x set, goes up, back down and up again, so that both directions are covered
    // and a second change to 2x works like the first.
    for (const Step& step : std::vector<Step>{{2, 32, kBlue}, {1, 16, kRed}, {2, 32, kBlue}}) {
        SCOPED_TRACE(step.set);
        EXPECT_TRUE(eng::ContentScale::instance().use(step.set));
        EXPECT_EQ(s->getTexture(), page);
        EXPECT_EQ(page->getPixelsWide(), step.pixels);
        EXPECT_EQ(page->getContentSize(), eng::Size(16, 16));
        EXPECT_EQ(s->getContentSize(), eng::Size(8, 6));
        EXPECT_EQ(label->getContentSize(), labelSize);
        EXPECT_EQ(unlisted->getTexture()->getPixelsWide(), step.pixels);
        EXPECT_EQ(unlisted->getContentSize(), eng::Size(16, 16));
        const Frame f = drawAtTwice();
        EXPECT_TRUE(near(f.atUp(9, 9), step.colour));
        EXPECT_TRUE(near(f.atUp(22, 18), step.colour));
        EXPECT_FALSE(near(f.atUp(26, 18), step.colour)) << "right of the square";
    }
    // The result says whether the set changed, so asking for the current one gives false.
    EXPECT_FALSE(eng::ContentScale::instance().use(2)) << "already the set in use";
}

// One refused picture does not undo the change: use(2) still returns true, while this texture
// keeps its 1x pixels, 6 wide for 6 units.
TEST_F(ContentScaleTest, APictureOfAnotherDesignSizeInTheScaledSetIsRefusedAndTheOldOneKept) {
    eng::Sprite* odd = eng::Sprite::create("odd.png");
    ASSERT_NE(odd, nullptr);
    LogCapture log;
    EXPECT_TRUE(scale().use(2));
    EXPECT_EQ(log.count("not the design size"), 1);
    EXPECT_EQ(odd->getTexture()->getPixelsWide(), 6);
    EXPECT_EQ(odd->getContentSize(), eng::Size(6, 4));
}

TEST_F(ContentScaleTest, AForcedSetHoldsWhateverTheDrawable) {
    const eng::Size design(800, 480);
    scale().force(1);
    // A ratio of 2 would pick the 2x set, but the forced 1x set stays and the call reports no
    // change.
    EXPECT_FALSE(scale().drawableChanged(eng::Size(1600, 960), design));
    EXPECT_EQ(scale().current(), 1);
    scale().force(2);
    // Forcing takes effect at once, without waiting for a new drawable size.
    EXPECT_EQ(scale().current(), 2);
    EXPECT_FALSE(scale().drawableChanged(eng::Size(800, 480), design));
    // 0 lifts the force. The next drawable size then decides again, here going from 2 back to 1.
    scale().force(0);
    EXPECT_TRUE(scale().drawableChanged(eng::Size(800, 480), design));
    EXPECT_EQ(scale().current(), 1);
    EXPECT_TRUE(scale().drawableChanged(eng::Size(1600, 960), design));
    EXPECT_EQ(scale().current(), 2);
}

TEST_F(ContentScaleTest, ASetThatIsNotHereYetIsTakenOnceItIsReady) {
    const eng::Size design(800, 480), small(800, 480), large(1600, 960);
    // SetUp has already set the folders with both sets available. The reset clears that, and
    // readiness is given before setFolders because the starting set is picked there.
    scale().reset();
    scale().setReady(1, false);
    scale().setFolders(kFixtures + "/sets/art/", kFixtures + "/sets/art-2x/");
    EXPECT_EQ(scale().current(), 2) << "starts with the set that is here";
    LogCapture log;
    EXPECT_FALSE(scale().drawableChanged(small, design));
    // Asked twice on purpose: the wanted set is still missing both times, but the log may mention
    // it only once.
    EXPECT_FALSE(scale().drawableChanged(small, design));
    EXPECT_EQ(scale().current(), 2);
    EXPECT_EQ(log.count("not here yet"), 1);
    scale().setReady(1, true);
    // No size is passed here: refresh goes by the last drawable reported, so the set that was
    // wanted then is taken now.
    EXPECT_TRUE(scale().refresh());
    EXPECT_EQ(scale().current(), 1);

    // The same wait the other way round: the 1x set stays in use until the 2x one is ready.
    scale().setReady(2, false);
    EXPECT_FALSE(scale().drawableChanged(large, design));
    EXPECT_EQ(scale().current(), 1);
    scale().setReady(2, true);
    EXPECT_TRUE(scale().refresh());
    EXPECT_EQ(scale().current(), 2);
}

TEST_F(ContentScaleTest, WithoutAScaledSetEverySizeDrawsTheOneSet) {
    // Capturing starts before setFolders because the missing folder is reported during that call.
    LogCapture log;
    scale().setFolders(kFixtures + "/sets/art/", kFixtures + "/sets/none/");
    EXPECT_EQ(log.count("no 2x art"), 1);
    // A ratio of 2 asks for the 2x set, but with none to change to the 1x set stays and the call
    // returns false.
    EXPECT_FALSE(scale().drawableChanged(eng::Size(1600, 960), eng::Size(800, 480)));
    EXPECT_EQ(scale().current(), 1);
}

}  // namespace
}  // namespace render_test
