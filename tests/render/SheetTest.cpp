// Sprite-sheet (.plist) loading: the formats, rotated and trimmed frames, and bad files.

#include <gtest/gtest.h>

#include <cstdio>

#include "RenderTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/core/Plist.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

// These tests need no GL window, since they only look at the frames the cache holds. The cache is
// shared by the whole program, so the engine is reset on both sides of each test.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        eng::FileUtils::instance().addSearchPath(kFixtures);
    }
    void TearDown() override { testing_support::resetEngine(); }
    eng::SpriteFrameCache& cache() { return eng::SpriteFrameCache::instance(); }
    // A 64x64 page without pixels, enough for parsing.
    eng::Texture2D* page() {
        return eng::Texture2D::createFromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4), "page");
    }
};

// Wraps the entries of a frames dictionary into a complete sheet. The text has no texture name, so
// callers either pass a page themselves or rely on the sheet's file name.
std::string sheet(const std::string& frames, int format) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer></dict></dict></plist>";
}

TEST_F(SheetTest, FormatTwoSheetGivesPlainRotatedAndTrimmedFramesOnItsNamedPage) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache().size(), 3u);

    eng::SpriteFrame* plain = cache().getSpriteFrameByName("plain.png");
    eng::SpriteFrame* turned = cache().getSpriteFrameByName("turned.png");
    eng::SpriteFrame* trimmed = cache().getSpriteFrameByName("trimmed.png");
    ASSERT_TRUE(plain && turned && trimmed);
    EXPECT_EQ(plain->getTexture(), turned->getTexture());
    // The width identifies the page the sheet names: it is 32 wide, unlike the 64-wide one made by
    // page().
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 32);

    EXPECT_EQ(plain->getRect(), eng::Rect(1, 1, 8, 6));
    EXPECT_FALSE(plain->isRotated());
    // A rotated frame keeps its upright size of 8x6 in the rectangle, although on the page it
    // takes up 6 columns and 8 rows.
    EXPECT_EQ(turned->getRect(), eng::Rect(12, 1, 8, 6));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOriginalSize(), eng::Size(8, 6));
    EXPECT_EQ(trimmed->getRect(), eng::Rect(22, 1, 4, 4));
    // The offset runs from the middle of the untrimmed box to the middle of the trimmed part: in x
    // that is 6 + 2 = 8, so the 4-wide square spans 6 to 10 of 12.
    EXPECT_EQ(trimmed->getOffset(), eng::Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), eng::Size(12, 10));

    // A sprite's size is the untrimmed one.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(12, 10));

    // Loading again changes nothing.
    EXPECT_TRUE(cache().addSpriteFramesWithFile("sheet.plist"));
    // The same pointer shows that a second load keeps the existing frame objects and does not put
    // equal copies in their place.
    EXPECT_EQ(cache().getSpriteFrameByName("plain.png"), plain);
}

TEST_F(SheetTest, FormatThreeKeysAndAliasesGiveTheSameFrames) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheet3.plist"));
    eng::SpriteFrame* plain = cache().getSpriteFrameByName("plain3.png");
    ASSERT_NE(plain, nullptr);
    // An alias is a second name for the same object, not a copy of it.
    EXPECT_EQ(cache().getSpriteFrameByName("plain3-alias.png"), plain);
    eng::SpriteFrame* turned = cache().getSpriteFrameByName("turned3.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // These numbers match those of the format 2 sheet, so the different key names lead to the same
    // result, the upright size of a rotated frame included.
    EXPECT_EQ(turned->getRect(), eng::Rect(12, 1, 8, 6));
    eng::SpriteFrame* trimmed = cache().getSpriteFrameByName("trimmed3.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), eng::Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), eng::Size(12, 10));
}

TEST_F(SheetTest, FormatsZeroAndOneUseTheirOwnKeys) {
    const std::string f0 = sheet(
        "<key>a</key><dict><key>x</key><integer>2</integer><key>y</key><real>3</real>"
        "<key>width</key><integer>10</integer><key>height</key><integer>5</integer>"
        "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>"
        "<key>originalWidth</key><integer>-14</integer><key>originalHeight</key><integer>9</integer></dict>",
        0);
    // The page is passed in, so no texture has to be found. The last argument is a name for the
    // source of the data.
    ASSERT_TRUE(cache().addSpriteFramesWithData(f0, page(), "f0"));
    eng::SpriteFrame* a = cache().getSpriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), eng::Rect(2, 3, 10, 5));
    EXPECT_EQ(a->getOffset(), eng::Vec2(1.5f, -2));
    // The sheet gives the original width as -14 and the frame reports 14, so the sign is dropped.
    EXPECT_EQ(a->getOriginalSize(), eng::Size(14, 9));

    // Format 1 has no rotation: a "rotated" key there is not read.
    const std::string f1 = sheet(
        "<key>b</key><dict><key>frame</key><string>{{4, 5}, {6, 7}}</string><key>offset</key><string>{0,1}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{6,9}</string></dict>",
        1);
    ASSERT_TRUE(cache().addSpriteFramesWithData(f1, page(), "f1"));
    eng::SpriteFrame* b = cache().getSpriteFrameByName("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRect(), eng::Rect(4, 5, 6, 7));
    // The entry does carry a true "rotated" key, so this fails as soon as format 1 begins to read
    // it.
    EXPECT_FALSE(b->isRotated());
    EXPECT_EQ(b->getOriginalSize(), eng::Size(6, 9));
}

