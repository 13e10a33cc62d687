// Scheduler: interval timing, ordering, time scale, pausing, and changes made
// from inside callbacks; node clocks driven by the main scheduler.
#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Scheduler.h"

using namespace eng;
using core_test::CoreTest;
using core_test::kFrame;

namespace {

// A scheduler of our own, stepped directly.
class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() : sched(makePooledPlain<Scheduler>()) {}
    // No frames run in this fixture, so the pool has to be drained by hand. The body runs before
    // the members are destroyed, so the drain drops the pool's reference and the member then
    // releases the scheduler last.
    ~SchedulerTest() override { ReleasePool::current().drain(); }
    // Steps n times; returns the step number of each call of `key`'s recorder.
    void step(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            // Counted up before the update, so a callback in the first update records 1.
            ++stepNo;
            sched->update(dt);
        }
    }
    // The callback keeps a reference to the vector, so the vector must stay alive for as long as
    // the entry can still fire.
    SchedulerFunc recorder(std::vector<int>& into) {
        return [this, &into](float) { into.push_back(stepNo); };
    }

    RefPtr<Scheduler> sched;
    int stepNo = 0;
    // Their addresses serve as the identity of a target. The values are never read.
    int a = 0, b = 0, c = 0;  // target addresses
};

struct TimerCase {
    const char* name;
    float interval;
    // Counts the firings after the first: 0 fires once and 3 fires four times.
    unsigned repeat;
    // When not zero, this replaces the wait before the first firing, and the interval applies from
    // then on. With 0 the first firing comes after one full interval.
    float delay;
    std::vector<int> firesAt;  // within the first 40 steps of 1/60 s
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class TimerTimingTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTimingTest, FiresOnTheExpectedSteps) {
    const TimerCase& t = GetParam();
    std::vector<int> fired;
    sched->schedule(recorder(fired), &a, "k", t.interval, t.repeat, t.delay);
    step(40);
    EXPECT_EQ(fired, t.firesAt);
}

// At 1/60 s a step, 0.1 s is 6 steps, 0.05 s is 3 and 0.25 s is 15. So a delay of 0.05 s followed
// by 0.1 s intervals fires at 3, 9 and 15. In the last row the firings fall due at 2.5, 5, 7.5,
// 10, 12.5 and 15 steps, and each happens on the first whole step that reaches it.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTimingTest,
    ::testing::Values(TimerCase{"every_step", 0.f, 3, 0.f, {1, 2, 3, 4}},
                      TimerCase{"tenth", 0.1f, Scheduler::kRepeatForever, 0.f, {6, 12, 18, 24, 30, 36}},
                      TimerCase{"delay_then_tenth", 0.1f, 2, 0.05f, {3, 9, 15}},
                      TimerCase{"once_after_quarter", 0.f, 0, 0.25f, {15}}, TimerCase{"once_now", 0.f, 0, 0.f, {1}},
                      // 2.5 steps: the remainder carries, so firings alternate 2 and 3 steps apart
                      TimerCase{"carry", 1.f / 24.f, 5, 0.f, {3, 5, 8, 10, 13, 15}}),
    [](const auto& row) { return std::string(row.param.name); });

// Twelve steps hold two tenths of a second, so the slower timer fires on steps 6 and 12. It
// receives about 0.1 each time, the time gathered since its last call and not the length of one
// step.
TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItLastFired) {
    std::vector<float> perStep, perTenth;
    sched->schedule([&](float dt) { perStep.push_back(dt); }, &a, "step", 0.f);
    sched->schedule([&](float dt) { perTenth.push_back(dt); }, &a, "tenth", 0.1f);
    step(12);
    ASSERT_EQ(perStep.size(), 12u);
    EXPECT_FLOAT_EQ(perStep[0], kFrame);
    ASSERT_EQ(perTenth.size(), 2u);
    EXPECT_NEAR(perTenth[0], 0.1f, 1e-5);
    EXPECT_NEAR(perTenth[1], 0.1f, 1e-5);
}

