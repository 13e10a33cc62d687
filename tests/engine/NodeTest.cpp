// Nodes: transforms through ancestors, z-order, life cycle, release-pool
// lifetimes and the drawing walk.
#include <cmath>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Renderer.h"

using namespace eng;
using core_test::CoreTest;
using core_test::Probe;

namespace {

// The tolerance of 1e-3 absorbs the float error of the trigonometry. The label tells which case
// failed when the call sits in a loop.
void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// --- transforms ----------------------------------------------------------------

TEST(NodeTransform, RotationIsClockwiseAsACompassBearing) {
    // The angles include a negative one and the quarter turns, where an error in sign or axis
    // shows plainly: 90 must give (1, 0), 180 (0, -1) and -45 about (-0.707, 0.707).
    for (float theta : {0.f, 30.f, 90.f, 180.f, 270.f, -45.f}) {
        RefPtr<Node> n(Node::create());
        n->setPosition(100, 100);
        n->setRotation(theta);
        // Subtracting the converted origin cancels the position (100, 100) and leaves just the
        // direction of the node's own y axis, with length 1 because nothing scales it.
        const Vec2 up = n->convertToWorldSpace({0, 1}) - n->convertToWorldSpace({0, 0});
        expectNear(up, {std::sin(degToRad(theta)), std::cos(degToRad(theta))}, "bearing " + std::to_string(theta));
    }
}

// The chain mixes a moved root, a turned and scaled parent and a child with its own anchor and an
// uneven scale, so applying the steps in a wrong order changes the results.
TEST(NodeTransform, ConversionsHonourEveryAncestor) {
    RefPtr<Node> root(Node::create());
    root->setPosition(5, 7);
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    root->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({20, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setScaleX(0.5f);
    parent->addChild(child);

    // child's anchor sits at (10, 0) in the parent: scaled to (20, 0), turned
    // clockwise to (0, -20), moved by (100, 100) and then by the root's (5, 7).
    struct Case {
        const char* what;
        Vec2 got, want;
    };
    // The corner case, traced: (0, 0) lies (-10, -10) from the anchor, the child's x scale makes
    // that (-5, -10), its position gives (5, -10), the parent's scale (10, -20), the clockwise
    // turn (-20, -10), and adding (105, 107) gives (85, 97). The AR forms measure from the anchor
    // at (10, 10) instead of from the corner.
    const Case cases[] = {
        {"anchor to world (AR)", child->convertToWorldSpaceAR({0, 0}), {105, 87}},
        {"anchor to world", child->convertToWorldSpace({10, 10}), {105, 87}},
        {"corner to world", child->convertToWorldSpace({0, 0}), {85, 97}},
        {"world to node", child->convertToNodeSpace({105, 87}), {10, 10}},
        {"world to node (AR)", child->convertToNodeSpaceAR({105, 87}), {0, 0}},
        // (20, 10) in the child: 10 right of the anchor, halved to 5, doubled to 10, turned to -y
        {"x axis", child->convertToWorldSpace({20, 10}), {105, 77}},
    };
    for (const Case& c : cases) expectNear(c.got, c.want, c.what);

    // Going to world and back must return the same point, also for points outside the 20 by 20
    // content box, since a conversion does not clip.
    for (Vec2 p : {Vec2{0, 0}, Vec2{3, -4}, Vec2{123.5f, 77.25f}}) {
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p, "round trip");
    }
}

// With its anchor in the middle, the node's lower left corner is at (180, 80). The touch at (210,
// 95) is thus (30, 15) from the corner and (10, -5) from the anchor.
TEST(NodeTransform, TouchConversionUsesTheTouchLocation) {
    RefPtr<Node> n(Node::create());
    n->setContentSize({40, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    RefPtr<Touch> t(makePooledPlain<Touch>(1, Vec2{210, 95}));
    expectNear(n->convertTouchToNodeSpace(t.get()), {30, 15}, "touch");
    expectNear(n->convertTouchToNodeSpaceAR(t.get()), {10, -5}, "touch AR");
}

TEST(NodeTransform, ThreeDTurnNarrowsAndBoundingBoxCoversTheTurnedBox) {
    RefPtr<Node> n(Node::create());
    n->setContentSize({100, 10});
    // A turn of 60 degrees about the y axis shortens the width by cos 60, so 100 becomes 50, while
    // the height along that axis stays 10.
    n->setRotation3D(0, 60, 0);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50.f, 1e-3);
    EXPECT_NEAR(box.size.height, 10.f, 1e-3);

    // The 3D turn is cleared first, or it would still narrow the box measured below.
    n->setRotation3D(0, 0, 0);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(50, 50);
    // The 100 by 10 box turns about its centre at (50, 50) and so covers x from 45 to 55 and y
    // from 0 to 100.
    n->setRotation(90);
    box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 45.f, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 100.f, 1e-3);
    EXPECT_NEAR(box.size.width, 10.f, 1e-3);
    EXPECT_NEAR(box.size.height, 100.f, 1e-3);
}

TEST(NodeTransform, ZeroScaleNodeCannotBeHit) {
    RefPtr<Node> n(Node::create());
    n->setContentSize({50, 50});
    n->setScale(0);
    const Vec2 local = n->convertToNodeSpace({0, 0});
    EXPECT_FALSE(Rect(0, 0, 50, 50).containsPoint(local));
    // Checked apart from the hit test, because a NaN also fails ordinary range comparisons and
    // could pass the line above.
    EXPECT_TRUE(std::isfinite(local.x));
}

// --- tree ------------------------------------------------------------------------

class NodeTest : public CoreTest {};

// Reads the children in their stored order, which lets a test compare a whole ordering in one
// expectation.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> out;
    for (const auto& c : parent->getChildren()) out.push_back(c->getTag());
    return out;
}

TEST_F(NodeTest, ChildrenSortByZThenByOrderOfAdding) {
    Node* parent = addNode();
    const int zs[] = {2, 0, 1, 0, -1, 2, 0};
    // The tag is the index of adding, so the lists below show arrival order directly: tag 4 has z
    // -1, tags 1, 3 and 6 have z 0, tag 2 has z 1, tags 0 and 5 have z 2.
    for (int i = 0; i < 7; ++i) parent->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{4, 1, 3, 6, 2, 0, 5}));
    // Tag 1 was added after tag 0 and before tag 5, so it lands between them and not at the end of
    // the group. A change of z keeps the original arrival number.
    parent->getChildByTag(1)->setLocalZOrder(2);  // takes its place in the z 2 group by its arrival
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{4, 3, 6, 2, 0, 1, 5}));
    parent->getChildByTag(5)->setLocalZOrder(-5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 3, 6, 2, 0, 1}));
    parent->getChildByTag(2)->setLocalZOrder(1);  // unchanged z: nothing moves
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 3, 6, 2, 0, 1}));
    // Re-adding counts as a new arrival.
    RefPtr<Node> three(parent->getChildByTag(3));
    parent->removeChild(three, false);
    // With a fresh arrival number, tag 3 now follows tag 6 within the z 0 group, where it stood
    // before it until now.
    parent->addChild(three, 0, 3);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{5, 4, 6, 3, 2, 0, 1}));
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = addNode();
    Node* b = addNode();
    Node* child = Node::create();
    a->addChild(child);
    testing_support::LogCapture capture;
    // In a debug build the statement runs in a child process that must die with this message. With
    // NDEBUG it runs in this process, so the call must also leave both parents as they were, which
    // the next two checks verify.
    EXPECT_DEBUG_DEATH(b->addChild(child), "already has a parent");
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // a is the parent of child, so putting it below child would close a loop that a walk over the
    // tree could never leave.
    EXPECT_DEBUG_DEATH(child->addChild(a), "cycle");
    EXPECT_EQ(a->getParent(), scene);
}

