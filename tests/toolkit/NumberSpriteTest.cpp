#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "toolkit/NumberSprite.h"

namespace {

using toolkit_test::digitWidth;
using toolkit_test::ToolkitTest;

// In the plain and signed forms a digit's picture index is the digit itself. Index 10 is the sign
// prefix and 11 the separator of the two-number form, which also shifts its digits up by one.
constexpr const char* kDigits = "digit (%d).png";

class NumberSpriteTest : public ToolkitTest {
protected:
    NumberSprite* addNumber(int slots) {
        NumberSprite* n = NumberSprite::createNumberSprite(slots, kDigits, kDigits);
        scene->addChild(n);
        return n;
    }
    // The frame indices of the visible slots, left to right, with their centres.
    struct Shown {
        std::vector<int> frames;
        std::vector<float> centres;
    };
    static Shown shown(const NumberSprite& n) {
        Shown out;
        for (const auto& slot : n.getDigitSprites()) {
            if (!slot->isVisible()) continue;
            out.frames.push_back(frameIndex(slot.get()));
            out.centres.push_back(slot->getPositionX());
        }
        return out;
    }
    static int frameIndex(const eng::Sprite* sprite) {
        for (int i = 0; i < 16; ++i) {
            const std::string name = "digit (" + std::to_string(i) + ").png";
            if (sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(name)) return i;
        }
        return -1;
    }
    // Centres of pictures laid edge to edge from x = start.
    static std::vector<float> laidOut(const std::vector<int>& frames, float start = 0.f) {
        std::vector<float> centres;
        for (int f : frames) {
            centres.push_back(start + digitWidth(f) / 2.f);
            start += digitWidth(f);
        }
        return centres;
    }
    static float widthOf(const std::vector<int>& frames) {
        float w = 0.f;
        for (int f : frames) w += digitWidth(f);
        return w;
    }
};

TEST_F(NumberSpriteTest, PlainForm) {
    struct PlainCase {
        int slots;
        float value;
        std::vector<int> frames;
    };
    // 99.9 is cut to 99, not rounded to 100, and zero still takes one slot.
    const PlainCase cases[] = {
        {9, 1234.f, {1, 2, 3, 4}}, {5, 1234567.f, {1, 2, 3, 4, 5}},  // only the leading characters fit
        {9, 99.9f, {9, 9}},        {3, 0.f, {0}},
        {4, 1000.f, {1, 0, 0, 0}},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.value);
        NumberSprite* n = addNumber(c.slots);
        n->insertNumber(c.value);
        const Shown s = shown(*n);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_EQ(s.centres, laidOut(c.frames));
        EXPECT_FLOAT_EQ(n->getWidth(), widthOf(c.frames));
        for (const auto& slot : n->getDigitSprites()) {
            if (slot->isVisible()) {
                EXPECT_EQ(slot->getPositionY(), 0.f);
            }
        }
    }
}

TEST_F(NumberSpriteTest, KeepsTheExactValue) {
    NumberSprite* n = addNumber(9);
    n->insertNumber(99.9f);
    EXPECT_EQ(n->getNumber(), 99);
    EXPECT_DOUBLE_EQ(n->getExactNumber(), 99.9f);
    // Redrawing a shorter number hides the slots it no longer needs.
    n->insertNumber(12345.f);
    n->insertNumber(7.f);
    EXPECT_EQ(shown(*n).frames, std::vector<int>{7});
    EXPECT_FLOAT_EQ(n->getWidth(), digitWidth(7));
}

// Every value a balance can hold is drawn digit for digit: a float would turn
// 16777217 into 16777216 and 999999999 into 1000000000.
TEST_F(NumberSpriteTest, EveryBalanceIsShownExactly) {
    const int values[] = {16777215,   16777216,   16777217,   16777219,   99999999,   999999999,
                          1000000000, 1000000001, 1234567891, 2147483520, 2147483646, INT_MAX};
    auto digitsOf = [](long long v) {
        std::vector<int> out;
        for (char c : std::to_string(v)) out.push_back(c - '0');
        return out;
    };
    for (int value : values) {
        SCOPED_TRACE(value);
        NumberSprite* n = addNumber(10);
        n->insertNumber(value);
        EXPECT_EQ(shown(*n).frames, digitsOf(value));
        EXPECT_EQ(n->getNumber(), value);
        EXPECT_EQ(n->getShownText(), std::to_string(value));
        // The signed form of a pop-up, and a count-up that ends on the value.
        n->insertNumber(value, true);
        EXPECT_EQ(shown(*n).frames, digitsOf(value));
        n->insertNumber(value - 100);
        n->countTo(value);
        frames(40);
        EXPECT_FALSE(n->isCounting());
        EXPECT_EQ(n->getNumber(), value);
        EXPECT_EQ(shown(*n).frames, digitsOf(value));
    }
}

