// Action timing and ordering, composition, and the action manager's safety
// when callbacks change the actions (or the nodes) being run.
#include <cmath>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

using namespace eng;
using core_test::CoreTest;
using core_test::Probe;

namespace {

// Adds callback helpers to the engine fixture. Both keep a reference to the caller's vector, so
// the vector must outlive any frame in which the action can still run.
class ActionTest : public CoreTest {
protected:
    // A callback action that records the frame it ran in.
    CallFunc* mark(std::vector<int>& into) {
        // The frame counter still holds the number of finished frames while callbacks run, hence +
        // 1: a callback in the very first frame records 1.
        return CallFunc::create([this, &into] { into.push_back(frameNo + 1); });
    }
    // The text is copied into the callback, so a temporary may be passed.
    CallFunc* note(std::vector<std::string>& into, std::string what) {
        return CallFunc::create([&into, what] { into.push_back(what); });
    }
};

// --- sequences carry leftover time and never drift ----------------------------------

struct SequenceTiming {
    // Becomes the suffix of the test's name, so it must be unique in the table and use just
    // letters, digits and underscores.
    const char* name;
    std::vector<float> delays;  // delays run one after another, then the callback
    // The total delay times 60, rounded up, and at least 1 because even a zero delay needs a step
    // to run in.
    int expectedFrame;          // frame in which the callback runs
};

// Joins the action helpers to the parameter access that TEST_P needs.
class SequenceTimingTest : public ActionTest, public ::testing::WithParamInterface<SequenceTiming> {};

TEST_P(SequenceTimingTest, CallbackRunsInTheFrameTheTotalTimeIsReached) {
    const SequenceTiming& c = GetParam();
    Node* node = addNode();
    std::vector<Action*> steps;
    for (float d : c.delays) steps.push_back(DelayTime::create(d));
    std::vector<int> fired;
    steps.push_back(mark(fired));
    node->runAction(Sequence::create(steps));
    // The five extra frames would expose a callback that fires late or a second time.
    frames(c.expectedFrame + 5);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], c.expectedFrame);
}

// At 60 frames a second 0.1 s is 6 frames. The rows with several delays tell carried time from
// dropped time: eleven hundredths is 6.6 frames, so ten of them take 66 frames, but 70 if each
// were rounded up to 7.
INSTANTIATE_TEST_SUITE_P(Frames, SequenceTimingTest,
                         ::testing::Values(SequenceTiming{"tenth", {0.1f}, 6}, SequenceTiming{"half", {0.5f}, 30},
                                           SequenceTiming{"second", {1.0f}, 60}, SequenceTiming{"zero", {0.f}, 1},
                                           // 1.5 frames each: with leftover carried 4.5 frames -> frame 5 (not 6)
                                           SequenceTiming{"three_halves", {0.025f, 0.025f, 0.025f}, 5},
                                           // 6.6 frames each: 66 frames in all (not 70)
                                           SequenceTiming{"ten_elevenths", std::vector<float>(10, 0.11f), 66},
                                           SequenceTiming{"split_tenth", {0.05f, 0.05f}, 6}),
                         [](const auto& row) { return std::string(row.param.name); });

// The move must have written its end position before the sequence goes on to the callback. The
// start value of (-1, -1) cannot be mistaken for a real arrival.
TEST_F(ActionTest, MoveThenCallbackArrivesAndCallsBackInFrameSix) {
    Node* node = addNode();
    Vec2 seenAtCallback{-1, -1};
    std::vector<int> fired;
    node->runAction(Sequence::create(MoveTo::create(0.1f, {60, 30}), CallFunc::create([&] {
                                         seenAtCallback = node->getPosition();
                                         fired.push_back(frameNo + 1);
                                     })));
    frame();  // first step: 1/6 of the way
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 5.f, 1e-3);
    frames(5);
    ASSERT_EQ(fired, std::vector<int>{6});
    EXPECT_EQ(seenAtCallback, Vec2(60, 30));
}