// Writes each life-cycle call to a shared log. The overrides call the base first and log
// afterwards, so whatever the base does for the children appears ahead of the node's own line.
class LifeProbe : public Node {
public:
    // Sets the log before handing out the node, because the overrides write through the pointer
    // without a null check. The log is not owned and must outlive the last call.
    static LifeProbe* create(std::vector<std::string>* log, std::string name) {
        auto* p = makePooled<LifeProbe>();
        p->log = log;
        p->name = std::move(name);
        return p;
    }
    void onEnter() override {
        Node::onEnter();
        log->push_back(name + " enter");
    }
    void onExit() override {
        Node::onExit();
        log->push_back(name + " exit");
    }
    void cleanup() override {
        Node::cleanup();
        log->push_back(name + " cleanup");
    }
    std::vector<std::string>* log = nullptr;
    std::string name;
};

TEST_F(NodeTest, EnterExitAndCleanupReachTheWholeSubtree) {
    std::vector<std::string> life;
    LifeProbe* p = LifeProbe::create(&life, "p");
    // The parent is not running yet, so this logs nothing: the log checked after the parent joins
    // the scene holds just the two enter lines.
    p->addChild(LifeProbe::create(&life, "c"));
    EXPECT_FALSE(p->isRunning());
    scene->addChild(p);
    EXPECT_TRUE(p->isRunning());
    EXPECT_TRUE(p->getChildren()[0]->isRunning());
    EXPECT_EQ(life, (std::vector<std::string>{"c enter", "p enter"}));
    life.clear();
    // Holds the node across both removals, so that it can be added again and its log order checked
    // to the end.
    RefPtr<Node> keep(p);
    // Without clean-up there are exit lines but no cleanup lines.
    scene->removeChild(p, false);
    EXPECT_EQ(life, (std::vector<std::string>{"c exit", "p exit"}));
    life.clear();
    scene->addChild(p);
    scene->removeChild(p, true);
    // The whole subtree leaves before clean-up begins, and in each phase the child's line comes
    // before the parent's.
    EXPECT_EQ(life, (std::vector<std::string>{"c enter", "p enter", "c exit", "p exit", "c cleanup", "p cleanup"}));
}

