// Touch, key and acceleration dispatch: priority by drawing order, swallowing,
// claimed touches, and listeners that change while an event is delivered.
#include "CoreFixture.h"
#include "engine/Check.h"
#include "engine/Events.h"

using namespace eng;
using core_test::CoreTest;

namespace {

// Gives the tests listeners that write to one shared log in the order they are called, so a test
// can compare the whole sequence of a dispatch. Events go straight to the dispatcher through the
// Director, and the log can be read right after the call, without running a frame.
class EventsTest : public CoreTest {
protected:
    EventDispatcher& dispatcher() { return Director::instance().getEventDispatcher(); }

    // A single-touch listener on `node` that logs "<name> <phase>" and claims
    // (began returns `claims`).
    TouchListener* listen(Node* node, const std::string& name, bool claims, bool swallow = false) {
        TouchListener* l = TouchListener::create();
        // Swallowing is set apart from claiming, because it has an effect only together with a
        // claim.
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value, as the listener lives on after this
        // function returns. The log is reached through the fixture.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Began and ended at the same point, with no frame between them. As the touch is over
    // afterwards, the same id can be used for the next tap.
    void tap(int id = 1, Vec2 at = {10, 10}) {
        Director::instance().touchBegan(id, at);
        Director::instance().touchEnded(id, at);
    }

    std::vector<std::string> log;
};

// No listener claims the touch, so each one is asked and the log shows the full order, the reverse
// of the drawing order. Node d has the same z as a but was added later, so it is drawn over a and
// a1 and asked before them. Node c, at -1, is drawn under its parent scene and asked after it.
TEST_F(EventsTest, TopmostDrawnNodeIsAskedFirst) {
    // Drawing order: c(-1) scene a a1 d b ; fixed -1 before, +1 after.
    Node* a = addNode(0);
    Node* b = addNode(1);
    Node* c = addNode(-1);
    Node* a1 = Node::create();
    a->addChild(a1);
    Node* d = addNode(0);
    d->setVisible(false);  // visibility is the listener's business
    for (auto [node, name] : std::vector<std::pair<Node*, std::string>>{
             {a, "a"}, {b, "b"}, {c, "c"}, {a1, "a1"}, {d, "d"}, {scene, "scene"}}) {
        listen(node, name, false);
    }
    TouchListener* first = TouchListener::create();
    first->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("fixed-1 began");
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(first, -1);
    TouchListener* last = TouchListener::create();
    last->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("fixed+1 began");
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(last, 1);

    Director::instance().touchBegan(1, {5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-1 began", "b began", "d began", "a1 began", "a began",
                                             "scene began", "c began", "fixed+1 began"}));
    log.clear();
    // Moves c from -1 to 2, over b at 1. Entry 0 of the log is still the listener with fixed
    // priority -1, so entry 1 is the topmost node.
    c->setLocalZOrder(2);
    // A new id, because touch 1 has not ended.
    Director::instance().touchBegan(2, {5, 5});
    EXPECT_EQ(log[1], "c began") << "re-ordering changes who is on top";
}

TEST_F(EventsTest, SwallowingClaimStopsTheTouchClaimWithoutSwallowDoesNot) {
    struct Case {
        bool topClaims, topSwallows;
        bool lowerAsked;
    };
    // The lower node is left out in one case, when the top listener both claims and swallows. The
    // third case shows that swallowing without a claim holds nothing back.
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        // Each case needs an engine without the listeners of the case before. The reset also ends
        // the running scene, so `scene` must point to a new one before addNode uses it.
        testing_support::resetEngine();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        log.clear();
        Node* lower = addNode(0);
        Node* top = addNode(1);
        listen(lower, "lower", true);
        listen(top, "top", c.topClaims, c.topSwallows);
        tap();
        const bool asked = std::find(log.begin(), log.end(), "lower began") != log.end();
        EXPECT_EQ(asked, c.lowerAsked) << "claims " << c.topClaims << " swallows " << c.topSwallows;
    }
}