TEST_F(ActionTest, InstantActionsRunInOrderInTheStepTheyAreReached) {
    Node* node = addNode();
    std::vector<std::string> order;
    std::vector<int> when;
    // Steps without length use up no time, so the two-frame delay receives the whole of frame 1
    // and ends in frame 2. If the zero delay cost a frame, "c" would slip to frame 2 and "d" to
    // frame 3.
    node->runAction(Sequence::create(note(order, "a"), note(order, "b"), DelayTime::create(0.f), note(order, "c"),
                                     DelayTime::create(2 * core_test::kFrame), note(order, "d"), mark(when)));
    EXPECT_TRUE(order.empty()) << "nothing runs before the first frame";
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(when, std::vector<int>{2});
}

// The parts last 6, 12 and 3 frames. After 3 the fade is done and the move is halfway, at 15;
// after 6 the move is done too, but the callback waits for the 12-frame delay.
TEST_F(ActionTest, SpawnEndsWithItsLongestPartAndPassesOnTheLeftover) {
    Node* node = addNode();
    std::vector<int> fired;
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.1f, {30, 0}), DelayTime::create(0.2f), FadeTo::create(0.05f, 0)), mark(fired)));
    frames(3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3);
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    EXPECT_TRUE(fired.empty());
    frames(10);
    EXPECT_EQ(fired, std::vector<int>{12});
}

// Each round is 3 frames, so the fourth tick falls in frame 12. The step after the repeat runs in
// that same frame, and the 8 frames left over show that no fifth round starts.
TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    Node* node = addNode();
    std::vector<int> ticks, done;
    node->runAction(
        Sequence::create(Repeat::create(Sequence::create(DelayTime::create(0.05f), mark(ticks)), 4), mark(done)));
    frames(20);
    EXPECT_EQ(ticks, (std::vector<int>{3, 6, 9, 12}));
    EXPECT_EQ(done, std::vector<int>{12});
}