// A boxed display stays inside its box: first with smaller pictures, then in a
// short form cut off (never rounded up), then smaller still.
TEST_F(NumberSpriteTest, ABoxedNumberFitsItsBox) {
    struct BoxCase {
        int slots;
        float box;  // in the parent's units, the node at scale 0.5
        int value;
        bool shortForm;
        std::string text;
        float scale;  // of the pictures
    };
    // Fixture digits are 8 + d wide, ".KMB" 4-7: "1234" is 9+10+11+12 = 42 at scale 1, 21 drawn.
    const BoxCase cases[] = {
        {10, 21.f, 1234, true, "1234", 1.f},           // just fits
        {10, 16.f, 1234, true, "1234", 32.f / 42.f},   // a little smaller
        {10, 12.f, 1234, true, "1.2K", 24.f / 28.f},   // too small to read: short form
        {10, 14.f, 1999, true, "1.9K", 28.f / 35.f},   // cut off, never 2K
        {10, 8.f, 1999, true, "1K", 1.f},              // less precise, still readable
        {10, 3.f, 1999, true, "1K", 6.f / 14.f},       // nothing readable fits: the shortest, smaller
        {10, 12.f, 1234, false, "1234", 24.f / 42.f},  // no short form: only smaller
        {10, 15.f, 12345, true, "12.3K", 30.f / 39.f},
        {10, 10.f, 1000000, true, "1M", 1.f},  // trailing zeros go
        {10, 20.f, 1230000, true, "1.23M", 1.f},
        {10, 40.f, INT_MAX, true, "2.14B", 1.f},
        {10, 200.f, INT_MAX, true, "2147483647", 1.f},
        {3, 200.f, 1234, true, "1K", 1.f},  // three slots hold "1K", not "1.2K"
        {3, 200.f, 123, true, "123", 1.f},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.box));
        NumberSprite* n = addNumber(c.slots);
        n->setScale(0.5f);
        n->setBox(c.box, NumberSprite::Align::Left, c.shortForm);
        n->insertNumber(c.value);
        EXPECT_EQ(n->getShownText(), c.text);
        EXPECT_FLOAT_EQ(n->getFitScale(), c.scale);
        EXPECT_LE(n->getWidth() * n->getScaleX(), c.box + 1e-4f) << "drawn wider than the box";
        EXPECT_EQ(n->getNumber(), c.value) << "the value stays exact behind the short form";
        // The pictures drawn are the text's, edge to edge at the fit scale.
        float x = 0.f;
        for (const auto& slot : n->getDigitSprites()) {
            if (!slot->isVisible()) continue;
            const float w = slot->getContentSize().width * slot->getScaleX();
            EXPECT_FLOAT_EQ(slot->getPositionX(), x + w / 2.f);
            x += w;
        }
        EXPECT_FLOAT_EQ(x, n->getWidth());
    }
}

TEST_F(NumberSpriteTest, ABoxedRowLiesAgainstThePositionAsAligned) {
    struct AlignCase {
        NumberSprite::Align align;
        float left;  // of the row, in the node's units
    };
    const float w = widthOf({4, 2});
    for (const AlignCase& c :
         {AlignCase{NumberSprite::Align::Left, 0.f}, AlignCase{NumberSprite::Align::Centre, -w / 2},
          AlignCase{NumberSprite::Align::Right, -w}}) {
        NumberSprite* n = addNumber(5);
        n->setBox(100.f, c.align);
        n->insertNumber(42);
        EXPECT_EQ(shown(*n).centres, laidOut({4, 2}, c.left));
    }
    // No box: the row starts at the position, whatever the value.
    NumberSprite* plain = addNumber(10);
    plain->insertNumber(INT_MAX);
    EXPECT_EQ(plain->getShownText(), "2147483647");
    EXPECT_FLOAT_EQ(plain->getFitScale(), 1.f);
}

