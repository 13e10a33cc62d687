/*
 * Drives two touch widgets with presses, moves and releases, then checks the picture, scale,
 * position or colour they show and how often their callbacks fire. Both fixtures put the widget at
 * the same centre point and gather callback results in a member, a counter for one and a list of
 * segment numbers for the other. Scale, tint and flip effects need frames stepped before their
 * result can be read, while the move effects show at once. Where a catcher is added, its count
 * tells whether a press got past the widget.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ToolkitFixture.h"
#include "toolkit/TabButton.h"
#include "toolkit/WButtonSprite.h"

namespace {

using toolkit_test::ToolkitTest;

const eng::Vec2 kCentre{400.f, 240.f};
const eng::Vec2 kOutside{20.f, 20.f};

class ButtonTest : public ToolkitTest {
protected:
    // "button-a.png" is 60 x 30: x 370..430, y 225..255.
    WButtonSprite* addButton(const std::string& pressed = "button-b.png") {
        WButtonSprite* button = WButtonSprite::create("button-a.png", pressed);
        button->setPosition(kCentre);
        scene->addChild(button);
        button->setOnTouchFunc([this] { ++fired; });
        return button;
    }
    static eng::SpriteFrame* frame(const char* name) {
        return eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    }
    // Runs on through a test without being reset, so the later checks compare totals.
    int fired = 0;
};

TEST_F(ButtonTest, PressedPictureWhileHeld) {
    WButtonSprite* button = addButton();
    down(kCentre);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-b.png")));
    EXPECT_EQ(fired, 0);
    up(kCentre);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-a.png")));
    EXPECT_EQ(fired, 1);

    // Sliding off and letting go outside: the normal picture again, no tap.
    down(kCentre);
    // The press began inside, so only the place of the release keeps the count at 1.
    move(kOutside);
    up(kOutside);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-a.png")));
    EXPECT_EQ(fired, 1);
}

TEST_F(ButtonTest, EmptyPressedNameUsesTheNormalOne) {
    WButtonSprite* button = addButton("");
    EXPECT_EQ(button->getFrameName(0), "button-a.png");
    EXPECT_EQ(button->getFrameName(1), "button-a.png");
    down(kCentre);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-a.png")));
    up(kCentre);
    EXPECT_EQ(fired, 1);
}

// Switching to one click clears the effect type set just before, from 1 to 0, but keeps its value.
// The callback belongs to the press here, so the release must leave the count at 1.
TEST_F(ButtonTest, OneClickFiresOnPressOnly) {
    WButtonSprite* button = addButton();
    button->setEffect(1, 1.f);
    button->enableOneClick(true);
    EXPECT_EQ(button->getEffectType(), 0);
    EXPECT_FLOAT_EQ(button->getEffectValue(), 1.f);
    addCatcher();
    down(kCentre);
    EXPECT_EQ(fired, 1);
    // The press is left unclaimed, so it reaches what lies beneath.
    EXPECT_EQ(caught, 1);
    up(kCentre);
    EXPECT_EQ(fired, 1);
}

TEST_F(ButtonTest, ReverseToggleFollowsEveryTap) {
    WButtonSprite* button = addButton();
    button->enableChangeFrame(false);
    ASSERT_TRUE(button->isFrameFirst());
    // Each finished tap swaps the picture: b after the first, a after the second, b after the
    // third. The picture held during a tap is therefore the one the previous tap left, and
    // isFrameFirst is true again only after the second tap (i = 1).
    const char* expected[] = {"button-b.png", "button-a.png", "button-b.png"};
    for (int i = 0; i < 3; ++i) {
        down(kCentre);
        // No pressed picture while held without changeFrame.
        EXPECT_TRUE(button->isFrameDisplayed(frame(i % 2 == 0 ? "button-a.png" : "button-b.png")));
        up(kCentre);
        EXPECT_TRUE(button->isFrameDisplayed(frame(expected[i]))) << i;
        EXPECT_EQ(button->isFrameFirst(), i % 2 == 1) << i;
    }
    EXPECT_EQ(fired, 3);
    // Neither changeFrame nor reverse: the picture stays.
    button->enableReverse(false);
    // Three taps left button-b.png showing, so that is the picture this tap must not change.
    tap(kCentre);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-b.png")));
}

// After the swap the 80 x 40 picture is the resting one. The touch at (20, 20) misses it and must
// not disturb the swapped names before the real press.
TEST_F(ButtonTest, ReverseFrameSwapsTheNames) {
    WButtonSprite* button = addButton();
    button->reverseFrame();
    EXPECT_EQ(button->getFrameName(0), "button-b.png");
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-b.png")));
    down(kOutside);  // outside the new, larger picture too
    up(kOutside);
    down(kCentre);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-a.png")));
    up(kCentre);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-b.png")));
}

// An opacity of 200 is enough to make the button ignore a tap until enableOpacity(true) lifts that
// rule. Hiding it still blocks touches afterwards.
TEST_F(ButtonTest, FadedOrHiddenButtonIgnoresTouches) {
    WButtonSprite* button = addButton();
    button->setOpacity(200);
    tap(kCentre);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-a.png")));
    button->enableOpacity(true);
    tap(kCentre);
    EXPECT_EQ(fired, 1);
    button->setVisible(false);
    tap(kCentre);
    EXPECT_EQ(fired, 1);
}

// Both lifts lie inside the button, which reaches x 430, so the distance from the press decides:
// 20 units still count as a tap, 21 do not.
TEST_F(ButtonTest, NonSwallowingDragRule) {
    WButtonSprite* button = addButton();
    button->enableSwallow(false);
    down({380.f, 240.f});
    up({400.f, 240.f});
    EXPECT_EQ(fired, 1);
    down({380.f, 240.f});
    up({401.f, 240.f});
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(button->isFrameDisplayed(frame("button-a.png")));
}

struct ScaleEffectCase {
    int type;
    // In the scale table 1 selects the type's own factor, such as 1.05 for type 1, and another
    // number is the factor itself, so 1.2 gives 1.2.
    float value;
    float pressed;               // times the base scale, once the press has run
    std::vector<float> release;  // times the base scale at 0.1, 0.18, 0.24 and 0.27 s after release
};

TEST_F(ButtonTest, ScaleEffects) {
    // Types 1 and 2 simply return to rest. Types 3 and 4 swing around a second factor first: type
    // 3 with value 1 presses to 1.05 but releases around 0.95, so its first mark is 2 * 0.95 *
    // 0.85 = 1.615. With value 0.5 both phases use 0.5.
    const ScaleEffectCase cases[] = {
        {1, 1.f, 1.05f, {1.f, 1.f, 1.f, 1.f}},
        {1, 1.2f, 1.2f, {1.f, 1.f, 1.f, 1.f}},
        {2, 1.f, 0.95f, {1.f, 1.f, 1.f, 1.f}},
        {3, 1.f, 1.05f, {0.95f * 0.85f, 0.95f * 1.1f, 0.95f * 0.95f, 1.f}},
        {3, 0.5f, 0.5f, {0.5f * 0.85f, 0.5f * 1.1f, 0.5f * 0.95f, 1.f}},
        {4, 1.f, 0.95f, {1.05f * 1.15f, 1.05f * 0.9f, 1.05f * 1.05f, 1.f}},
    };
    // A resting scale other than 1 shows that the effects multiply the button's own scale instead
    // of replacing it.
    const float base = 2.f;
    // These are the gaps between the marks, not the marks: 0.1, then 0.08 more to reach 0.18, 0.06
    // to reach 0.24 and 0.03 to reach 0.27.
    const float releaseMarks[] = {0.1f, 0.08f, 0.06f, 0.03f};
    for (const ScaleEffectCase& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.type) + " value " + std::to_string(c.value));
        WButtonSprite* button = addButton();
        button->setScale(base);
        button->setEffect(c.type, c.value);
        down(kCentre);
        // Half-way through the press the scale is between rest and target.
        frames(5, 0.01f);
        // For type 1 with value 1 this is 2 * (1 + 1.05) / 2 = 2.05 after 0.05 s.
        EXPECT_NEAR(button->getScaleX(), base * (1.f + c.pressed) / 2.f, 2e-3f);
        // Brings the total to 0.11 s, one frame beyond the 0.1 s that the half-way check implies
        // for the press.
        frames(6, 0.01f);
        EXPECT_NEAR(button->getScaleX(), base * c.pressed, 1e-3f);
        EXPECT_NEAR(button->getScaleY(), base * c.pressed, 1e-3f);
        up(kCentre);
        for (std::size_t i = 0; i < c.release.size(); ++i) {
            // Rounded, because a float quotient such as 0.06f / 0.01f may land just below 6 and a
            // plain cast would then lose a frame.
            frames(int(std::lround(releaseMarks[i] / 0.01f)), 0.01f);
            EXPECT_NEAR(button->getScaleX(), base * c.release[i], 2e-3f) << "mark " << i;
        }
        frames(10, 0.01f);
        EXPECT_FLOAT_EQ(button->getScaleX(), base);
        EXPECT_FLOAT_EQ(button->getBaseScale(), base);
        // The next case puts its button in the same place, so this one must not stay to take the
        // touch.
        scene->removeChild(button);
    }
}

TEST_F(ButtonTest, MoveTintAndFlipEffects) {
    WButtonSprite* button = addButton();
    // The pressed picture (80 x 40) is showing when the press effect starts,
    // and still showing when the release effect starts.
    const float h = 40.f;
    struct MoveCase {
        int type;
        float value;
        float shift;
    };
    // The value is a share of the picture's height, except that 1 stands for a tenth of it. The
    // shifts are 4, 20, -4 and -8.
    const MoveCase moves[] = {{5, 1.f, 0.1f * h}, {5, 0.5f, 0.5f * h}, {6, 1.f, -0.1f * h}, {6, 0.2f, -0.2f * h}};
    for (const MoveCase& m : moves) {
        button->setEffect(m.type, m.value);
        down(kCentre);
        // No frames are stepped before this check, so the press itself has to apply the shift.
        EXPECT_FLOAT_EQ(button->getPositionY(), kCentre.y + m.shift) << m.type << " " << m.value;
        // The release moves it back before the hit test, so lift inside the resting place.
        up(kCentre);
        EXPECT_FLOAT_EQ(button->getPositionY(), kCentre.y) << m.type << " " << m.value;
    }

    EXPECT_EQ(fired, 4);
    button->setEffect(7, 1.f);
    down(kCentre);
    // 0.12 s is enough for the tint, and later the flip, to reach its end value.
    frames(12, 0.01f);
    EXPECT_EQ(button->getColor(), eng::Color3B::GRAY);
    up(kCentre);
    frames(12, 0.01f);
    EXPECT_EQ(button->getColor(), eng::Color3B::WHITE);

    EXPECT_EQ(fired, 5);
    button->setEffect(8, 1.f);
    down(kCentre);
    frames(12, 0.01f);
    EXPECT_FLOAT_EQ(button->getRotation3DY(), 180.f);
    EXPECT_FLOAT_EQ(button->getRotation3DX(), 0.f);
    up(kCentre);
    frames(12, 0.01f);
    EXPECT_FLOAT_EQ(button->getRotation3DY(), 0.f);

    EXPECT_EQ(fired, 6);
    // These types name no effect, so neither press nor release may start an action, yet the tap
    // still counts.
    for (int type : {0, 9, -1}) {
        button->setEffect(type, 1.f);
        down(kCentre);
        EXPECT_EQ(button->getNumberOfRunningActions(), 0u) << type;
        up(kCentre);
        EXPECT_EQ(button->getNumberOfRunningActions(), 0u) << type;
        EXPECT_EQ(button->getPosition(), kCentre);
        EXPECT_FLOAT_EQ(button->getScaleX(), 1.f);
    }
    EXPECT_EQ(fired, 4 + 2 + 3);
}

// Collects the segment number of each tap, so an empty list means that the callback did not run.
class TabButtonTest : public ToolkitTest {
protected:
    // "button-b.png" is 80 x 40, centred on (400, 240): x 360..440.
    TabButton* addTab(eng::Node* parent) {
        TabButton* tab = TabButton::createButton("button-b.png");
        tab->setPosition(kCentre);
        parent->addChild(tab);
        tab->setOnTouch([this](int segment) { segments.push_back(segment); });
        return tab;
    }
    std::vector<int> segments;
};

TEST_F(TabButtonTest, Segments) {
    addTab(scene.get());
    struct SegmentCase {
        float x;
        std::vector<int> expected;
    };
    // The left half excludes both its ends: 361 and 399 give 0, while 360 and 400 give 1. The
    // right edge at 440 is still a hit and 441 is a miss.
    const SegmentCase cases[] = {
        {360.f, {1}},                              // the left edge itself
        {361.f, {0}}, {399.f, {0}}, {400.f, {1}},  // the centre belongs to the right
        {420.f, {1}}, {440.f, {1}}, {441.f, {}},  {300.f, {}},
    };
    for (const SegmentCase& c : cases) {
        segments.clear();
        tap({c.x, 240.f});
        EXPECT_EQ(segments, c.expected) << c.x;
    }
    // Released outside after pressing inside: nothing.
    segments.clear();
    down({380.f, 240.f});
    // The picture covers y 220..260, so 300 is outside although x has not moved.
    up({380.f, 300.f});
    EXPECT_TRUE(segments.empty());
}

// A hidden grandparent does not stop the tab: it reports segment 0 and the catcher sees nothing.
// Hiding the parent or the tab itself lets the press through, which raises caught to 1 and then 2.
TEST_F(TabButtonTest, OnlyTheDirectParentsVisibilityCounts) {
    eng::Node* grandparent = eng::Node::create();
    eng::Node* parent = eng::Node::create();
    scene->addChild(grandparent);
    grandparent->addChild(parent);
    TabButton* tab = addTab(parent);
    addCatcher();
    grandparent->setVisible(false);
    tap({380.f, 240.f});
    EXPECT_EQ(segments, std::vector<int>{0});
    EXPECT_EQ(caught, 0);
    parent->setVisible(false);
    tap({380.f, 240.f});
    EXPECT_EQ(caught, 1);
    parent->setVisible(true);
    tab->setVisible(false);
    tap({380.f, 240.f});
    EXPECT_EQ(caught, 2);
    EXPECT_EQ(segments, std::vector<int>{0});
}

TEST_F(TabButtonTest, WithoutCallbackOrParent) {
    TabButton* tab = TabButton::createButton("button-b.png");
    tab->setPosition(kCentre);
    scene->addChild(tab);
    tap({380.f, 240.f});  // no callback: nothing happens
    eng::Touch touch(9, {380.f, 240.f});
    eng::Event event;
    // Called directly to read the return value: the press is claimed even without a callback, but
    // refused once the tab has no parent.
    EXPECT_TRUE(tab->ccTouchBegan(&touch, &event));
    tab->removeFromParentAndCleanup(false);
    EXPECT_FALSE(tab->ccTouchBegan(&touch, &event));
}

}  // namespace