TEST_F(ActionTest, RepeatOfNothingEndsAtOnceAndZeroLengthLoopsDoNotSpin) {
    Node* node = addNode();
    std::vector<int> done;
    int zeroTimes = 0;
    // A count of 0 must skip the inner action altogether yet still hand over to the next step in
    // the first frame.
    node->runAction(Sequence::create(Repeat::create(CallFunc::create([&] { ++zeroTimes; }), 0), mark(done)));
    int perStep = 0;
    // With no duration there is no time to use up, so a loop that ran until the step's time was
    // spent would never return.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++perStep; })));
    int burst = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++burst; }), 3));
    frames(4);
    EXPECT_EQ(zeroTimes, 0);
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_EQ(perStep, 4) << "a zero-length forever loop runs once per step";
    EXPECT_EQ(burst, 3) << "a finite repeat of a zero-length action completes in its first step";
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverAcrossLoops) {
    Node* node = addNode();
    std::vector<int> ticks;
    // 1.5 frames per loop: without carrying, every loop would take 2 frames.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.025f), mark(ticks))));
    frames(12);
    // Rounds end at 1.5, 3, 4.5 and 6 frames, seen in frames 2, 3, 5 and 6; the half frame left by
    // one round shortens the next.
    EXPECT_EQ(ticks, (std::vector<int>{2, 3, 5, 6, 8, 9, 11, 12}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// --- easing -------------------------------------------------------------------------

TEST(EaseElasticOut, FollowsTheElasticFormula) {
    // At t = 0.3 the sine is sin(1.5 pi) = -1 and 2^-3 = 0.125, giving 0.875. At t = 1 the bare
    // formula gives about 1.0005, outside the tolerance, so the end has to be pinned to exactly 1.
    struct Case {
        float t, expected;
    };
    // period 0.3: 2^(-10 t) * sin((t - 0.075) * 2 pi / 0.3) + 1
    const Case cases[] = {{0.f, 0.f},    {1.f, 1.f},     {0.075f, 1.f},    {0.15f, 1.f + std::pow(2.f, -1.5f)},
                          {0.225f, 1.f}, {0.3f, 0.875f}, {0.5f, 1.015625f}};
    for (const Case& c : cases) EXPECT_NEAR(EaseElasticOut::ease(c.t, 0.3f), c.expected, 1e-5) << "t=" << c.t;
    // Another period: t = 0.25, p = 0.5 -> sin(0.125 * 4 pi) = 1, 2^-2.5 + 1
    EXPECT_NEAR(EaseElasticOut::ease(0.25f, 0.5f), 1.f + std::pow(2.f, -2.5f), 1e-5);
}

// Scaling from 0 to 1 makes the scale equal to the eased time, so the curve can be read off the
// node. 0.6 s is 36 frames; halfway, 2^-5 * sin(5 pi / 6) = 0.015625 lies above the target.
TEST_F(ActionTest, ElasticScaleOvershootsAndSettlesExactly) {
    Node* node = addNode();
    node->setScale(0.f);
    node->runAction(EaseElasticOut::create(ScaleTo::create(0.6f, 1.f)));
    frames(18);  // t = 0.5
    EXPECT_NEAR(node->getScale(), 1.015625f, 1e-4) << "the overshoot past the target must not be clipped";
    frames(18);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// --- single-property actions --------------------------------------------------------

TEST_F(ActionTest, RotateToTakesTheShorterWayAndLandsOnTheAskedAngle) {
    // Halfway angles are not wrapped: 350 to 10 turns by +20 and passes 360, while 10 to 350 turns
    // by -20 and passes 0. From -90 to 270 is no turn at all, so the node stands still until the
    // end.
    struct Case {
        float from, to, halfway;
    };
    // A half turn either way is as short: it goes clockwise.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 180, 90}, {-90, 270, -90}, {720, 90, 765}, {90, -90, 180}};
    for (const Case& c : cases) {
        Node* node = addNode();
        node->setRotation(c.from);
        node->runAction(RotateTo::create(0.5f, c.to));
        frames(15);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3) << c.from << " -> " << c.to;
        frames(15);
        // An exact comparison, since the asked number must be stored at the end: 720 to 90 travels
        // towards 810 but has to finish as 90.
        EXPECT_EQ(node->getRotation(), c.to) << c.from << " -> " << c.to;
    }
}

// Four actions on different properties run side by side. The second move must read its start
// position when its turn comes, at (150, 80), not when the sequence is built; otherwise it would
// end at (150, 80) again instead of (200, 60).
TEST_F(ActionTest, PropertyActionsStartFromTheValueAtTheirStart) {
    Node* node = addNode();
    node->setPosition(100, 100);
    node->setColor(Color3B{0, 100, 200});
    node->setOpacity(255);
    node->runAction(Sequence::create(MoveBy::create(0.5f, {50, -20}), MoveBy::create(0.5f, {50, -20})));
    node->runAction(TintTo::create(0.5f, 200, 100, 0));
    node->runAction(FadeOut::create(0.5f));
    node->runAction(Rotate3DTo::create(0.5f, 0, 180, 0));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 125.f, 1e-3);
    EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
    // Half of 255 is 127.5, so the tolerance of 1 allows either rounding.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_NEAR(node->getRotation3DY(), 90.f, 1e-3);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(150, 80));
    EXPECT_EQ(node->getColor(), (Color3B{200, 100, 0}));
    EXPECT_EQ(node->getOpacity(), 0);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 200.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60.f, 1e-3);
}

TEST_F(ActionTest, ShowHideCallFuncNAndRemoveSelf) {
    Node* node = addNode();
    node->setVisible(false);
    Node* seen = nullptr;
    node->runAction(Sequence::create(Show::create(), CallFuncN::create([&](Node* n) { seen = n; })));
    frame();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(seen, node);
    node->runAction(Hide::create());
    frame();
    EXPECT_FALSE(node->isVisible());

    bool destroyed = false;
    // The probe sets the flag when it is destroyed. Afterwards the pointer dangles, so the checks
    // after the third frame use the flag and the scene's child count.
    Probe* gone = Probe::create(&destroyed);
    scene->addChild(gone);
    int after = 0;
    gone->runAction(
        Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    frames(2);
    EXPECT_EQ(gone->getParent(), scene);
    frame();
    EXPECT_TRUE(destroyed) << "removed with clean-up, nothing else keeps it";
    EXPECT_EQ(after, 0) << "clean-up stops the rest of its sequence";
    // The one child left is the first node of this test.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupKeepsTheRestForLater) {
    Node* holder = addNode();
    // The removal takes the holder's reference away; this one keeps the node valid so that it can
    // be added back.
    RefPtr<Node> node(Node::create());
    holder->addChild(node);
    std::vector<int> fired;
    node->runAction(Sequence::create(RemoveSelf::create(false), DelayTime::create(0.05f), mark(fired)));
    // Far longer than the 3-frame delay, so an action that kept running off the tree would have
    // fired by now.
    frames(10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(fired.empty()) << "a removed node's actions wait, paused";
    holder->addChild(node);
    frames(5);
    // The delay began in frame 1 (with the removal) and needs two more frames.
    EXPECT_EQ(fired, std::vector<int>{12}) << "the delay goes on where it stopped";
}

// --- the manager while callbacks change things ---------------------------------------

TEST_F(ActionTest, ActionRunFromACallbackFirstStepsOnTheNextFrame) {
    // The new action joins the node's list while that list is being stepped. Letting it step in
    // the same pass would allow a callback that keeps starting actions to hold up the frame.
    Node* node = addNode();
    std::vector<int> inner;
    node->runAction(CallFunc::create([&] { node->runAction(mark(inner)); }));
    frame();
    EXPECT_TRUE(inner.empty());
    frame();
    EXPECT_EQ(inner, std::vector<int>{2});
}

// Three kinds of action must fall silent within the running step: the rest of the calling
// sequence, a later action of the same node, and an action of a node whose turn has not come. The
// zero count shows that the stopped entries are also cleared out.
TEST_F(ActionTest, StoppingAllActionsFromACallbackEndsThemAtOnce) {
    Node* node = addNode();
    Node* other = addNode();
    int rest = 0, sibling = 0, otherRan = 0;
    // `other` is stepped after `node` in the same pass; its action must not run.
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->stopAllActions();
                                         other->stopAllActions();
                                     }),
                                     CallFunc::create([&] { ++rest; })));
    node->runAction(CallFunc::create([&] { ++sibling; }));
    other->runAction(CallFunc::create([&] { ++otherRan; }));
    frames(3);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(sibling, 0);
    EXPECT_EQ(otherRan, 0);
    EXPECT_EQ(Director::instance().getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceRestartedByItsOwnCallbackStartsAfresh) {
    Node* node = addNode();
    int first = 0, second = 0;
    // Holds the sequence while stopAllActions drops the manager's reference from inside the
    // sequence's own step. The callback captures this variable by reference, so it sees the
    // pointer assigned below.
    RefPtr<Action> seq;
    seq = Sequence::create(CallFunc::create([&] {
                               // Restarts once; without the condition each run would stop and
                               // start itself again and the second callback would never be
                               // reached.
                               if (++first == 1) {
                                   node->stopAllActions();
                                   node->runAction(seq.get());
                               }
                           }),
                           CallFunc::create([&] { ++second; }));
    node->runAction(seq.get());
    frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the stopped run must not go on";
    // The restarted run begins at its first callback, which makes first 2, and this time goes
    // through to the second.
    frame();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    seq.reset();
}

