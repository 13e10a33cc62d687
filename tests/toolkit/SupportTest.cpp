/*
 * Checks the toolkit's free-standing helpers against fixed expectations: money and list text, name
 * patterns, whole-unit comparisons, plane geometry, and lookups of pictures. Most tests walk a
 * table of inputs and expected results, printing the input when a row fails. Where two helper
 * classes offer the same calculation, both are held to the same numbers, so changing one alone
 * shows up here. The text and geometry tests need no setup, while the picture tests run on the
 * toolkit fixture and capture the log, because what gets reported is part of the expected
 * behaviour.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ToolkitFixture.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "toolkit/NameFormat.h"
#include "toolkit/TERNMath.h"
#include "toolkit/TERNSupport.h"
#include "toolkit/WSupport.h"

namespace {

using toolkit_test::LogCapture;
using toolkit_test::ToolkitTest;

// Groups of three are counted from the right end, and a dot goes in only where something stands to
// its left, so "123456" gets one dot and "123" none. The characters are not read as a number,
// which is why "abcd" becomes "a.bcd".
TEST(MoneyText, Dots) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1.234.567"}, {"123456", "123.456"}, {"123", "123"},    {"", ""},
        {"1234", "1.234"},        {"12", "12"},          {"abcd", "a.bcd"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TERNSupport::getMoneyDot(in), out) << in;
}

// Up to six digits are only dotted. Longer text loses its last three, six or nine digits for K, M
// or B, and the rest is dotted: "1234567890" has ten digits, drops six, and leaves "1234", shown
// as "1.234 M". Digits are cut, not rounded.
TEST(MoneyText, Short) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"50000", "50.000"},
        {"999999", "999.999"},
        {"1000000", "1.000 K"},
        {"1234567", "1.234 K"},
        {"123456789", "123.456 K"},
        {"1234567890", "1.234 M"},
        {"999999999999", "999.999 M"},
        {"1234567890123", "1.234 B"},
        {"12345678901234", "12.345 B"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TERNSupport::getMoneyShort(in), out) << in;
}

TEST(MoneyText, Abbreviated) {
    const std::pair<unsigned, const char*> cases[] = {
        {0u, "0"},
        {9999u, "9999"},
        {10005u, "10K"},
        {10050u, "10.05K"},
        {12345u, "12.34K"},
        {1234567u, "1234.56K"},
        {123456789u, "123.45M"},
        {10000000u, "10M"},
        {4294967295u, "4294.96M"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WSupport::convertMoneyAndAddText(in), out) << in;
}

TEST(MoneyText, IntegersAndDots) {
    EXPECT_EQ(WSupport::convertIntToString(42u), "42");
    EXPECT_EQ(WSupport::convertIntToString(2147483648u), "-2147483648");
    EXPECT_EQ(WSupport::convertMoneyAndAddDot(1234567u), "1.234.567");
    EXPECT_EQ(WSupport::convertMoneyAndAddDot(999u), "999");
    EXPECT_EQ(WSupport::convertMoneyAndAddDot(0u), "0");
    EXPECT_EQ(WSupport::convertMoneyAndAddDot(2147483648u), "-2.147.483.648");
    // Leading blanks and a sign are accepted, and reading stops at the first character that is not
    // a digit. Text without a leading number gives 0, and values out of range are clamped to the
    // int limits instead of wrapping.
    const std::pair<const char*, int> ints[] = {
        {"42abc", 42}, {"abc", 0}, {"  -7", -7}, {"", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const auto& [in, out] : ints) EXPECT_EQ(WSupport::convertStringToInt(in), out) << in;
}

TEST(Strings, ReplaceString) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* result;
    };
    // A count of -1 replaces every match in one pass, while a positive count restarts from the
    // front each time: "a" becomes "ab", then its first letter is replaced again, giving "abb". An
    // empty search text must leave the input alone, whatever the count.
    const Case cases[] = {
        {"aaa", "a", "b", -1, "bbb"}, {"aa", "a", "aa", -1, "aaaa"},  // an inserted "to" is not searched again
        {"aaa", "a", "b", 2, "bba"},  {"a", "a", "ab", 2, "abb"},  // each counted replacement searches from the start
        {"abc", "", "x", -1, "abc"},  {"abc", "", "x", 3, "abc"},    {"abc", "z", "x", -1, "abc"},
        {"abab", "ab", "", -1, ""},   {"aaa", "a", "b", 0, "aaa"},
    };
    for (const Case& c : cases) {
        // The replacement works in place, so each row needs its own copy.
        std::string text = c.text;
        WSupport::replaceString(text, c.from, c.to, c.count);
        EXPECT_EQ(text, c.result) << c.text << " " << c.from << "->" << c.to << " x" << c.count;
    }
}

TEST(Strings, SpacesAndLists) {
    EXPECT_EQ(WSupport::addSpaceInStdString("abcdefg", 3), "abc def g");
    // A space already in the text restarts the count: "ab" is followed by a fresh run, "cde", and
    // then "f". Counting straight through would put a second space after "ab ".
    EXPECT_EQ(WSupport::addSpaceInStdString("ab cdef", 3), "ab cde f");
    EXPECT_EQ(WSupport::addSpaceInStdString("abcdefg", 0), "abcdefg");
    EXPECT_EQ(WSupport::addSpaceInStdString("abcdefg", -2), "abcdefg");

    EXPECT_EQ(WSupport::convertStringtoVectorInt("4,5,6"), (std::vector<int>{4, 5, 6}));
    // Reading ends at the first item that is not a valid int and keeps what came before it. A
    // number too large for int counts as invalid too, so the overflow case below returns nothing
    // although a good "1" follows.
    EXPECT_EQ(WSupport::convertStringtoVectorInt("4,x,6"), (std::vector<int>{4}));
    EXPECT_EQ(WSupport::convertStringtoVectorInt("-1,20"), (std::vector<int>{-1, 20}));
    EXPECT_TRUE(WSupport::convertStringtoVectorInt("").empty());
    EXPECT_TRUE(WSupport::convertStringtoVectorInt("99999999999,1").empty());
    // The writer puts a comma after every number, the last one included, so its output is not
    // identical to the text the reader was given.
    EXPECT_EQ(WSupport::convertVectorIntToString({4, 5, 6}), "4,5,6,");
    EXPECT_EQ(WSupport::convertVectorIntToString({255, 0}), "255,0,");
    EXPECT_EQ(WSupport::convertVectorIntToString({}), "");

    EXPECT_TRUE(TERNSupport::checkContain("money", ""));
    EXPECT_TRUE(TERNSupport::checkContain("money", "one"));
    EXPECT_FALSE(TERNSupport::checkContain("money", "monkey"));
    // The text to search comes first and the wanted part second; swapping them would make this
    // true.
    EXPECT_FALSE(TERNSupport::checkContain("on", "one"));
    EXPECT_TRUE(TERNSupport::checkContain("", ""));
}

TEST(Strings, NameFormat) {
    EXPECT_EQ(formatName("digit (%d).png", 7), "digit (7).png");
    EXPECT_EQ(formatName("fish%d (%d).png", {3, 12}), "fish3 (12).png");
    // A doubled percent sign prints one and uses up no value.
    EXPECT_EQ(formatName("100%% %d", 5), "100% 5");
    // An unknown placeholder is copied as it stands and takes no value, so 1 goes to the first %d.
    // The second %d has no value left and stays in the text.
    EXPECT_EQ(formatName("%s and %d%d", 1), "%s and 1%d");  // no printf behind it
}

TEST(Comparisons, WholeUnits) {
    EXPECT_TRUE(WSupport::equalRect(eng::Rect(10.2f, 0.f, 5.f, 5.f), eng::Rect(10.9f, 0.f, 5.f, 5.f)));
    EXPECT_FALSE(WSupport::equalRect(eng::Rect(10.2f, 0.f, 5.f, 5.f), eng::Rect(11.f, 0.f, 5.f, 5.f)));
    EXPECT_FALSE(WSupport::equalRect(eng::Rect(0.f, 0.f, 5.f, 5.f), eng::Rect(0.f, 0.f, 5.f, 6.f)));
    // Fractions are dropped towards zero, so -0.5 and 0.4 both count as 0. Rounding down would
    // give -1 and 0 and make the points differ.
    EXPECT_TRUE(WSupport::equalVec2(eng::Vec2(1.9f, -0.5f), eng::Vec2(1.1f, 0.4f)));
    EXPECT_FALSE(WSupport::equalVec2(eng::Vec2(1.9f, 0.f), eng::Vec2(2.0f, 0.f)));
}

// Bearing from the first point to the second, in degrees clockwise from the positive y axis.
struct BearingCase {
    float x1, y1, x2, y2;
    float degrees;
};
// Left of the y axis the bearing is negative, and straight down must be +180, not -180. Coincident
// points have no direction and are expected to give 0.
const BearingCase kBearings[] = {
    {0, 0, 0, 10, 0.f},   {0, 0, 10, 0, 90.f}, {0, 0, -10, 0, -90.f},      {0, 0, 0, -10, 180.f},
    {0, 0, 10, 10, 45.f}, {5, 5, 5, 5, 0.f},   {100, 100, 90, 90, -135.f},
};

TEST(Geometry, Bearings) {
    for (const BearingCase& c : kBearings) {
        EXPECT_NEAR(WSupport::getDirectionByRotate(c.x1, c.y1, c.x2, c.y2), c.degrees, 1e-4f) << c.x2 << "," << c.y2;
        EXPECT_NEAR(WSupport::getDirectionByRotate(eng::Vec2(c.x1, c.y1), eng::Vec2(c.x2, c.y2)), c.degrees, 1e-4f);
        EXPECT_NEAR(TERNMath::getDirectionByRotate(c.x1, c.y1, c.x2, c.y2), c.degrees, 1e-4f);
    }
}

TEST(Geometry, PointsOnCircles) {
    struct CircleCase {
        float angle;
        float x, y;
    };
    // Angles follow the same convention as the bearings: 90 adds the radius 50 to x, and 0 adds it
    // to y.
    const CircleCase cases[] = {{90.f, 150.f, 100.f}, {0.f, 100.f, 150.f}, {180.f, 100.f, 50.f}, {-90.f, 50.f, 100.f}};
    for (const CircleCase& c : cases) {
        const eng::Vec2 a = TERNMath::getPointInCircle(100.f, 100.f, 50.f, c.angle);
        const eng::Vec2 b = WSupport::getPointInCircle(eng::Vec2(100.f, 100.f), 50.f, c.angle);
        for (const eng::Vec2& p : {a, b}) {
            EXPECT_NEAR(p.x, c.x, 1e-4f) << c.angle;
            EXPECT_NEAR(p.y, c.y, 1e-4f) << c.angle;
        }
    }
    // Bearing and circle point are inverse to each other.
    const eng::Vec2 centre(37.f, -12.f);
    // Distance and bearing from the centre must rebuild each point. The tolerance is wider than
    // above because small angle errors grow with the radius, which reaches 412 here.
    for (const eng::Vec2& p : {eng::Vec2(100.f, 3.f), eng::Vec2(-40.f, -90.f), eng::Vec2(37.f, 400.f)}) {
        const float r = TERNMath::countDistance(centre.x, centre.y, p.x, p.y);
        const eng::Vec2 back = TERNMath::getPointInCircle(centre.x, centre.y, r,
                                                          TERNMath::getDirectionByRotate(centre.x, centre.y, p.x, p.y));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        const eng::Vec2 back2 = WSupport::getPointInCircle(centre, WSupport::countDistance(centre, p),
                                                           WSupport::getDirectionByRotate(centre, p));
        EXPECT_NEAR(back2.x, p.x, 1e-3f);
        EXPECT_NEAR(back2.y, p.y, 1e-3f);
    }
}

TEST(Geometry, DistancesAndSteps) {
    EXPECT_FLOAT_EQ(WSupport::countDistance(0, 0, 3, 4), 5.f);
    EXPECT_FLOAT_EQ(TERNMath::countDistance(0, 0, 3, 4), 5.f);
    EXPECT_FLOAT_EQ(TERNSupport::getDistance(1, 1, 4, 5), 5.f);
    // The step is measured from the start and may overshoot the target: 10 over a distance of 5
    // doubles (3, 4).
    const eng::Vec2 passed = TERNSupport::changeDestiny(0, 0, 3, 4, 10);
    EXPECT_FLOAT_EQ(passed.x, 6.f);
    EXPECT_FLOAT_EQ(passed.y, 8.f);
    const eng::Vec2 shortStep = TERNSupport::changeDestiny(0, 0, 3, 4, 2.5f);
    EXPECT_FLOAT_EQ(shortStep.x, 1.5f);
    EXPECT_FLOAT_EQ(shortStep.y, 2.f);
    // Coincident points: no direction, no move (and no NaN).
    EXPECT_EQ(TERNSupport::changeDestiny(7, 8, 7, 8, 5), eng::Vec2(7, 8));

    // Here the last argument is added beyond the second point: 5 to reach it plus 5 more is 10
    // from the start, hence (6, 8) again.
    const eng::Vec2 extended = TERNMath::getNewPoint(0, 0, 3, 4, 5);
    EXPECT_FLOAT_EQ(extended.x, 6.f);
    EXPECT_FLOAT_EQ(extended.y, 8.f);
    EXPECT_EQ(TERNMath::getNewPoint(1, 1, 1, 1, 5), eng::Vec2(1, 1));

    // a = b: the circle's circumference.
    EXPECT_NEAR(TERNMath::countDistanceEllipse(0, 0, 20, 0, 10), 2.f * PI * 10.f, 1e-3f);
    // A degenerate ellipse must give 0; a NaN from dividing by zero would fail this comparison.
    EXPECT_NEAR(TERNMath::countDistanceEllipse(0, 0, 0, 0, 0), 0.f, 1e-6f);
    // PI is a float, and widening it to double is exact, so this pins its precise value. A double
    // constant would end in different digits.
    EXPECT_EQ(double(PI), 3.1415927410125732);
}

class PictureCheckTest : public ToolkitTest {};

TEST_F(PictureCheckTest, LooseFileBecomesAFrame) {
    LogCapture log;
    // The frame has to be absent beforehand, or the successful check below would not show that the
    // loose file was turned into one.
    ASSERT_FALSE(eng::SpriteFrameCache::instance().hasFrame("loose.png"));
    EXPECT_TRUE(WSupport::checkTextureCache("loose.png", true));
    EXPECT_TRUE(eng::SpriteFrameCache::instance().hasFrame("loose.png"));
    EXPECT_EQ(eng::SpriteFrameCache::instance().getSpriteFrameByName("loose.png")->getOriginalSize(),
              eng::Size(20.f, 10.f));
    EXPECT_TRUE(WSupport::checkTextureCache("button-a.png", true));
    EXPECT_TRUE(WSupport::checkTextureFile("loose.png", true));
    // An empty name fails without a log line, even with reporting switched on.
    EXPECT_FALSE(WSupport::checkTextureCache("", true));
    EXPECT_FALSE(WSupport::checkTextureFile("", true));
    EXPECT_EQ(log.count("Error"), 0);
}

TEST_F(PictureCheckTest, MissingPicturesAreReportedOncePerName) {
    LogCapture log;
    EXPECT_FALSE(WSupport::checkTextureCache("absent-3.png", true));
    EXPECT_FALSE(WSupport::checkTextureCache("absent-3.png", true));
    // With the last argument false the result is the same but nothing is logged.
    EXPECT_FALSE(WSupport::checkTextureCache("absent-4.png", false));
    EXPECT_FALSE(WSupport::checkTextureFile("absent-5.png", true));
    EXPECT_FALSE(WSupport::checkTextureFile("button-a.png", true));  // a frame, not a file
    EXPECT_EQ(log.count("Error 'checkTextureCache': absent-3.png"), 1);
    EXPECT_EQ(log.count("absent-4.png"), 0);
    EXPECT_EQ(log.count("Error 'checkTextureFile': absent-5.png"), 1);
    EXPECT_EQ(log.count("Error 'checkTextureFile': button-a.png"), 1);
}

TEST_F(PictureCheckTest, AnimationStopsAtTheFirstMissingFrame) {
    LogCapture log;
    // Both bounds are included: 0 to 15 gives 16 frames, and 16 times 0.1 s is 1.6 s.
    eng::Animate* full = WSupport::createAnimateFrom("digit (%d).png", 0, 15, 0.1f, true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getAnimation()->getFrames().size(), 16u);
    EXPECT_NEAR(full->getDuration(), 1.6f, 1e-5f);
    // Pictures 13, 14 and 15 exist and 16 does not, so three frames remain and only 16 is
    // reported.
    eng::Animate* cut = WSupport::createAnimateFrom("digit (%d).png", 13, 18, 0.05f, true);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getAnimation()->getFrames().size(), 3u);
    EXPECT_EQ(log.count("Error 'createAnimateFrom': digit (16).png"), 1);
    // Even with no frame found the result is not null, so callers must look at the frame list to
    // notice it.
    eng::Animate* none = WSupport::createAnimateFrom("nothing (%d).png", 1, 3, 0.1f, false);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->getAnimation()->getFrames().empty());
}

}  // namespace