TEST_F(NumberSpriteTest, SignedForm) {
    NumberSprite* n = addNumber(9);
    n->insertNumber(25.f, true);
    ASSERT_NE(n->getSignSprite(), nullptr);
    EXPECT_EQ(frameIndex(n->getSignSprite()), 10);
    EXPECT_FLOAT_EQ(n->getSignSprite()->getPositionX(), digitWidth(10) / 2.f);
    const float start = digitWidth(10) + 10.f;
    // A fresh display places each digit by its previous (empty) picture: centre on its left edge.
    Shown s = shown(*n);
    EXPECT_EQ(s.frames, (std::vector<int>{2, 5}));
    EXPECT_EQ(s.centres, (std::vector<float>{start, start + digitWidth(2)}));
    EXPECT_FLOAT_EQ(n->getWidth(), start + digitWidth(2) + digitWidth(5));
    // The same value again: now the previous pictures are the right ones.
    n->insertNumber(25.f, true);
    s = shown(*n);
    EXPECT_EQ(s.centres, laidOut({2, 5}, start));
    // A negative value shows its magnitude; the prefix keeps its picture.
    n->insertNumber(-3.f, true);
    s = shown(*n);
    EXPECT_EQ(s.frames, std::vector<int>{3});
    EXPECT_EQ(frameIndex(n->getSignSprite()), 10);
    EXPECT_DOUBLE_EQ(n->getExactNumber(), -3.f);
}

TEST_F(NumberSpriteTest, TwoNumberForm) {
    struct TwoCase {
        int slots;
        int first, second;
        std::vector<int> frames;
    };
    // The second number is padded to at least two digits, and what does not fit in the slots is
    // cut off on the right.
    const TwoCase cases[] = {
        {9, 3, 7, {4, 11, 1, 8}},  // "3", separator, "0", "7"
        {9, 12, 34, {2, 3, 11, 4, 5}},
        {9, 5, 100, {6, 11, 2, 1, 1}},
        {2, 3, 7, {4, 11}},  // no room left for the second number
        {1, 3, 7, {4}},
    };
    for (const TwoCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        NumberSprite* n = addNumber(c.slots);
        // Fills the slots with other pictures first: leftovers would show up as extra frames, and
        // centres taken from the old pictures, as in the signed form, would fail the layout check.
        n->insertNumber(123456.f);
        n->insertNumber(c.first, c.second);
        const Shown s = shown(*n);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_EQ(s.centres, laidOut(c.frames));
        EXPECT_FLOAT_EQ(n->getWidth(), widthOf(c.frames));
    }
}

TEST_F(NumberSpriteTest, IntOverloadsPickTheIntendedForm) {
    NumberSprite* n = addNumber(9);
    const int money = 25;
    // A bool promotes to int, so this call could also be read as the two numbers 25 and 1.
    n->insertNumber(money, true);  // signed form
    EXPECT_NE(n->getSignSprite(), nullptr);
    n->insertNumber(3, 7);  // two-number form
    EXPECT_EQ(shown(*n).frames, (std::vector<int>{4, 11, 1, 8}));
}

TEST_F(NumberSpriteTest, CountUpReachesTheTargetInHalfASecond) {
    NumberSprite* n = addNumber(9);
    n->insertNumber(200.f);
    n->setScaleY(1.5f);
    n->countTo(500.f);
    EXPECT_TRUE(n->isCounting());
    int frameCount = 0;
    int last = n->getNumber();
    while (n->isCounting() && frameCount < 100) {
        frames(1);
        ++frameCount;
        EXPECT_GE(n->getNumber(), last);  // never down
        last = n->getNumber();
    }
    EXPECT_GE(frameCount, 29);
    EXPECT_LE(frameCount, 31);
    EXPECT_DOUBLE_EQ(n->getExactNumber(), 500.f);
    EXPECT_EQ(shown(*n).frames, (std::vector<int>{5, 0, 0}));
    EXPECT_FLOAT_EQ(n->getScaleY(), 1.f);
    // A smaller target shows at once.
    n->countTo(100.f);
    EXPECT_FALSE(n->isCounting());
    EXPECT_EQ(n->getNumber(), 100);
    EXPECT_EQ(shown(*n).frames, (std::vector<int>{1, 0, 0}));
}