// The removal drops the scene's reference while the manager is still inside the node's sequence,
// so the manager must keep node and action alive until that step returns. The endless move gives
// it a further action to discard.
TEST_F(ActionTest, RemovingTheNodeInsideItsOwnCallbackIsSafe) {
    bool destroyed = false;
    Probe* node = Probe::create(&destroyed);
    scene->addChild(node);
    int tail = 0;
    node->runAction(Sequence::create(DelayTime::create(0.05f),
                                     CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                     CallFunc::create([&] { ++tail; })));
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    frames(5);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(tail, 0);
    EXPECT_EQ(Director::instance().getActionManager()->getNumberOfRunningActions(), 0u);
}

// An action holds the state of a single run. The first node takes the object itself; the second
// finds it in use and gets a copy, so a caller who wants to tag or stop the action must use the
// pointer runAction returns.
TEST_F(ActionTest, ActionsRunningOnTwoNodesAreCopies) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = MoveBy::create(0.1f, {10, 0});
    Action* onA = a->runAction(move);
    Action* onB = b->runAction(move);
    EXPECT_EQ(onA, move);
    EXPECT_NE(onB, move);
    frames(6);
    EXPECT_FLOAT_EQ(a->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 10.f);
}

TEST_F(ActionTest, CloneIsAFreshUnstartedCopy) {
    Node* a = addNode();
    Node* b = addNode();
    std::vector<int> firedA, firedB;
    Action* original = Sequence::create(MoveBy::create(0.1f, {10, 0}), mark(firedA));
    a->runAction(original);
    frames(3);
    // Cloned halfway through the original's run: the copy has no target and its full duration. It
    // also shares the callback that writes to firedA, but with 3 of its 6 frames run it has not
    // reached it, so the list holds the original's entry alone.
    Action* copy = original->clone();
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.1f);
    b->runAction(copy);
    frames(3);
    EXPECT_EQ(firedA, std::vector<int>{6});
    EXPECT_FLOAT_EQ(a->getPositionX(), 10.f);
    EXPECT_NEAR(b->getPositionX(), 5.f, 1e-3) << "the copy starts at its own beginning";
}