// The passer lies on top and is asked first, but it returns false and hears no more of this touch.
// The claimer does not swallow; its claim alone brings it the later phases.
TEST_F(EventsTest, OnlyClaimingListenersSeeMovedAndEnded) {
    Node* lower = addNode(0);
    Node* top = addNode(1);
    listen(lower, "claimer", true);
    listen(top, "passer", false);
    Director::instance().touchBegan(1, {1, 1});
    Director::instance().touchMoved(1, {2, 2});
    Director::instance().touchEnded(1, {3, 3});
    Director::instance().touchMoved(1, {4, 4});  // after the end: nobody
    EXPECT_EQ(log, (std::vector<std::string>{"passer began", "claimer began", "claimer moved", "claimer ended"}));
}

TEST_F(EventsTest, TouchesAreTrackedByIdAndCarryTheirPath) {
    Node* n = addNode();
    std::vector<std::string> seen;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t, Event* e) {
        seen.push_back("began " + std::to_string(t->getId()));
        // The current target is the node the listener was registered on.
        EXPECT_EQ(e->getCurrentTarget(), n);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // The start stays at the point of began while the touch moves. The delta is the step from
        // the last point: for touch 2, from x = 1 to x = 4, it is 3.
        EXPECT_EQ(t->getStartLocation(), Vec2(1, 1));
        seen.push_back("moved " + std::to_string(t->getId()) + " d=" + std::to_string(int(t->getDelta().x)));
    };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back("ended " + std::to_string(t->getId())); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    Director::instance().touchBegan(1, {1, 1});
    Director::instance().touchBegan(2, {1, 1});
    Director::instance().touchMoved(2, {4, 1});
    // Touch 1 ends while touch 2 is still down, so the ended callback has to be given the right
    // one of the two.
    Director::instance().touchEnded(1, {1, 1});
    Director::instance().touchMoved(7, {9, 9});  // never began
    EXPECT_EQ(seen, (std::vector<std::string>{"began 1", "began 2", "moved 2 d=3", "ended 1"}));
}