// Timer, action and listener all belong to the child while the parent is what gets removed, so
// clean-up has to descend to reach them.
TEST_F(NodeTest, CleanupStopsActionsTimersAndListenersForGood) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    RefPtr<Node> keep(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "t");
    child->runAction(MoveBy::create(1.f, {60, 0}));
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, child);
    // Two frames give two ticks and move the child by 2, as 60 units in one second is one unit per
    // frame.
    frames(2);
    scene->removeChild(parent, true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));
    EXPECT_EQ(Director::instance().getEventDispatcher().listenerCount(), 0u);
    // Entering the scene again must not revive anything: the tick count and the position stay at 2
    // after two more frames.
    scene->addChild(parent);
    frames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(child->getPositionX(), 2.f, 1e-3);
}

// Moves one unit per frame: 10 after ten frames, still 10 after ten frames outside the tree, then
// 20. The action is held, not restarted and not advanced by the missed time.
TEST_F(NodeTest, RemovalWithoutCleanupResumesWhereItStopped) {
    Node* n = addNode();
    RefPtr<Node> keep(n);
    n->runAction(MoveBy::create(1.f, {60, 0}));
    frames(10);
    n->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3);
    scene->addChild(n);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 20.f, 1e-3);
}

TEST_F(NodeTest, ChildrenByTagAndRemovalHelpers) {
    Node* p = addNode();
    p->addChild(Node::create(), 0, 10);
    p->addChild(Node::create(), 0, 11);
    p->addChild(Node::create(), 0, 12);
    // The count includes the node itself: one parent and three children.
    EXPECT_EQ(p->countNodes(), 4u);
    p->removeChildByTag(11);
    EXPECT_EQ(p->getChildByTag(11), nullptr);
    EXPECT_EQ(tagsOf(p), (std::vector<int>{10, 12}));
    p->removeChildByTag(99);  // absent: nothing
    Node* c = p->getChildByTag(10);
    // Keeps the child valid for the checks after its parent has let go of it.
    RefPtr<Node> keep(c);
    p->removeAllChildren();
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_FALSE(c->isRunning());
}

TEST_F(NodeTest, UserObjectIsRetained) {
    Node* n = addNode();
    bool destroyed = false;
    n->setUserObject(Probe::create(&destroyed));
    // The frames drain the pool's reference, so from here the node's own reference is what keeps
    // the object alive.
    frames(2);
    EXPECT_FALSE(destroyed);
    n->setUserObject(nullptr);
    // Replacing the object by null drops the last reference, so it dies at once and not at the end
    // of a frame.
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, DisplayedOpacityCascadesOnlyThroughCascadingAncestors) {
    Node* a = addNode();
    a->setOpacity(128);
    Node* b = Node::create();
    b->setOpacity(128);
    a->addChild(b);
    Node* c = Node::create();
    c->setOpacity(255);
    b->addChild(c);
    // b does not cascade yet, so c shows its own 255 whatever its ancestors have.
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    b->setCascadeOpacityEnabled(true);
    // Now b passes on its 128, but not a's, because a does not cascade: 255 * 128 / 255 = 128.
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    a->setCascadeOpacityEnabled(true);
    // With both cascading, 128 * 128 / 255 = 64.25, cut to 64. No frame runs in between, so the
    // change is visible immediately.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
}

