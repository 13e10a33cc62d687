#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "toolkit/TabButton.h"
#include "toolkit/WSprite.h"

namespace {

using toolkit_test::ToolkitTest;

// Controls (sprites with a tap callback) of given sizes; a tap reports the
// names of those that fired, "sea" for the catch-all listener underneath.
class TouchAreaTest : public ToolkitTest {
protected:
    WSprite* control(const std::string& name, eng::Vec2 at, eng::Size size, eng::Node* parent = nullptr, int z = 0) {
        WSprite* sprite = WSprite::create();
        sprite->setContentSize(size);
        sprite->setPosition(at);
        (parent ? parent : scene.get())->addChild(sprite, z);
        sprite->registerTouch();
        sprite->setOnTouchFunc([this, name] { fired.push_back(name); });
        return sprite;
    }
    // A modal blocker over everything added before it.
    WSprite* blocker(int z) {
        WSprite* box = WSprite::create();
        box->setContentSize(eng::Size(300.f, 200.f));
        box->setPosition(400.f, 240.f);
        box->setBindingRect(false);
        box->registerTouch();
        scene->addChild(box, z);
        return box;
    }
    void addSea() {
        auto* listener = eng::TouchListener::create();
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            fired.push_back("sea");
            return true;
        };
        eng::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
    }
    std::vector<std::string> tapAt(eng::Vec2 p) {
        fired.clear();
        tap(p);
        return fired;
    }
    std::vector<std::string> fired;
};

using Names = std::vector<std::string>;

TEST_F(TouchAreaTest, AreaIsAtLeast57EachWayAndGrowsEvenly) {
    addSea();
    WSprite* small = control("small", {400.f, 240.f}, {20.f, 40.f});
    EXPECT_EQ(small->getTouchAreaSize().width, WSprite::kMinTouchSide);
    EXPECT_EQ(small->getTouchAreaSize().height, WSprite::kMinTouchSide);
    WSprite* wide = control("wide", {400.f, 100.f}, {200.f, 80.f});
    EXPECT_EQ(wide->getTouchAreaSize().width, 200.f);
    EXPECT_EQ(wide->getTouchAreaSize().height, 80.f);

    struct Case {
        eng::Vec2 at;
        Names expected;
    };
    const Case cases[] = {
        {{400.f, 240.f}, {"small"}}, {{428.f, 240.f}, {"small"}}, {{372.f, 240.f}, {"small"}},
        {{400.f, 268.f}, {"small"}}, {{400.f, 212.f}, {"small"}}, {{429.f, 240.f}, {"sea"}},
        {{400.f, 269.f}, {"sea"}},   {{301.f, 100.f}, {"wide"}},  {{299.f, 100.f}, {"sea"}},
        {{400.f, 141.f}, {"sea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(tapAt(c.at), c.expected);
    }
}

TEST_F(TouchAreaTest, OverlapsGoToTheNearerCentreAndPicturesAreNeverTaken) {
    addSea();
    // Edges 20 apart: the areas overlap from 421.5 to 428.5; the nearer centre splits them at 425.
    control("left", {400.f, 240.f}, {40.f, 40.f});
    control("right", {450.f, 240.f}, {40.f, 40.f}, nullptr, -1);  // drawn below: order does not matter
    // A small control beside a wide one whose picture starts within its area.
    control("dot", {400.f, 100.f}, {20.f, 20.f}, nullptr, 1);
    control("bar", {475.f, 100.f}, {100.f, 40.f});
    struct Case {
        eng::Vec2 at;
        Names expected;
    };
    const Case cases[] = {
        {{424.f, 240.f}, {"left"}},  {{426.f, 240.f}, {"right"}}, {{421.f, 240.f}, {"left"}},
        {{429.f, 240.f}, {"right"}}, {{424.f, 100.f}, {"dot"}},   {{426.f, 100.f}, {"bar"}},
        {{410.f, 100.f}, {"dot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(tapAt(c.at), c.expected);
    }
}

TEST_F(TouchAreaTest, ABlockerHidesTheAreasBelowIt) {
    addSea();
    control("hud", {400.f, 300.f}, {20.f, 20.f});
    blocker(5);
    control("dialog", {400.f, 240.f}, {40.f, 40.f}, nullptr, 6);
    // Nearer the hud button, which the open dialog covers: the dialog's button takes it.
    EXPECT_EQ(tapAt({400.f, 268.f}), Names{"dialog"});
    // Outside every area over the dialog: nobody.
    EXPECT_EQ(tapAt({400.f, 290.f}), Names{});
}

TEST_F(TouchAreaTest, TurnedShrunkAndScaledControls) {
    addSea();
    // 100 x 20 turned upright: 57 wide and 100 tall in the world.
    WSprite* turned = control("turned", {200.f, 240.f}, {100.f, 20.f});
    turned->setRotation(90.f);
    // Not popped in yet.
    WSprite* shrunk = control("shrunk", {400.f, 240.f}, {40.f, 40.f});
    shrunk->setScale(0.f);
    // Half size through its parent: 20 x 20 in the world, still 57 x 57 to touch.
    eng::Node* half = eng::Node::create();
    half->setScale(0.5f);
    scene->addChild(half);
    control("half", {1200.f, 480.f}, {40.f, 40.f}, half);
    struct Case {
        eng::Vec2 at;
        Names expected;
    };
    const Case cases[] = {
        {{228.f, 240.f}, {"turned"}}, {{229.f, 240.f}, {"sea"}}, {{200.f, 289.f}, {"turned"}},
        {{200.f, 292.f}, {"sea"}},    {{400.f, 240.f}, {"sea"}}, {{628.f, 240.f}, {"half"}},
        {{600.f, 212.f}, {"half"}},   {{630.f, 240.f}, {"sea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(tapAt(c.at), c.expected);
    }
}

TEST_F(TouchAreaTest, ATabsAreaBesideEachHalfCountsAsThatHalf) {
    addSea();
    TabButton* tab = TabButton::createButton("button-a.png");  // 60 x 30
    tab->setPosition(400.f, 240.f);
    scene->addChild(tab);
    std::vector<int> segments;
    tab->setOnTouch([&](int segment) { segments.push_back(segment); });
    struct Case {
        eng::Vec2 at;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{380.f, 268.f}, {0}},
        {{420.f, 212.f}, {1}},
        {{370.f, 240.f}, {1}},  // the left edge: the right segment
        {{400.f, 269.f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        segments.clear();
        tap(c.at);
        EXPECT_EQ(segments, c.expected);
    }
    // A narrow tab: the area left of its picture is the left half.
    tab->setScaleX(0.5f);
    segments.clear();
    tap({373.f, 240.f});
    EXPECT_EQ(segments, std::vector<int>{0});
}

}  // namespace