TEST_F(NumberSpriteTest, SecondRequestRestartsTheHalfSecond) {
    NumberSprite* n = addNumber(9);
    n->insertNumber(200.f);
    n->countTo(300.f);
    frames(18);  // 0.3 s
    const int reached = n->getNumber();
    EXPECT_GT(reached, 200);
    EXPECT_LT(reached, 300);
    n->countTo(400.f);
    int frameCount = 0;
    int last = reached;
    while (n->isCounting() && frameCount < 100) {
        frames(1);
        ++frameCount;
        EXPECT_GE(n->getNumber(), last);
        last = n->getNumber();
    }
    // Measured from the second request. Had the first one's clock run on, only about 12 frames
    // would have been left.
    EXPECT_GE(frameCount, 29);
    EXPECT_LE(frameCount, 31);
    EXPECT_EQ(n->getNumber(), 400);
}

TEST_F(NumberSpriteTest, OnCountRunsFirstAndMayReaim) {
    NumberSprite* n = addNumber(9);
    n->insertNumber(10.f);
    int calls = 0;
    n->setOnCount([&] {
        ++calls;
        n->setDestiny(50.f);
    });
    n->countTo(20.f);
    // The callback has run inside countTo, before any frame, so its target of 50 replaces the 20.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getDestiny(), 50);
    frames(40);
    EXPECT_FALSE(n->isCounting());
    EXPECT_EQ(n->getNumber(), 50);
    // setDestiny alone redraws nothing.
    n->setDestiny(7.f);
    EXPECT_EQ(shown(*n).frames, (std::vector<int>{5, 0}));
}

TEST_F(NumberSpriteTest, ColourFadeAndDetach) {
    NumberSprite* n = addNumber(4);
    n->insertNumber(7.f, true);
    n->setColor(eng::Color3B::YELLOW);
    // The colour reaches every digit slot, hidden ones included, but neither the prefix nor the
    // display's own colour.
    for (const auto& slot : n->getDigitSprites()) EXPECT_EQ(slot->getColor(), eng::Color3B::YELLOW);
    EXPECT_EQ(n->getSignSprite()->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(n->getColor(), eng::Color3B::WHITE);

    n->fadeOut(0.2f);
    // The fade needs 12 frames; 20 leave a margin.
    frames(20);
    for (const auto& slot : n->getDigitSprites()) EXPECT_EQ(slot->getOpacity(), 0);
    EXPECT_EQ(n->getSignSprite()->getOpacity(), 0);

    // Detaching gives up the scene's hold on the display, so this reference keeps n valid for the
    // reads below.
    eng::RefPtr<NumberSprite> keep(n);
    n->detachSelf();
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
}

TEST_F(NumberSpriteTest, CountDownEndsDetached) {
    NumberSprite* n = addNumber(4);
    n->insertNumber(90.f);
    // The loop condition reads n once more after the countdown has detached it, so the test needs
    // its own reference.
    eng::RefPtr<NumberSprite> keep(n);
    n->countDown(0.5f);
    int frameCount = 0;
    int last = n->getNumber();
    while (n->getParent() && frameCount < 100) {
        frames(1);
        ++frameCount;
        EXPECT_LE(n->getNumber(), last);
        last = n->getNumber();
    }
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_LE(frameCount, 31);
    EXPECT_GE(frameCount, 25);
    EXPECT_EQ(n->getNumber(), 0);
}

TEST_F(NumberSpriteTest, MissingDigitPicturesAreHidden) {
    // No cached frame has such a name. The slots stay hidden and take no width, yet the value
    // itself still counts up to 60.
    NumberSprite* n = NumberSprite::createNumberSprite(4, "no-such-digit (%d).png", "no-such-digit (%d).png");
    scene->addChild(n);
    n->insertNumber(42.f);
    EXPECT_TRUE(shown(*n).frames.empty());
    EXPECT_FLOAT_EQ(n->getWidth(), 0.f);
    n->insertNumber(42.f, true);
    n->insertNumber(4, 2);
    n->countTo(60.f);
    frames(40);
    EXPECT_EQ(n->getNumber(), 60);
}

}  // namespace