TEST_F(EventsTest, RepeatedBeganCancelsTheStaleTouchFirst) {
    Node* n = addNode();
    listen(n, "n", true);
    Director::instance().touchBegan(1, {1, 1});
    // Id 1 is still down here. The claiming listener first gets a cancel for the old touch, so it
    // does not see two begans in a row without a close between them.
    Director::instance().touchBegan(1, {2, 2});
    Director::instance().touchEnded(1, {2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n cancelled", "n began", "n ended"}));
}

// Five listeners stay silent for different reasons: cleaned up, off the stage, paused, never
// added, and in a scene that is not running. The second half brings two of them back.
TEST_F(EventsTest, ListenersOfNodesOffTheStageOrPausedAreNotAsked) {
    Node* removedClean = addNode();
    Node* removedKept = addNode();
    Node* paused = addNode();
    // Leaving the parent gives up the parent's reference. This one keeps the node alive so that it
    // can be added again below.
    RefPtr<Node> keep(removedKept);
    Node* loose = Node::create();  // never added
    RefPtr<Node> keepLoose(loose);
    Scene* other = Scene::create();  // a scene that is not running
    RefPtr<Scene> keepOther(other);
    Node* inOther = Node::create();
    other->addChild(inOther);
    for (auto [node, name] : std::vector<std::pair<Node*, std::string>>{{removedClean, "clean"},
                                                                        {removedKept, "kept"},
                                                                        {paused, "paused"},
                                                                        {loose, "loose"},
                                                                        {inOther, "other"}}) {
        listen(node, name, false);
    }
    const std::size_t all = dispatcher().listenerCount();
    removedClean->removeFromParent();
    EXPECT_EQ(dispatcher().listenerCount(), all - 1) << "clean-up removes the listener";
    // Without clean-up the registration stays, and the listener is just not asked while its node
    // is off the stage.
    removedKept->removeFromParentAndCleanup(false);
    paused->pause();
    tap();
    EXPECT_TRUE(log.empty());

    // The old registration works again without a new call. The node is now the later child at the
    // same z, so it is drawn over `paused` and asked before it, although it was created first.
    scene->addChild(removedKept);
    paused->resume();
    tap(2);
    EXPECT_EQ(log, (std::vector<std::string>{"kept began", "paused began"}));
}

TEST_F(EventsTest, NodeThatDiesWithoutCleanupTakesItsListenersAlong) {
    {
        Node* n = addNode();
        listen(n, "n", false);
        // The scene lets go, but the pool of the current frame still holds the node, so its
        // listener is still counted just below. It goes when the next frame empties the pool and
        // the node dies.
        n->removeFromParentAndCleanup(false);
    }
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    frame();  // the release pool held the last reference
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    tap();
    EXPECT_TRUE(log.empty());
}

// The top listener changes the list in the middle of a dispatch. The middle one, still waiting for
// its turn, must not be called, and the new one must wait for the next event although its node is
// on top. The second touch then shows the list as it stands after the changes.
TEST_F(EventsTest, ListenersChangedDuringDispatchTakeEffectSafely) {
    Node* bottom = addNode(0);
    Node* middle = addNode(1);
    Node* top = addNode(2);
    TouchListener* middleL = listen(middle, "middle", false);
    listen(bottom, "bottom", false);
    TouchListener* topL = TouchListener::create();
    int topCalls = 0;
    topL->onTouchBegan = [&](Touch*, Event*) {
        // The changes are made on the first call only. A second call would just raise the count,
        // which the last check would catch.
        if (++topCalls == 1) {
            dispatcher().removeEventListener(middleL);  // removed: not called again
            listen(top, "added", false);                // added: from the next event on
            dispatcher().removeEventListener(topL);     // itself
        }
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(topL, top);
    Director::instance().touchBegan(1, {1, 1});
    EXPECT_EQ(log, std::vector<std::string>{"bottom began"});
    log.clear();
    Director::instance().touchBegan(2, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"added began", "bottom began"}));
    EXPECT_EQ(topCalls, 1);
}

TEST_F(EventsTest, RemovingTheTouchedNodeInsideItsCallbackIsSafe) {
    bool destroyed = false;
    core_test::Probe* n = core_test::Probe::create(&destroyed);
    scene->addChild(n, 1);
    Node* below = addNode(0);
    listen(below, "below", false);
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        // After the frame run below, the scene's reference is the last one, so this call destroys
        // n while its own callback is still running. Nothing after this line may use n.
        n->removeFromParent();
        // The touch is claimed by a listener whose node has just gone. The claim does not swallow,
        // so `below` is still asked, and the ended phase must not reach the removed listener.
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log.push_back("gone ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    frame();  // the creating frame's pool reference is gone; the scene holds the only one
    tap();
    EXPECT_TRUE(destroyed) << "freed when its parent let go, inside its own callback";
    EXPECT_EQ(log, std::vector<std::string>{"below began"});
}

// The listener on top sees each touch first and decides whether it gets as far as the floor. Touch
// 1 is claimed and swallowed there, so neither its began nor its ended may appear in `multi`.
TEST_F(EventsTest, AllAtOnceListenersGetOnlyUnswallowedTouches) {
    Node* top = addNode(1);
    Node* floor = addNode(0);
    std::vector<std::string> multi;
    MultiTouchListener* m = MultiTouchListener::create();
    m->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) {
        // The number here is how many touches came in the call, while the one in the ended line is
        // a touch id. "began 1" and "ended 2" thus both come from touch 2.
        multi.push_back("began " + std::to_string(ts.size()));
    };
    m->onTouchesEnded = [&](const std::vector<Touch*>& ts, Event*) {
        multi.push_back("ended " + std::to_string(ts[0]->getId()));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(m, floor);
    // Claims touch 1 (swallowing), lets touch 2 through.
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 1; };
    dispatcher().addEventListenerWithSceneGraphPriority(l, top);
    tap(1);
    tap(2);
    EXPECT_EQ(multi, (std::vector<std::string>{"began 1", "ended 2"}));
}

TEST_F(EventsTest, StopPropagationEndsTheDispatch) {
    Node* low = addNode(0);
    Node* high = addNode(1);
    listen(low, "low", true);
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*, Event* e) {
        // Ends the dispatch without a claim: the listener returns false, yet `low` is not asked.
        // As nobody claimed the touch, its ended phase goes to nobody as well.
        e->stopPropagation();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, high);
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, DisabledListenerIsSkipped) {
    Node* n = addNode();
    TouchListener* l = listen(n, "n", true);
    // A disabled listener keeps its registration, so enabling it again is enough to bring it back.
    l->setEnabled(false);
    tap();
    EXPECT_TRUE(log.empty());
    l->setEnabled(true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n ended"}));
}

// Key handlers return nothing, so a key cannot be claimed the way a touch can. Both listeners get
// it, the topmost node's first.
TEST_F(EventsTest, KeysAndAccelerationReachEveryListenerInOrder) {
    Node* low = addNode(0);
    Node* high = addNode(1);
    std::vector<std::string> keys;
    for (const auto& [node, label] : std::vector<std::pair<Node*, std::string>>{{low, "low"}, {high, "high"}}) {
        const std::string name = label;  // a plain variable: structured bindings cannot be captured everywhere yet
        KeyboardListener* k = KeyboardListener::create();
        k->onKeyReleased = [&keys, name](KeyCode code, Event*) {
            keys.push_back(name + (code == KeyCode::Back ? " back" : " other"));
        };
        k->onKeyPressed = [&keys, name](KeyCode, Event*) { keys.push_back(name + " pressed"); };
        dispatcher().addEventListenerWithSceneGraphPriority(k, node);
    }
    // Released comes without a pressed before it. Keys are passed on as they come and need no
    // pairing.
    Director::instance().keyReleased(KeyCode::Back);
    Director::instance().keyPressed(KeyCode::Escape);
    EXPECT_EQ(keys, (std::vector<std::string>{"high back", "low back", "high pressed", "low pressed"}));

    double got = 0;
    // The answer follows the registrations: false until an acceleration listener is added, true
    // right after.
    EXPECT_FALSE(dispatcher().isAccelerometerEnabled());
    dispatcher().addEventListenerWithSceneGraphPriority(
        AccelerationListener::create([&](Acceleration* a, Event*) { got = a->x; }), low);
    EXPECT_TRUE(dispatcher().isAccelerometerEnabled());
    // 0.5 has an exact binary form, so the result can be compared with ==.
    dispatcher().dispatchAcceleration(Acceleration{0.5, 0, 0, 0});
    EXPECT_EQ(got, 0.5);
}

TEST_F(EventsTest, BadRegistrationsAreRefusedWithALogLine) {
    testing_support::LogCapture capture;
    // Counts the failed checks that the three bad calls below set off on purpose. One log line and
    // one failure are expected for each.
    eng::ExpectCheckFailures misuse;
    Node* n = addNode();
    TouchListener* l = listen(n, "n", true);
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);  // twice
    TouchListener* zero = TouchListener::create();
    // Priority 0 is refused for a fixed listener. Negative ones come before the node listeners and
    // positive ones after them, so 0 would have no place of its own.
    dispatcher().addEventListenerWithFixedPriority(zero, 0);
    dispatcher().addEventListenerWithSceneGraphPriority(TouchListener::create(), nullptr);
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(misuse.count(), 3);
    tap();
    // One line for each phase shows that the refused second registration did not double the calls.
    EXPECT_EQ(log, (std::vector<std::string>{"n began", "n ended"}));
}

}  // namespace