// The untagged delay is there to show that stopping by tag leaves other actions running. The
// position is then compared over two more frames, which proves that the move has really stopped
// and has not just lost its tag.
TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* node = addNode();
    Action* move = MoveBy::create(1.f, {60, 0});
    move->setTag(7);
    node->runAction(move);
    node->runAction(DelayTime::create(1.f));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(2);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    const float x = node->getPositionX();
    frames(2);
    EXPECT_EQ(node->getPositionX(), x);
}

// The node has no parent, so once the pooled reference from its creation is gone the manager's is
// the last one. That makes stopAllActions necessary: paused actions of a node that never enters a
// scene would otherwise hold it for good.
TEST_F(ActionTest, ManagerKeepsNodesAliveOnlyWhileTheyHaveActions) {
    bool destroyed = false;
    Probe* loose = Probe::create(&destroyed);  // never added anywhere
    std::vector<int> fired;
    loose->runAction(Sequence::create(DelayTime::create(0.05f), mark(fired)));
    frame();
    EXPECT_FALSE(destroyed) << "the manager holds it while it has actions";
    frames(5);
    EXPECT_TRUE(fired.empty()) << "a node that is not running keeps its actions paused";
    loose->stopAllActions();
    frame();
    EXPECT_TRUE(destroyed);
}