TEST_F(SchedulerTest, LongStepFiresOnceAndDropsTheMissedFirings) {
    // After 0.35 s the timer fires once and keeps the remainder of 0.05. Adding 0.04 gives 0.09,
    // still short of 0.1, and the next 0.02 gives 0.11, so the second firing is on step 3.
    std::vector<int> fired;
    sched->schedule(recorder(fired), &a, "k", 0.1f);
    step(1, 0.35f);  // 3.5 intervals in one step
    EXPECT_EQ(fired, std::vector<int>{1});
    step(1, 0.04f);
    EXPECT_EQ(fired, std::vector<int>{1});
    step(1, 0.02f);  // the half interval left over plus 0.06 reaches the next firing
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimersInOrderOfScheduling) {
    std::vector<std::string> order;
    // The name is captured by value because the parameter is gone once the outer lambda returns.
    // The list is captured by reference so that all callbacks share it.
    auto say = [&order](std::string s) { return [&order, s](float) { order.push_back(s); }; };
    // A fourth target, so that each of the four updates has a target of its own.
    int d = 0;
    sched->schedule(say("timer1"), &a, "t", 0.f);
    sched->scheduleUpdate(say("p5"), &a, 5);
    sched->scheduleUpdate(say("p0-first"), &b, 0);
    sched->schedule(say("timer2"), &b, "t", 0.f);
    sched->scheduleUpdate(say("p-1"), &c, -1);
    sched->scheduleUpdate(say("p0-second"), &d, 0);
    step(1);
    // Lower priorities run first and equal ones in order of scheduling. timer1 was scheduled
    // before all of them and still waits until the updates are done.
    EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p0-first", "p0-second", "p5", "timer1", "timer2"}));
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDt) {
    std::vector<float> got;
    std::vector<int> fired;
    sched->setTimeScale(2.f);
    sched->scheduleUpdate([&](float dt) { got.push_back(dt); }, &a, 0);
    // Each step counts as 2/60 s, so the delay of 1 s is reached on step 30.
    sched->schedule(recorder(fired), &b, "once", 0.f, 0, 1.f);
    step(40);
    EXPECT_FLOAT_EQ(got[0], 2 * kFrame);
    EXPECT_EQ(fired, std::vector<int>{30}) << "1 s of scaled time in 0.5 s";
}

