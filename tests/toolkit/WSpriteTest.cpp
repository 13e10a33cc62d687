/*
 * Drives a touchable sprite through simulated presses, moves and releases and checks when its tap
 * callback fires, then covers its picture handling, geometry, rotation and visibility. A touch
 * goes through the Director to the sprite's listener, and what the sprite does not swallow reaches
 * the fixture's catcher at the bottom. The tests read the outcome from two counters: `fired` for
 * the tap callback and `caught` for touches that got past the sprite. The sprite must be
 * registered before its swallowing can be changed, which is why the setups run after registration.
 */
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "toolkit/WSprite.h"
#include "toolkit/WSupport.h"

namespace {

using toolkit_test::LogCapture;
using toolkit_test::ToolkitTest;

// Gives the tests a sprite whose taps add to `fired`. GoogleTest builds a new fixture object per
// test, so the counter starts at 0 in each test, but code that loops inside one test has to reset
// it by hand.
class WSpriteTest : public ToolkitTest {
protected:
    // A 100 x 50 sprite centred on (400, 240): x 350..450, y 215..265.
    WSprite* addSprite(eng::Node* parent = nullptr) {
        WSprite* sprite = WSprite::create();
        sprite->setContentSize(eng::Size(100.f, 50.f));
        sprite->setPosition(400.f, 240.f);
        (parent ? parent : scene.get())->addChild(sprite);
        // Registration comes before any caller can adjust swallowing, because enableSwallow()
        // changes nothing while there is no listener.
        sprite->registerTouch();
        sprite->setOnTouchFunc([this] { ++fired; });
        return sprite;
    }
    int fired = 0;
};

// One row of the table below. The counts are running totals, so a one-click sprite that fires on
// press and again on release reads 1, then 2. The parent starts at the origin without scale, which
// makes the sprite's position equal to world coordinates unless `setup` alters the parent.
struct TouchCase {
    const char* name;
    std::function<void(WSprite&, eng::Node& parent)> setup;
    eng::Vec2 press;
    eng::Vec2 release;
    int firedAfterPress;
    int firedAfterRelease;
    bool claimed;  // the catcher underneath never saw the touch
};

const eng::Vec2 kCentre{400.f, 240.f};
// Far enough from the sprite to miss both its picture and any touch area grown around it, so a
// touch here tells a blocker from an ordinary control.
const eng::Vec2 kOutside{20.f, 20.f};
const auto kNothing = [](WSprite&, eng::Node&) {};

TEST_F(WSpriteTest, TouchAcceptance) {
    // Where the numbers come from: the touch area is at least 57 a side, 28.5 each way from the
    // centre, so y 268 hits and 269 misses. The 20 x 20 hit rectangle grows to x 371.5..428.5, so
    // 428 hits and 429 misses. The diagonal drag is 12 by 16, exactly 20 long, and still counts as
    // a tap. Turned by 90 degrees the picture covers y 190..290. Under the half-scale parent the
    // centre lies at (200, 120) and the picture spans x 175..225, so 210 is inside.
    const TouchCase cases[] = {
        {"opaque tap", kNothing, kCentre, kCentre, 0, 1, true},
        {"opacity 254", [](WSprite& s, eng::Node&) { s.setOpacity(254); }, kCentre, kCentre, 0, 1, true},
        {"opacity 253", [](WSprite& s, eng::Node&) { s.setOpacity(253); }, kCentre, kCentre, 0, 0, false},
        {"opacity 253, opacity ignored",
         [](WSprite& s, eng::Node&) {
             s.setOpacity(253);
             // Despite its name, passing true switches the opacity check off: 253 is refused in
             // the row above and accepted here.
             s.enableOpacity(true);
         },
         kCentre, kCentre, 0, 1, true},
        {"invisible parent", [](WSprite&, eng::Node& p) { p.setVisible(false); }, kCentre, kCentre, 0, 0, false},
        {"invisible self", [](WSprite& s, eng::Node&) { s.setVisible(false); }, kCentre, kCentre, 0, 0, false},
        {"touch disabled", [](WSprite& s, eng::Node&) { s.enableTouch(false); }, kCentre, kCentre, 0, 0, false},
        {"tap outside", kNothing, kOutside, kOutside, 0, 0, false},
        {"right edge included", kNothing, {450.f, 265.f}, {450.f, 265.f}, 0, 1, true},
        {"press inside, release outside", kNothing, kCentre, kOutside, 0, 0, true},
        {"blocker: outside press and release", [](WSprite& s, eng::Node&) { s.setBindingRect(false); }, kOutside,
         kOutside, 0, 0, true},
        {"blocker: outside press, inside release", [](WSprite& s, eng::Node&) { s.setBindingRect(false); }, kOutside,
         kCentre, 0, 1, true},
        {"blocker: faded still blocks",
         [](WSprite& s, eng::Node&) {
             s.setBindingRect(false);
             // Fading separates the two roles of a blocker: it still claims the touch, but a
             // release inside it no longer fires the callback.
             s.setOpacity(0);
         },
         kOutside, kCentre, 0, 0, true},
        {"blocker: invisible parent does not block",
         [](WSprite& s, eng::Node& p) {
             s.setBindingRect(false);
             // Visibility outranks blocking: with a hidden ancestor the touch passes through to
             // the catcher, unlike the faded case.
             p.setVisible(false);
         },
         kOutside, kOutside, 0, 0, false},
        {"swallowing: drag of 21 still fires", kNothing, {380.f, 240.f}, {401.f, 240.f}, 0, 1, true},
        {"not swallowing: drag of exactly 20 fires",
         [](WSprite& s, eng::Node&) { s.enableSwallow(false); },
         {390.f, 240.f},
         {410.f, 240.f},
         0,
         1,
         false},
        {"not swallowing: drag of 21 does not",
         [](WSprite& s, eng::Node&) { s.enableSwallow(false); },
         {390.f, 240.f},
         {411.f, 240.f},
         0,
         0,
         false},
        {"not swallowing: diagonal drag of 20",
         [](WSprite& s, eng::Node&) { s.enableSwallow(false); },
         {390.f, 230.f},
         {402.f, 246.f},
         0,
         1,
         false},
        {"one-click fires on press and on release", [](WSprite& s, eng::Node&) { s.enableOneClick(true); }, kCentre,
         kCentre, 1, 2, true},
        {"one-click, released outside", [](WSprite& s, eng::Node&) { s.enableOneClick(true); }, kCentre, kOutside, 1, 1,
         true},
        {"one-click, not swallowing, drag of 21",
         [](WSprite& s, eng::Node&) {
             // The press fires at once, before any drag can be known. The 21 point drag then
             // suppresses the release, so the total stays at 1.
             s.enableOneClick(true);
             s.enableSwallow(false);
         },
         {390.f, 240.f},
         {411.f, 240.f},
         1,
         1,
         false},
        {"one-click pressed outside", [](WSprite& s, eng::Node&) { s.enableOneClick(true); }, kOutside, kCentre, 0, 0,
         false},
        {"hit rectangle: outside it and its touch area",
         [](WSprite& s, eng::Node&) { s.setRect(eng::Rect(-10.f, -10.f, 20.f, 20.f)); },
         {429.f, 240.f},
         {429.f, 240.f},
         0,
         0,
         false},
        {"hit rectangle: outside it, in its touch area",
         [](WSprite& s, eng::Node&) { s.setRect(eng::Rect(-10.f, -10.f, 20.f, 20.f)); },
         {415.f, 240.f},
         {428.f, 240.f},
         0,
         1,
         true},
        {"touch area: 28 above a 50 tall picture", kNothing, {400.f, 268.f}, {400.f, 268.f}, 0, 1, true},
        {"touch area: 29 above is outside", kNothing, {400.f, 269.f}, {400.f, 269.f}, 0, 0, false},
        {"no tap callback: no touch area",
         [](WSprite& s, eng::Node&) { s.setOnTouchFunc(nullptr); },
         {400.f, 268.f},
         {400.f, 268.f},
         0,
         0,
         false},
        {"touch area switched off",
         [](WSprite& s, eng::Node&) { s.enableTouchArea(false); },
         {400.f, 268.f},
         {400.f, 268.f},
         0,
         0,
         false},
        {"hit rectangle: inside it",
         [](WSprite& s, eng::Node&) { s.setRect(eng::Rect(-10.f, -10.f, 20.f, 20.f)); },
         {405.f, 245.f},
         {405.f, 245.f},
         0,
         1,
         true},
        {"rotated 90: tall now",
         [](WSprite& s, eng::Node&) { s.setRotation(90.f); },
         {400.f, 285.f},
         {400.f, 285.f},
         0,
         1,
         true},
        {"rotated 90: no longer wide",
         [](WSprite& s, eng::Node&) { s.setRotation(90.f); },
         {440.f, 240.f},
         {440.f, 240.f},
         0,
         0,
         false},
        {"scaled parent", [](WSprite&, eng::Node& p) { p.setScale(0.5f); }, {210.f, 120.f}, {210.f, 120.f}, 0, 1, true},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture object, so counts left by the previous row would spoil this
        // one.
        fired = 0;
        caught = 0;
        eng::Node* parent = eng::Node::create();
        scene->addChild(parent);
        WSprite* sprite = addSprite(parent);
        addCatcher();
        // Runs on a sprite that is already in the scene and registered, so the rows also show that
        // these settings take effect on a live listener.
        c.setup(*sprite, *parent);
        down(c.press);
        // Checked between press and release, since the total after release alone could not show
        // which of the two fired.
        EXPECT_EQ(fired, c.firedAfterPress);
        up(c.release);
        EXPECT_EQ(fired, c.firedAfterRelease);
        // The catcher counts touch beginnings, so this tells who got the press, whatever happened
        // on release.
        EXPECT_EQ(caught == 0, c.claimed);
        scene->removeChild(parent);
        // The catcher was added with a fixed priority and no node, so removing the parent does not
        // take it away. Without this line the catchers would pile up from row to row.
        eng::Director::instance().getEventDispatcher().removeAllEventListeners();
    }
}

// Both sprites have the same place and z order; the one added later lies on top and is offered the
// touch first.
TEST_F(WSpriteTest, TopSpriteClaimsFirstAndSwallows) {
    WSprite* below = addSprite();
    int firedTop = 0;
    WSprite* top = WSprite::create();
    top->setContentSize(eng::Size(100.f, 50.f));
    top->setPosition(400.f, 240.f);
    scene->addChild(top);
    top->registerTouch();
    top->setOnTouchFunc([&] { ++firedTop; });
    tap(kCentre);
    EXPECT_EQ(firedTop, 1);
    EXPECT_EQ(fired, 0);
    // Not swallowing: the touch goes on to the sprite below as well.
    top->enableSwallow(false);
    tap(kCentre);
    EXPECT_EQ(firedTop, 2);
    EXPECT_EQ(fired, 1);
    (void)below;
}

// A cancel over the sprite fires the callback just as lifting the finger would, so tap callbacks
// must expect to run on cancelled touches too.
TEST_F(WSpriteTest, CancelledTouchCountsAsRelease) {
    addSprite();
    down(kCentre);
    cancel(kCentre);
    EXPECT_EQ(fired, 1);
}

TEST_F(WSpriteTest, ListenerWiring) {
    eng::EventDispatcher& dispatcher = eng::Director::instance().getEventDispatcher();
    WSprite* sprite = WSprite::create();
    sprite->setContentSize(eng::Size(100.f, 50.f));
    sprite->setPosition(400.f, 240.f);
    scene->addChild(sprite);
    // Before registerTouch there is no listener whose swallowing could change.
    sprite->enableSwallow(false);
    EXPECT_FALSE(sprite->isRegisteredTouch());
    // Taken after the sprite joins the scene, so later differences come from registration alone.
    const std::size_t before = dispatcher.listenerCount();
    sprite->registerTouch();
    // The repeated call is deliberate: a second registration must not add a second listener, or
    // one tap would be handled twice.
    sprite->registerTouch();
    EXPECT_EQ(dispatcher.listenerCount(), before + 1);
    ASSERT_NE(sprite->getTouchListener(), nullptr);
    // Also shows that the enableSwallow(false) made before registration left no trace: a new
    // listener starts out swallowing.
    EXPECT_TRUE(sprite->getTouchListener()->isSwallowTouches());
    // Switching modes replaces the single-touch listener instead of adding to it, so the total
    // stays at one above `before`.
    sprite->registerMultiTouch();
    EXPECT_EQ(dispatcher.listenerCount(), before + 1);
    EXPECT_EQ(sprite->getTouchListener(), nullptr);
    EXPECT_NE(sprite->getMultiTouchListener(), nullptr);
    // The all-at-once listener forwards the first touch.
    sprite->setOnTouchFunc([this] { ++fired; });
    tap(kCentre);
    EXPECT_EQ(fired, 1);
    sprite->unregisterTouch();
    EXPECT_FALSE(sprite->isRegisteredTouch());
    EXPECT_EQ(dispatcher.listenerCount(), before);
    tap(kCentre);
    EXPECT_EQ(fired, 1);
    // The callback survives as a copy.
    std::function<void()> copy = sprite->getFunction();
    ASSERT_TRUE(copy);
    copy();
    EXPECT_EQ(fired, 2);
}

// The callback removes the sprite that is running it, so the touch code must cope with its sprite
// leaving the scene in mid-call. The test does not use `sprite` after the first tap, as the
// removal may have freed it; the second tap shows that the listener went too.
TEST_F(WSpriteTest, TapMayRemoveTheSprite) {
    WSprite* sprite = addSprite();
    sprite->setOnTouchFunc([this, sprite] {
        ++fired;
        sprite->removeFromParentAndCleanup(true);
    });
    tap(kCentre);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap(kCentre);
    EXPECT_EQ(fired, 1);
}

TEST_F(WSpriteTest, SetFrameRemembersTheNameFirst) {
    LogCapture log;
    WSprite* sprite = WSprite::create("button-a.png");
    scene->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(60.f, 30.f));
    EXPECT_EQ(sprite->getimageNameNow(), "button-a.png");