// --- release pool ------------------------------------------------------------------

TEST_F(NodeTest, UnaddedNodeDiesAtTheEndOfTheFrameAddedOneLives) {
    bool looseGone = false, keptGone = false;
    Probe::create(&looseGone);
    scene->addChild(Probe::create(&keptGone));
    EXPECT_FALSE(looseGone) << "alive until the frame ends";
    frame();
    EXPECT_TRUE(looseGone);
    EXPECT_FALSE(keptGone);
    frames(3);
    EXPECT_FALSE(keptGone);
    scene->removeAllChildren();
    EXPECT_TRUE(keptGone);
}

TEST_F(NodeTest, RefCountsFollowTheOwners) {
    Node* n = Node::create();
    EXPECT_EQ(n->getReferenceCount(), 1u);  // the pool's
    scene->addChild(n);
    EXPECT_EQ(n->getReferenceCount(), 2u);
    // The running action adds a reference to its node. One second is far longer than the single
    // frame below, so the action is still there when the pool lets go and the count falls from 3
    // to 2.
    n->runAction(DelayTime::create(1.f));
    EXPECT_EQ(n->getReferenceCount(), 3u);
    frame();
    EXPECT_EQ(n->getReferenceCount(), 2u);
    n->stopAllActions();
    EXPECT_EQ(n->getReferenceCount(), 1u);
}

TEST_F(NodeTest, ObjectsPooledWhileDrainingWaitForTheNextDrain) {
    // Its destructor puts a new object into the pool while the pool is being emptied, so the drain
    // must cope with its list growing underneath it.
    struct Spawner : Ref {
        bool* childGone = nullptr;
        ~Spawner() override { Probe::create(childGone); }
    };
    bool childGone = false;
    auto* s = makePooledPlain<Spawner>();
    s->childGone = &childGone;
    frame();
    EXPECT_FALSE(childGone);
    // The one entry is the probe made by the destructor. It was not released in the drain that
    // created it.
    EXPECT_EQ(ReleasePool::current().size(), 1u);
    frame();
    EXPECT_TRUE(childGone);
}

// --- drawing ------------------------------------------------------------------------

class RecordingRenderer : public Renderer {
public:
    void beginFrame(int w, int h, const Size& design) override { frames.push_back({w, h, design}); }
    // Copies the four corners, so the record does not depend on the caller's array, and reduces
    // the texture to whether there was one.
    void drawQuad(Texture2D* texture, const QuadVertex corners[4], BlendMode) override {
        Quad q;
        q.textured = texture != nullptr;
        for (int i = 0; i < 4; ++i) q.v[i] = corners[i];
        quads.push_back(q);
    }
    // The stencil calls leave no trace, so a recording says nothing about clipping.
    void beginStencilWrite(float) override {}
    void beginStencilTest(bool) override {}
    void endStencil() override {}
    void endFrame() override { ++ended; }
    // Nothing is rasterised here, so there are no pixels to hand out and the call reports failure.
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

    struct FrameInfo {
        int w, h;
        Size design;
    };
    struct Quad {
        bool textured;
        QuadVertex v[4];
    };
    std::vector<FrameInfo> frames;
    std::vector<Quad> quads;
    int ended = 0;
};

// Logs "name:opacity" on each draw, so one list shows both the order of the walk and the opacity
// that arrived.
class DrawProbe : public Node {
public:
    static DrawProbe* create(std::vector<std::string>* log, std::string name) {
        auto* p = makePooled<DrawProbe>();
        p->log = log;
        p->name = std::move(name);
        return p;
    }
    void draw(Renderer&, const Affine&, uint8_t opacity) override {
        log->push_back(name + ":" + std::to_string(opacity));
        // The hook is optional, and calling an empty std::function would throw. It runs after the
        // log entry, so a hook that removes nodes cannot lose the node's own line.
        if (onDraw) onDraw();
    }
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> onDraw;
};