TEST_F(SchedulerTest, PausedTargetStopsBothTimersAndUpdateWithoutLosingPhase) {
    std::vector<int> timerA, updateA, timerB;
    sched->schedule(recorder(timerA), &a, "k", 0.1f);
    sched->scheduleUpdate(recorder(updateA), &a, 0);
    sched->schedule(recorder(timerB), &b, "k", 0.1f);
    // Three steps put both timers halfway through their interval of six steps.
    step(3);
    sched->pauseTarget(&a);
    EXPECT_TRUE(sched->isTargetPaused(&a));
    // Steps 4 to 13 pass while a is paused. Its timer keeps the 3 steps already counted, and b's
    // timer goes on and fires at 6 and 12.
    step(10);
    EXPECT_TRUE(timerA.empty());
    EXPECT_EQ(updateA, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(timerB, (std::vector<int>{6, 12}));
    sched->resumeTarget(&a);
    step(3);
    // Resuming at step 14 supplies the missing three steps, so the timer fires at 16. Losing the
    // phase would have put it at 19.
    EXPECT_EQ(timerA, std::vector<int>{16}) << "3 steps before the pause + 3 after";
    EXPECT_EQ(updateA.back(), 16);
}

TEST_F(SchedulerTest, UnschedulingInsideCallbacksIsSafeAndFinal) {
    std::vector<int> self, later, earlier;
    sched->schedule(recorder(earlier), &a, "earlier", 0.f);
    // Runs between the other two in the pass. It removes its own entry while that entry's callback
    // is still executing, so the scheduler must keep the callable alive until the call returns.
    sched->schedule(
        [&](float) {
            self.push_back(stepNo);
            sched->unschedule(&b, "self");     // itself
            sched->unschedule(&c, "later");    // one that has not run yet in this pass
            sched->unschedule(&a, "earlier");  // one that already ran
        },
        &b, "self", 0.f);
    sched->schedule(recorder(later), &c, "later", 0.f);
    step(3);
    EXPECT_EQ(self, std::vector<int>{1});
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(earlier, std::vector<int>{1});
    // The removed entries must really be gone after the pass, not just marked as dead.
    EXPECT_EQ(sched->entryCount(), 0u);
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackStopsTheRestOfThePass) {
    std::vector<int> second, upd;
    // This update has the lowest priority number, so it runs first, and both the later update and
    // the timer are dropped from a pass already under way.
    sched->scheduleUpdate([&](float) { sched->unscheduleAll(); }, &a, 0);
    sched->scheduleUpdate(recorder(upd), &b, 1);
    sched->schedule(recorder(second), &c, "k", 0.f);
    step(2);
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(upd.empty());
    EXPECT_EQ(sched->entryCount(), 0u);
}

TEST_F(SchedulerTest, EntriesAddedDuringAPassStartOnTheNextUpdate) {
    std::vector<int> added, addedUpdate;
    // An interval and repeat count of 0 make the adder run once, on step 1.
    sched->schedule(
        [&](float) {
            if (!sched->isScheduled(&b, "new")) sched->schedule(recorder(added), &b, "new", 0.f);
            // Priority -100 would sort ahead of everything, yet the entry must not run until step
            // 2, as the current pass has already begun.
            sched->scheduleUpdate(recorder(addedUpdate), &c, -100);
        },
        &a, "adder", 0.f, 0);
    step(1);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(addedUpdate.empty());
    // The new entry is visible to queries straight away, even though it has not run.
    EXPECT_TRUE(sched->isScheduled(&b, "new"));
    step(1);
    EXPECT_EQ(added, std::vector<int>{2});
    EXPECT_EQ(addedUpdate, std::vector<int>{2});
}

TEST_F(SchedulerTest, OnceTimerMayScheduleItsOwnKeyAgain) {
    std::vector<int> fired;
    // A named std::function, because a lambda cannot refer to itself through an auto variable that
    // is still being initialised.
    std::function<void(float)> again = [&](float) {
        fired.push_back(stepNo);
        // The finished entry must no longer count as holding the key. Otherwise this call would
        // only change the interval of an existing entry and the chain would end after one firing.
        // The limit of three stops a fourth firing that step 12 would reach.
        if (fired.size() < 3) sched->scheduleOnce(again, &a, "k", 0.05f);
    };
    sched->scheduleOnce(again, &a, "k", 0.05f);
    step(12);
    // Each new one starts counting on the step after it was made.
    EXPECT_EQ(fired, (std::vector<int>{3, 6, 9}));
}

// The second call shortens the interval from 6 steps to 3 but leaves the first callback in place,
// and the second callback is dropped.
TEST_F(SchedulerTest, SchedulingAnExistingKeyOnlyChangesItsInterval) {
    std::vector<int> first, second;
    sched->schedule(recorder(first), &a, "k", 0.1f);
    sched->schedule(recorder(second), &a, "k", 0.05f);
    step(9);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(first, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(sched->entryCount(), 1u);
}

// --- node clocks -----------------------------------------------------------------

class NodeClockTest : public CoreTest {};

TEST_F(NodeClockTest, OwnClockAtScaleTwoRunsDelaysAndTimersInHalfTheTime) {
    Scheduler* main = Director::instance().getScheduler();
    RefPtr<Scheduler> clock(makePooledPlain<Scheduler>());
    RefPtr<ActionManager> actions(makePooledPlain<ActionManager>());
    // The main scheduler drives the clock and the clock drives the action manager, so one time
    // scale on the clock reaches both timers and actions.
    main->scheduleChild(clock.get());
    clock->scheduleActionManager(actions.get());
    clock->setTimeScale(2.f);

    Node* fish = addNode();
    // Timers follow the scheduler and actions follow the action manager, so a node needs both set
    // to live wholly on its own clock. They are set before anything is started on the node.
    fish->setScheduler(clock.get());
    fish->setActionManager(actions.get());
    std::vector<int> delayDone, timerDone, mainDone;
    // The callbacks run inside a frame, when the counter still holds the number of frames
    // finished, so 1 is added to name the current one.
    fish->runAction(
        Sequence::create(DelayTime::create(1.f), CallFunc::create([&] { delayDone.push_back(frameNo + 1); })));
    fish->scheduleOnce([&](float) { timerDone.push_back(frameNo + 1); }, 1.f, "stun");
    Node* plain = addNode();
    plain->runAction(
        Sequence::create(DelayTime::create(1.f), CallFunc::create([&] { mainDone.push_back(frameNo + 1); })));
    // One second at double speed ends on frame 30 and at normal speed on frame 60. The frames
    // beyond that would show a second firing.
    frames(70);
    EXPECT_EQ(delayDone, std::vector<int>{30});
    EXPECT_EQ(timerDone, std::vector<int>{30});
    EXPECT_EQ(mainDone, std::vector<int>{60}) << "other nodes keep real time";
}

TEST_F(NodeClockTest, StunWaitScaledByTheClockLastsTheSameRealTime) {
    Scheduler* main = Director::instance().getScheduler();
    RefPtr<Scheduler> clock(makePooledPlain<Scheduler>());
    RefPtr<ActionManager> actions(makePooledPlain<ActionManager>());
    main->scheduleChild(clock.get());
    clock->scheduleActionManager(actions.get());
    const float scale = 1.5f;
    clock->setTimeScale(scale);
    Node* fish = addNode();
    fish->setActionManager(actions.get());
    std::vector<int> resumed;
    // The clock needs 1.5 * 6.3 = 9.45 s of its own time, which takes 6.3 real seconds, or 378
    // frames at 60 a second.
    fish->runAction(
        Sequence::create(DelayTime::create(scale * 6.3f), CallFunc::create([&] { resumed.push_back(frameNo + 1); })));
    frames(400);
    EXPECT_EQ(resumed, std::vector<int>{378}) << "6.3 real seconds";
}

TEST_F(NodeClockTest, PausingANodeHoldsItsTimersAndActionsOnItsOwnClock) {
    Scheduler* main = Director::instance().getScheduler();
    RefPtr<Scheduler> clock(makePooledPlain<Scheduler>());
    RefPtr<ActionManager> actions(makePooledPlain<ActionManager>());
    main->scheduleChild(clock.get());
    clock->scheduleActionManager(actions.get());
    Node* fish = addNode();
    fish->setScheduler(clock.get());
    fish->setActionManager(actions.get());
    int ticks = 0;
    fish->schedule([&](float) { ++ticks; }, "tick");
    fish->runAction(MoveBy::create(1.f, {60, 0}));
    frames(10);
    // The node's entries live on its own clock and action manager, so the pause has to reach those
    // and not the main scheduler. Ticks and position hold at 10 for ten frames and go on to 20
    // after resuming.
    fish->pause();
    EXPECT_TRUE(fish->isPaused());
    frames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(fish->getPositionX(), 10.f, 1e-3);
    fish->resume();
    frames(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_NEAR(fish->getPositionX(), 20.f, 1e-3);
}

TEST_F(NodeClockTest, UnschedulingTheChildClockStopsItAndReleasesIt) {
    Scheduler* main = Director::instance().getScheduler();
    bool alive = true;
    {
        RefPtr<Scheduler> clock(makePooledPlain<Scheduler>());
        main->scheduleChild(clock.get());
        int ticks = 0;
        // The address of alive serves as the target, and its value is not read.
        clock->scheduleUpdate([&ticks](float) { ++ticks; }, &alive, 0);
        frames(2);
        EXPECT_EQ(ticks, 2);
        EXPECT_EQ(clock->getReferenceCount(), 2u) << "ours and the main scheduler's entry";
        // The child clock is registered as an update entry under its own address, so the ordinary
        // call for updates removes it. That also gives back the reference, leaving the local one.
        main->unscheduleUpdate(clock.get());
        EXPECT_EQ(clock->getReferenceCount(), 1u);
        frames(2);
        EXPECT_EQ(ticks, 2);
    }
}

TEST_F(NodeClockTest, NodeTimersWaitUntilTheNodeRuns) {
    Node* loose = Node::create();
    // Needed because the pool lets go at the end of the first frame, while the node still has no
    // parent.
    RefPtr<Node> keep(loose);
    int ticks = 0;
    loose->schedule([&](float) { ++ticks; }, "tick");
    // The timer is registered but held while the node is outside the running tree, so no ticks are
    // gathered to be made up later.
    frames(3);
    EXPECT_EQ(ticks, 0);
    scene->addChild(loose);
    frames(3);
    EXPECT_EQ(ticks, 3);
    loose->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(ticks, 3) << "removed without clean-up: paused";
    EXPECT_TRUE(loose->isScheduled("tick"));
    scene->addChild(loose);
    frames(1);
    EXPECT_EQ(ticks, 4);
    // Unlike the removal above, this one cleans up, so the timer is dropped and not just paused.
    loose->removeFromParent();
    EXPECT_FALSE(loose->isScheduled("tick"));
}

TEST_F(NodeClockTest, NodeDestroyedWithoutCleanupLeavesNoTimerBehind) {
    int ticks = 0;
    {
        Node* loose = Node::create();
        loose->schedule([&ticks](float) { ++ticks; }, "tick");
        scene->addChild(loose);
        // This frame gives the one expected tick and drains the pool's reference, which leaves the
        // scene as the only owner.
        frames(1);
        loose->removeFromParentAndCleanup(false);  // nothing else keeps it: it dies here
    }
    const std::size_t before = Director::instance().getScheduler()->entryCount();
    frames(3);
    // The callback refers to a local counter and the node is gone, so the count staying at 1 shows
    // that the destructor took the timer along.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Director::instance().getScheduler()->entryCount(), before);
}

}  // namespace