    // The current name again is a no-op even if the picture changed behind its back.
    sprite->setSpriteFrame(eng::SpriteFrameCache::instance().getSpriteFrameByName("button-b.png"));
    // False here means that nothing was changed, not that the frame is missing. The size stays at
    // button-b's 80 x 40 because the stored name, not the picture shown, decides.
    EXPECT_FALSE(sprite->setFrame("button-a.png", true));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(80.f, 40.f));
    EXPECT_FALSE(sprite->setFrame("", true));

    // A missing picture keeps the old one but takes the new name, and is reported once.
    EXPECT_FALSE(sprite->setFrame("no-such-frame-1.png", true));
    EXPECT_EQ(sprite->getimageNameNow(), "no-such-frame-1.png");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(80.f, 40.f));
    EXPECT_FALSE(sprite->setFrame("button-a.png", false));  // not an image file
    EXPECT_EQ(log.count("Error 'checkTextureCache': no-such-frame-1.png"), 1);

    // The failed file lookup took the name, so the frame of that name is not shown now...
    EXPECT_FALSE(sprite->setFrame("button-a.png", true));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(80.f, 40.f));
    // ...until clearTexture forgets the name.
    sprite->clearTexture();
    EXPECT_EQ(sprite->getimageNameNow(), "");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(0.f, 0.f));
    EXPECT_EQ(sprite->getWTexture2D(), nullptr);
    EXPECT_TRUE(sprite->setFrame("button-a.png", true));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(60.f, 30.f));
    EXPECT_NE(sprite->getWTexture2D(), nullptr);

    // An image file shows whole.
    EXPECT_TRUE(sprite->setFrame("loose.png", false));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(20.f, 10.f));
}