TEST_F(SheetTest, FramesOutsideThePageAreRejectedWithALogLineAndTheRestLoad) {
    // On a 64x64 page: a rotated 10x60 frame at x=10 covers 60 columns and passes x=64.
    const std::string text = sheet(
        "<key>inside</key><dict><key>frame</key><string>{{0,0},{64,64}}</string><key>rotated</key><false/></dict>"
        "<key>wide</key><dict><key>frame</key><string>{{60,0},{5,4}}</string><key>rotated</key><false/></dict>"
        "<key>turned-out</key><dict><key>frame</key><string>{{10,0},{10,60}}</string><key>rotated</key><true/></dict>"
        "<key>turned-in</key><dict><key>frame</key><string>{{0,10},{10,54}}</string><key>rotated</key><true/></dict>"
        "<key>negative</key><dict><key>frame</key><string>{{-1,0},{4,4}}</string><key>rotated</key><false/></dict>"
        "<key>empty</key><dict><key>frame</key><string>{{0,0},{0,4}}</string><key>rotated</key><false/></dict>",
        2);
    LogCapture log;
    // The result is false as soon as one frame is refused, even though others were added, so false
    // does not mean that nothing was loaded.
    EXPECT_FALSE(cache().addSpriteFramesWithData(text, page(), "bounds"));
    // This frame covers the page exactly: reaching 64 is allowed and only going past it is not.
    EXPECT_TRUE(cache().hasFrame("inside"));
    // Rotated, the 10x54 frame takes 54 columns and 10 rows, so it ends at x 54 and y 20.
    EXPECT_TRUE(cache().hasFrame("turned-in"));
    // The first ends at 60 + 5 = 65, the second at 10 + 60 = 70 once turned, the third starts at
    // -1 and the last has no width.
    for (const char* name : {"wide", "turned-out", "negative", "empty"}) {
        EXPECT_FALSE(cache().hasFrame(name)) << name;
        // The quotes are part of the search, so a name cannot be counted as part of a longer word.
        // Each refused frame is logged exactly once.
        EXPECT_EQ(log.count(std::string("'") + name + "'"), 1) << name;
    }
}