TEST_F(NodeTest, VisitDrawsNegativeZChildrenThenSelfThenTheRest) {
    RecordingRenderer r;
    std::vector<std::string> drawn;
    DrawProbe* p = DrawProbe::create(&drawn, "p");
    p->setOpacity(128);
    p->setCascadeOpacityEnabled(true);
    scene->addChild(p);
    p->addChild(DrawProbe::create(&drawn, "front"), 1);
    p->addChild(DrawProbe::create(&drawn, "back"), -1);
    DrawProbe* hidden = DrawProbe::create(&drawn, "hidden");
    hidden->setVisible(false);
    // This child is visible itself, yet it must not appear in the log, because an invisible node
    // hides its whole subtree.
    hidden->addChild(DrawProbe::create(&drawn, "under-hidden"));
    p->addChild(hidden, 0);
    DrawProbe* mid = DrawProbe::create(&drawn, "mid");
    mid->setOpacity(128);
    p->addChild(mid, 0);
    // The children were added as front, back, hidden, mid, but z decides. The cascade turns 255
    // into 128 and mid's 128 into 128 * 128 / 255 = 64.
    scene->visit(r, Affine::identity(), 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"back:128", "p:128", "mid:64", "front:128"}));

    drawn.clear();
    // Without the cascade the parent's 128 applies to itself alone, and each child is drawn with
    // its own opacity.
    p->setCascadeOpacityEnabled(false);
    scene->visit(r, Affine::identity(), 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"back:255", "p:128", "mid:128", "front:255"}));
}

TEST_F(NodeTest, RemovingNodesWhileDrawingIsSafe) {
    RecordingRenderer r;
    std::vector<std::string> drawn;
    DrawProbe* a = DrawProbe::create(&drawn, "a");
    DrawProbe* b = DrawProbe::create(&drawn, "b");
    scene->addChild(a);
    scene->addChild(b);
    frame();  // only the scene keeps them now
    // The scene holds the last references, so without a hold by the walk both nodes would be
    // destroyed here, one of them while its own hook is still running.
    a->onDraw = [&] {
        b->removeFromParent();
        a->removeFromParent();
    };
    scene->visit(r, Affine::identity(), 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"a:255", "b:255"})) << "this walk still sees its snapshot";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, LayerColorDrawsOnePremultipliedUntexturedQuad) {
    RecordingRenderer r;
    Director::instance().setRenderer(&r);
    Node* holder = addNode();
    holder->setPosition(10, 20);
    holder->setOpacity(128);
    holder->setCascadeOpacityEnabled(true);
    LayerColor* layer = LayerColor::create(Color4B{200, 100, 50, 255}, 100, 50);
    holder->addChild(layer);
    frame();
    // The renderer is a local variable, so the director must forget it before this function
    // returns. This stands ahead of the ASSERT lines because those return early on failure.
    Director::instance().setRenderer(nullptr);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].w, 800);
    EXPECT_EQ(r.frames[0].design, Size(800, 480));
    EXPECT_EQ(r.ended, 1);
    ASSERT_EQ(r.quads.size(), 1u);
    const auto& q = r.quads[0];
    EXPECT_FALSE(q.textured);
    // The corners run counter-clockwise from the lower left: the holder's (10, 20) plus the
    // layer's size of 100 by 50.
    const Vec2 want[4] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (int i = 0; i < 4; ++i) {
        expectNear({q.v[i].x, q.v[i].y}, want[i], "corner " + std::to_string(i));
        // The holder's opacity gives alpha 255 * 128 / 255 = 128. The colours are multiplied by it
        // too: 200, 100 and 50 become 100, 50 and 25 after dropping the fraction.
        EXPECT_EQ(q.v[i].a, 128);
        EXPECT_EQ(q.v[i].r, 100);
        EXPECT_EQ(q.v[i].g, 50);
        EXPECT_EQ(q.v[i].b, 25);
    }
    // Without a given size the layer takes the design size.
    EXPECT_EQ(LayerColor::create(Color4B{})->getContentSize(), Size(800, 480));
    EXPECT_EQ(scene->getContentSize(), Size(800, 480));
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0, 0));
}

}  // namespace
