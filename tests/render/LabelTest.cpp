// Bitmap fonts and label layout, with the fixture font: letters and digits
// advance 5 (4x6 blocks 2 below the line top), space advances 3, 'A' and 'V'
// advance 6 and kern by -2 as a pair; lines are 10 high.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Label.h"

namespace render_test {
namespace {

// Lays out short strings in the fixture font and compares sizes, line counts and glyph positions
// with sums of the advances, so expected numbers can be added up by hand. Changing a label's text,
// width or alignment must show in the next getter call, with no separate layout step. One test
// samples drawn pixels to tie the layout to what is rendered. The font parser is tested apart from
// labels, on text held in memory, where a bad line costs only itself unless nothing usable is
// left.
class LabelTest : public RenderTest {
protected:
    // A width of 0 means no wrapping. EXPECT_NE records a null label but does not stop the test,
    // so callers that could go on to use a null pointer need their own ASSERT.
    eng::Label* label(const std::string& text, eng::TextAlign align = eng::TextAlign::Left, int width = 0) {
        eng::Label* l = eng::Label::createWithBMFont("font.fnt", text, align, width);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // Left edges of the placed glyphs in text order, line after line, so one list shows how each
    // line was shifted.
    static std::vector<float> xs(const eng::Label* l) {
        std::vector<float> out;
        for (const auto& p : l->getPlacedGlyphs()) out.push_back(p.position.x);
        return out;
    }
};

// The expected size is the width of the widest line by 10 for each line.
struct LayoutCase {
    const char* name;
    std::string text;
    int maxWidth;
    eng::Size size;
    std::vector<std::string> lines;
};

TEST_F(LabelTest, LinesWrapBeforeTheWordThatWouldPassTheWidth) {
    // The limit is inclusive: "ab cd" is 10 + 3 + 10 = 23, so it fits in 23 but is split at 22.
    // Spaces at a wrap add no width, while those inside a line count in full. A word wider than
    // the limit is cut: at 12, two letters take 10 and a third would make 15. A line takes at
    // least one letter even when that letter is too wide, as with limit 2. Empty text and a
    // trailing break still give a line of full height.
    const std::vector<LayoutCase> cases = {
        {"one line", "abc", 0, {15, 10}, {"abc"}},
        {"kerning pair", "AV", 0, {10, 10}, {"AV"}},
        {"spaces count", "a  b", 0, {16, 10}, {"a  b"}},
        {"line breaks", "ab\ncde", 0, {15, 20}, {"ab", "cde"}},
        {"trailing break", "ab\n", 0, {10, 20}, {"ab", ""}},
        {"empty", "", 0, {0, 10}, {""}},
        {"wrap exactly fits", "ab cd ef", 23, {23, 20}, {"ab cd", "ef"}},
        {"wrap one short", "ab cd ef", 22, {10, 30}, {"ab", "cd", "ef"}},
        {"spaces at the break go", "ab   cd", 12, {10, 20}, {"ab", "cd"}},
        {"long word broken", "abcdefgh", 12, {10, 40}, {"ab", "cd", "ef", "gh"}},
        {"long word on its own line", "a bcdefgh", 12, {10, 50}, {"a", "bc", "de", "fg", "h"}},
        {"narrower than a letter", "abc", 2, {5, 30}, {"a", "b", "c"}},
        {"wrap and breaks", "ab cd\nef", 12, {10, 30}, {"ab", "cd", "ef"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Label* l = label(c.text, eng::TextAlign::Left, c.maxWidth);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getContentSize(), c.size);
        ASSERT_EQ(l->getLineCount(), int(c.lines.size()));
    }
}

TEST_F(LabelTest, GlyphsArePlacedFromTheTopLineDownWithKerning) {
    eng::Label* l = label("AVa\nb");
    // Height 20: the first line's glyph tops are 2 below y = 20, so bottoms at 12.
    const auto& placed = l->getPlacedGlyphs();
    // Three letters on the first line and one on the second; the line break itself places no
    // glyph.
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].position, eng::Vec2(0, 12));
    EXPECT_EQ(placed[1].position, eng::Vec2(4, 12));  // 6 - 2 kerning
    // Kerning moves everything after the pair too: 'V' starts at 4 and advances 6, so 'a' starts
    // at 10 and the line ends at 15.
    EXPECT_EQ(placed[2].position, eng::Vec2(10, 12));
    // The second line's top is at y = 10; 2 down to the glyph top and 6 for its height leave the
    // bottom at 2.
    EXPECT_EQ(placed[3].position, eng::Vec2(0, 2));
    EXPECT_EQ(l->getContentSize(), eng::Size(15, 20));
}

// No wrap width is set, so the room to align in is the widest line, 15. The 10-wide line has 5 to
// spare: half of it, 2.5, goes on the left when centred and all of it when right-aligned. The
// widest line never moves and the content size stays the same.
TEST_F(LabelTest, AlignmentPlacesEachLineWithinTheWidestOne) {
    // Lines "ab" (10) and "cde" (15).
    eng::Label* l = label("ab\ncde");
    EXPECT_EQ(xs(l), (std::vector<float>{0, 5, 0, 5, 10}));
    l->setAlignment(eng::TextAlign::Center);
    EXPECT_EQ(xs(l), (std::vector<float>{2.5f, 7.5f, 0, 5, 10}));
    l->setAlignment(eng::TextAlign::Right);
    EXPECT_EQ(xs(l), (std::vector<float>{5, 10, 0, 5, 10}));
    EXPECT_EQ(l->getContentSize(), eng::Size(15, 20));
}

TEST_F(LabelTest, ChangingTextOrWidthLaysOutAgain) {
    eng::Label* l = label("ab cd ef");
    // Three words of 10 and two spaces of 3 make 36 on one line.
    EXPECT_EQ(l->getContentSize(), eng::Size(36, 10));
    // Sets the same limit that getMaxLineWidth reports. It belongs to the label and not to the
    // text, so it outlasts setString.
    l->setWidth(23);
    EXPECT_EQ(l->getMaxLineWidth(), 23);
    EXPECT_EQ(l->getLineCount(), 2);
    l->setString("abc");
    EXPECT_EQ(l->getContentSize(), eng::Size(15, 10));
    // A negative limit is stored as 0, which turns wrapping off; the long text below is back on
    // one line.
    l->setMaxLineWidth(-5);
    EXPECT_EQ(l->getMaxLineWidth(), 0);
    l->setString("ab cd ef");
    EXPECT_EQ(l->getLineCount(), 1);
}

TEST_F(LabelTest, MissingGlyphsAreSkippedAndLoggedOnce) {
    // The capture has to exist before the first label, because each missing character is logged
    // only the first time it is met.
    LogCapture log;
    eng::Label* l = label("a#b#\xC3\xA9");  // '#' and U+00E9 are not in the font
    // Missing glyphs take no room: only 'a' and 'b' count, 5 + 5.
    EXPECT_EQ(l->getContentSize(), eng::Size(10, 10));
    label("##");
    // '#' occurs twice in the first label and twice in the second, yet gives one line, so the
    // memory of what was logged outlives a single label.
    EXPECT_EQ(log.count("U+0023"), 1);
    EXPECT_EQ(log.count("U+00E9"), 1);
    // The literal is split because "\xfeb" would be read as one long hex escape. The bad bytes add
    // no width, which leaves 'a' and 'b' at 10.
    eng::Label* broken =
        label(std::string("a\xff\xfe"
                          "b",
                          4));  // invalid UTF-8 never crashes
    EXPECT_EQ(broken->getContentSize(), eng::Size(10, 10));
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelAndOneLogLine) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        eng::Label* l = eng::Label::createWithBMFont("no-such-font.fnt", "hello");
        ASSERT_NE(l, nullptr);
        // Without a font there is no line height either, so the size is 0 by 0, unlike empty text
        // in a real font, which is 0 by 10.
        EXPECT_EQ(l->getContentSize(), eng::Size());
        EXPECT_EQ(l->getFont(), nullptr);
        EXPECT_EQ(draw(l, 8, 8).width, 8);  // drawing it is harmless
    }
    EXPECT_EQ(log.count("no-such-font.fnt"), 1);
}