// A missing frame does not make create() fail: callers get a usable sprite of zero size that
// already holds the requested name, so a null check will not reveal the missing picture.
TEST_F(WSpriteTest, CreateWithMissingFrameGivesAnEmptySprite) {
    WSprite* sprite = WSprite::create("no-such-frame-2.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(0.f, 0.f));
    EXPECT_EQ(sprite->getimageNameNow(), "no-such-frame-2.png");
}

TEST_F(WSpriteTest, EdgesAndRect) {
    WSprite* sprite = WSprite::create();
    sprite->setContentSize(eng::Size(100.f, 40.f));
    sprite->setAnchorPoint(eng::Vec2(0.25f, 0.5f));
    sprite->setPosition(200.f, 100.f);
    sprite->setScale(3.f);  // not applied to the edges
    // The left edge is x minus anchor times width, 200 - 0.25 * 100 = 175, and the right edge lies
    // the full width further, at 275. Vertically, 100 - 0.5 * 40 = 80, and 120 at the top.
    EXPECT_FLOAT_EQ(sprite->getPositionX1(), 175.f);
    EXPECT_FLOAT_EQ(sprite->getPositionX2(), 275.f);
    EXPECT_FLOAT_EQ(sprite->getPositionY1(), 80.f);
    EXPECT_FLOAT_EQ(sprite->getPositionY2(), 120.f);
    // The default rectangle is measured from the anchor point, hence the negative origin;
    // setRect() then replaces it outright.
    EXPECT_EQ(sprite->getRect(), eng::Rect(-25.f, -20.f, 100.f, 40.f));
    sprite->setRect(eng::Rect(1.f, 2.f, 3.f, 4.f));
    EXPECT_EQ(sprite->getRect(), eng::Rect(1.f, 2.f, 3.f, 4.f));
}

TEST_F(WSpriteTest, AutomaticRotateTurnsOnlyThroughTheToolkitSetter) {
    WSprite* sprite = WSprite::create();
    scene->addChild(sprite);
    // Placed before automatic rotation is switched on, so the next move has a known start.
    sprite->setPosition(eng::Vec2(0.f, 0.f));
    sprite->setAutomaticRotate(true);
    sprite->setPosition(eng::Vec2(10.f, 10.f));
    // The bearing runs clockwise from straight up: a move of (10, 10) gives 45, and the later move
    // of (-10, 0) gives -90.
    EXPECT_NEAR(sprite->getRotation(), 45.f, 1e-4f);
    sprite->setPosition(eng::Vec2(0.f, 10.f));
    EXPECT_NEAR(sprite->getRotation(), -90.f, 1e-4f);
    // A move of zero length turns to the bearing of equal points.
    sprite->setPosition(eng::Vec2(0.f, 10.f));
    EXPECT_FLOAT_EQ(sprite->getRotation(), WSupport::getDirectionByRotate(eng::Vec2(0.f, 10.f), eng::Vec2(0.f, 10.f)));
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.f);
    // Code that holds a plain node moves it without turning it.
    static_cast<eng::Node*>(sprite)->setPosition(eng::Vec2(50.f, 10.f));
    // The same move through the toolkit setter would be a bearing of 90. It stays 0 because a call
    // through a node pointer reaches the plain setter.
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.f);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(50.f, 10.f));
}

TEST_F(WSpriteTest, VisibleInSceneFollowsEveryAncestor) {
    eng::Node* outer = eng::Node::create();
    eng::Node* inner = eng::Node::create();
    scene->addChild(outer);
    outer->addChild(inner);
    WSprite* sprite = WSprite::create();
    inner->addChild(sprite);
    EXPECT_TRUE(sprite->isVisibleInScene());
    outer->setVisible(false);
    EXPECT_FALSE(sprite->isVisibleInScene());
    // Shown again first, so that the hidden scene is the one remaining cause of the false result
    // below.
    outer->setVisible(true);
    scene->setVisible(false);
    EXPECT_FALSE(sprite->isVisibleInScene());
}

}  // namespace