TEST_F(SheetTest, PageNameFallsBackToTheSheetNameAndAMissingPageFails) {
    // A sheet without textureFileName next to a page of its own name.
    const std::string dir = ::testing::TempDir();
    {
        std::vector<uint8_t> rgba(8 * 8 * 4, 255);
        ASSERT_TRUE(eng::writePng(dir + "nameless.png", rgba, 8, 8));
        std::FILE* f = std::fopen((dir + "nameless.plist").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(sheet("<key>n</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>", 2).c_str(), f);
        // Closing writes out the buffered text, so it has to happen before the cache opens the
        // sheet.
        std::fclose(f);
        f = std::fopen((dir + "pageless.plist").c_str(), "w");
        std::fputs(sheet("<key>p</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>", 2).c_str(), f);
        std::fclose(f);
    }
    // Added on top of the fixture path, so the sheets just written can be loaded by bare name.
    eng::FileUtils::instance().addSearchPath(dir);
    EXPECT_TRUE(cache().addSpriteFramesWithFile("nameless.plist"));
    ASSERT_TRUE(cache().hasFrame("n"));
    // A width of 8 is that of nameless.png, so the page was found through the name of the sheet.
    EXPECT_EQ(cache().getSpriteFrameByName("n")->getTexture()->getPixelsWide(), 8);

    LogCapture log;
    EXPECT_FALSE(cache().addSpriteFramesWithFile("pageless.plist"));
    // The sheet itself is well formed, but without a page its frame must not be added.
    EXPECT_FALSE(cache().hasFrame("p"));
    EXPECT_GE(log.count("pageless"), 1);
    EXPECT_FALSE(cache().addSpriteFramesWithFile("no-such-sheet.plist"));
    EXPECT_EQ(log.count("no-such-sheet.plist"), 1);
    std::remove((dir + "nameless.png").c_str());
    std::remove((dir + "nameless.plist").c_str());
    std::remove((dir + "pageless.plist").c_str());
}

struct BadSheet {
    const char* name;
    std::string text;
    std::vector<std::string> survivors;  // frames read before the fault
};

TEST_F(SheetTest, MalformedSheetsNeverCrashLogAndKeepWhatParsedBeforeTheFault) {
    // The rectangle is the only key here, which is enough for a frame; offset, rotation and
    // original size may be left out.
    const std::string good = "<key>good</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    // A run of 500 opening brackets, none of which starts a proper tag.
    const std::string deep = std::string(500, '<') + "dict>";
    std::string nested;
    // 200 arrays are opened and never closed, which tries how the parser deals with deep nesting.
    for (int i = 0; i < 200; ++i) nested += "<array>";
    // Two kinds of fault behave differently. Broken markup ends the reading, and frames completed
    // before it stay; a frame still open at that point is not kept, even if its rectangle was
    // read. A bad value spoils only its own frame, so "good" loads although it comes after it. An
    // unknown format refuses the whole sheet. The binary case passes its length of 12, because the
    // text would otherwise end at the zero byte after 8 characters.
    const std::vector<BadSheet> cases = {
        {"empty text", "", {}},
        {"not xml", "frames = { good = 1 }", {}},
        {"no frames key", "<plist><dict><key>metadata</key><dict/></dict></plist>", {}},
        {"frames not a dict", "<plist><dict><key>frames</key><string>x</string></dict></plist>", {}},
        {"cut off after a frame",
         "<plist><dict><key>frames</key><dict>" + good + "<key>half</key><dict><key>frame",
         {"good"}},
        {"cut off inside a frame",
         "<plist><dict><key>frames</key><dict>" + good +
             "<key>half</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>",
         {"good"}},
        {"wrong closing tag", "<plist><dict><key>frames</key><dict>" + good + "</array></plist>", {"good"}},
        {"key without value",
         "<plist><dict><key>frames</key><dict>" + good + "<key>x</key></dict></dict></plist>",
         {"good"}},
        {"unknown element", "<plist><dict><key>frames</key><dict><key>a</key><blob/></dict></dict></plist>", {}},
        {"bad rectangle text",
         sheet("<key>r</key><dict><key>frame</key><string>{{0,zero},{4,4}}</string></dict>" + good, 2),
         {"good"}},
        {"too few numbers", sheet("<key>r</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>", 2), {}},
        {"not a number", sheet("<key>r</key><dict><key>frame</key><string>{{nan,0},{4,4}}</string></dict>", 2), {}},
        {"frame is not a dict", sheet("<key>r</key><string>x</string>" + good, 2), {"good"}},
        {"unknown format", sheet(good, 7), {}},
        {"unterminated comment", "<plist><!-- never ends", {}},
        {"unterminated tag", "<plist><dict", {}},
        {"deep garbage", deep, {}},
        {"deep nesting", "<plist><dict><key>frames</key>" + nested, {}},
        {"binary", std::string("bplist00\0\xff\x01<", 12), {}},
    };
    for (const BadSheet& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one test, so the cache is emptied each time; a "good" left from the case
        // before would spoil the count.
        cache().removeAll();
        LogCapture log;
        EXPECT_FALSE(cache().addSpriteFramesWithData(c.text, page(), c.name));
        // The case's name is passed as the source name, so finding it in the log shows that the
        // message says which sheet is at fault.
        EXPECT_GE(log.count(c.name), 1);
        // The exact count catches half-read frames that the check by name would not notice.
        EXPECT_EQ(cache().size(), c.survivors.size());
        for (const auto& s : c.survivors) EXPECT_TRUE(cache().hasFrame(s)) << s;
    }
}

TEST(Plist, ValuesEntitiesAndCommentsAreRead) {
    const auto result = eng::plist::parse(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist>\n<plist><dict>\n<!-- note -->"
        "<key>s</key><string>a &amp; b &lt;&#65;&#x42;&gt; &bogus; <![CDATA[<raw>]]></string>"
        "<key>i</key><integer> 42 </integer><key>r</key><real>-1.5e1</real>"
        "<key>t</key><true/><key>f</key><false></false><key>e</key><string/>"
        "<key>a</key><array><integer>1</integer><dict/></array></dict></plist>");
    // Stops here on a parse error, since the lookups below follow the returned pointers without
    // checking them.
    ASSERT_TRUE(result.ok) << result.error;
    const auto& root = result.root;
    ASSERT_TRUE(root.isDict());
    // Both number forms are decoded, 65 to A and hexadecimal 42 to B. An unknown entity stays as
    // written, and the CDATA part is joined to the text with its brackets untouched.
    EXPECT_EQ(root.find("s")->text, "a & b <AB> &bogus; <raw>");
    double v = 0;
    EXPECT_TRUE(root.find("i")->asNumber(v));
    // The spaces around the number in the text do not matter.
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(root.find("r")->asNumber(v));
    // Exponents are understood: -1.5e1 is -15.
    EXPECT_EQ(v, -15);
    bool b = false;
    EXPECT_TRUE(root.find("t")->asBool(b));
    EXPECT_TRUE(b);
    // The variable is true from the check before, so reading false proves that the call wrote to
    // it. This value is also written as an opening and a closing tag, while the true one closes
    // itself.
    EXPECT_TRUE(root.find("f")->asBool(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(root.find("e")->text, "");
    // The empty dictionary counts as an element just like the integer.
    EXPECT_EQ(root.find("a")->array.size(), 2u);

    const auto broken = eng::plist::parse("<plist>\n<dict>\n<key>a</key>\n<oops/>\n</dict></plist>");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("line 4"), std::string::npos) << broken.error;
}

}  // namespace
}  // namespace render_test