TEST_F(LabelTest, TintedLabelDrawsItsGlyphsInTheTint) {
    eng::Label* l = label("ab");
    ASSERT_NE(l->getFont(), nullptr);
    ASSERT_NE(l->getFont()->page(0), nullptr) << "the page file name has a space in it";
    // Puts the label's bottom-left corner at the frame's origin, so glyph positions times the
    // scale of 2 are pixel positions counted from the bottom-left.
    l->setAnchorPoint(eng::Vec2(0, 0));
    l->setScale(2.f);
    l->setColor(eng::Color3B::YELLOW);
    const Frame f = draw(l, 24, 20);
    dump(f, "label");
    // Glyph 'a' covers x 0..4, y 2..8 (scaled twice), 'b' x 5..9; a one-unit gap between.
    EXPECT_TRUE(near(f.atUp(4, 10), {255, 255, 0, 255}));
    EXPECT_TRUE(near(f.atUp(14, 10), {255, 255, 0, 255}));
    EXPECT_TRUE(near(f.atUp(9, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(f.atUp(4, 2), {0, 0, 0, 255}));
    EXPECT_EQ(Gl::get().renderer().lastFrame().drawCalls, 1u);
    EXPECT_EQ(Gl::get().renderer().lastFrame().quads, 2u);

    l->setColor(eng::Color3B::BLACK);
    l->setOpacity(0);
    draw(l, 24, 20);
    // At opacity 0 the glyphs are left out of the batch altogether instead of being drawn
    // invisibly.
    EXPECT_EQ(Gl::get().renderer().lastFrame().quads, 0u);
}

// The name is handed to the parser as the font's name, which is how the test finds the log line
// belonging to the case.
struct BadFont {
    const char* name;
    std::string text;
    bool loads;  // a usable font remains after skipping the bad lines
};

// A font needs a positive line height, a page within range and at least one usable glyph; without
// any one of these the result is null. Other bad lines are skipped. The same fault can fall on
// either side: an unterminated quote on the only page line loses the font, on a spare glyph line
// just that glyph.
TEST(BitmapFont, MalformedFontFilesNeverCrashAndLog) {
    const std::string common = "common lineHeight=10 base=8\n";
    const std::string page = "page id=0 file=\"p.png\"\n";
    const std::string glyph = "char id=97 x=0 y=0 width=4 height=6 xoffset=0 yoffset=2 xadvance=5 page=0\n";
    const std::vector<BadFont> cases = {
        {"empty", "", false},
        {"garbage", "\x01\x02 = = \"\n\xff\xfe", false},
        {"no common", page + glyph, false},
        {"zero line height", "common lineHeight=0\n" + page + glyph, false},
        {"word line height", "common lineHeight=ten\n" + page + glyph, false},
        {"no page", common + glyph, false},
        {"page id out of range", common + "page id=99 file=\"p.png\"\n" + glyph, false},
        {"no chars", common + page, false},
        {"glyph on an unnamed page", common + page + "char id=98 x=0 y=0 width=1 height=1 xadvance=1 page=3\n" + glyph,
         true},
        {"negative glyph size", common + page + "char id=98 x=0 y=0 width=-4 height=6 xadvance=5\n" + glyph, true},
        {"huge id", common + page + "char id=99999999999999 x=0 y=0 width=1 height=1 xadvance=1\n" + glyph, true},
        {"cut-off char line", common + page + "char id=98 x=0 y\n" + glyph, true},
        {"bad kerning", common + page + glyph + "kerning first=97 second=zz amount=-1\n", true},
        {"unterminated quote", common + "page id=0 file=\"p.png\n" + glyph, false},
        {"unterminated quote in a glyph", common + page + "char id=\"98 x=0\n" + glyph, true},
        {"unknown line", common + page + glyph + "sprinkles are=nice\n", true},
    };
    for (const BadFont& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        eng::RefPtr<eng::BitmapFont> font = eng::BitmapFont::createFromText(c.text, c.name);
        EXPECT_EQ(font != nullptr, c.loads);
        // One line per case, whether the font was refused or loaded with something skipped.
        EXPECT_EQ(log.count(c.name), 1);
        if (font) {
            // 'a' is id 97, the good glyph. In several cases it follows the bad line, so finding
            // it shows that parsing went on.
            EXPECT_NE(font->glyph('a'), nullptr);
            EXPECT_EQ(font->getLineHeight(), 10);
        }
    }
}

// Covers variations in well-formed files: carriage returns before the line breaks, values with and
// without quotes, a quoted value containing a space, a negative offset, and a glyph that leaves
// out its offsets and page.
TEST(BitmapFont, KeyValuesWithQuotesAndKerningAreRead) {
    eng::RefPtr<eng::BitmapFont> font = eng::BitmapFont::createFromText(
        "info face=\"A Face\" size=12\r\ncommon lineHeight=14 base=11 pages=2\r\n"
        "page id=0 file=\"page zero.png\"\r\npage id=1 file=one.png\r\n"
        "chars count=2\r\nchar id=65 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=1\r\n"
        "char id=66 x=0 y=0 width=0 height=0 xadvance=2\r\nkernings count=1\r\nkerning first=65 second=66 amount=3\r\n",
        "dir/quoted.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLineHeight(), 14);
    EXPECT_EQ(font->getBase(), 11);
    EXPECT_EQ(font->pageCount(), 2u);
    const eng::FontGlyph* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(a->height, 4);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 5);
    EXPECT_EQ(a->xAdvance, 6);
    EXPECT_EQ(a->page, 1);
    EXPECT_EQ(font->kerning('A', 'B'), 3);
    // Kerning depends on the order of the pair: 65 then 66 was given 3, while the reverse was
    // never listed and reads as 0.
    EXPECT_EQ(font->kerning('B', 'A'), 0);
    EXPECT_EQ(font->glyph('C'), nullptr);
}

}  // namespace
}  // namespace render_test