// Time passes from the shared scheduler to the child clock, which doubles it, and on to the
// separate action manager. The node must be given that manager before runAction, or its action
// would be queued with the director's and run at normal speed.
TEST_F(ActionTest, OwnManagerRunsAtItsSchedulersTimeScale) {
    RefPtr<Scheduler> clock(makePooledPlain<Scheduler>());
    RefPtr<ActionManager> actions(makePooledPlain<ActionManager>());
    clock->setTimeScale(2.f);
    Director::instance().getScheduler()->scheduleChild(clock.get());
    clock->scheduleActionManager(actions.get());
    Node* fish = addNode();
    fish->setScheduler(clock.get());
    fish->setActionManager(actions.get());
    std::vector<int> fired;
    fish->runAction(Sequence::create(DelayTime::create(1.f), mark(fired)));
    frames(40);
    EXPECT_EQ(fired, std::vector<int>{30}) << "a 1 s delay on a clock at scale 2 takes 0.5 s";
    // Takes the child clock off the shared scheduler before this test's references to it go.
    Director::instance().getScheduler()->unscheduleUpdate(clock.get());
}

// --- frame animation and progress ----------------------------------------------------

class FrameActionTest : public ActionTest {
protected:
    // A texture of 2 x 2 pixels at 4 bytes each makes 16 bytes. Different shades give different
    // texture names, and the tests tell frames apart by pointer.
    SpriteFrame* makeFrame(uint8_t shade) {
        Texture2D* tex =
            Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(16, shade), "shade" + std::to_string(shade));
        return SpriteFrame::create(tex);
    }
};

TEST_F(FrameActionTest, AnimateShowsFrameKFromKTimesDelayAndRestores) {
    SpriteFrame* original = makeFrame(1);
    std::vector<SpriteFrame*> f = {makeFrame(10), makeFrame(20), makeFrame(30)};
    Sprite* sprite = Sprite::createWithSpriteFrame(original);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    // Three frames of 0.1 s, shown twice, last 0.6 s or 36 steps, with 6 steps for each picture.
    Animation* anim = Animation::create(f, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    std::vector<int> done;
    sprite->runAction(Sequence::create(Animate::create(anim), mark(done)));
    EXPECT_EQ(sprite->getSpriteFrame(), f[0]) << "the first frame shows at start";
    // Frame (k mod 3) from step 6k on.
    const int expected[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0,
                            0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    // Entry i belongs to step i + 1, so entry 5 is step 6, the first to show the second picture.
    // Step 36 is left out because the original frame returns there.
    for (int i = 0; i < 35; ++i) {
        frame();
        EXPECT_EQ(sprite->getSpriteFrame(), f[std::size_t(expected[i])]) << "step " << frameNo;
    }
    frame();  // 0.6 s: done, the original frame is back
    EXPECT_EQ(done, std::vector<int>{36});
    EXPECT_EQ(sprite->getSpriteFrame(), original);
}

// The animation lasts 2 x 3 frames; the four frames after that would reveal a restart or a return
// to the original picture.
TEST_F(FrameActionTest, AnimateWithoutRestoreKeepsTheLastFrame) {
    std::vector<SpriteFrame*> f = {makeFrame(10), makeFrame(20)};
    Sprite* sprite = Sprite::createWithSpriteFrame(makeFrame(1));
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create(f, 0.05f)));
    frames(10);
    EXPECT_EQ(sprite->getSpriteFrame(), f[1]);
}

// Frame animation needs a sprite to act on. Started on another node it must report this and then
// run through its 6 frames without effect, instead of failing on the missing picture.
TEST_F(FrameActionTest, AnimateOnAPlainNodeLogsAndDoesNothing) {
    testing_support::LogCapture log;
    Node* node = addNode();
    node->runAction(Animate::create(Animation::create({makeFrame(10)}, 0.1f)));
    frames(10);
    EXPECT_TRUE(log.contains("not a sprite"));
}

// The bar starts from the percentage it has when the action starts, 20, not from 0: halfway to 80
// is 50, whereas a start at 0 would give 40.
TEST_F(FrameActionTest, ProgressToMovesThePercentage) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrame(makeFrame(5)));
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    bar->setPercentage(20.f);
    bar->runAction(ProgressTo::create(1.f, 80.f));
    frames(30);
    EXPECT_NEAR(bar->getPercentage(), 50.f, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80.f);
}

}  // namespace
