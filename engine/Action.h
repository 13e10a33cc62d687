#pragma once
// Actions: timed changes of a node, run by an ActionManager.
//
// Timing: an interval action of duration D accumulates the dt of every step
// after it was started and applies progress min(1, elapsed / D). A step that
// finishes an action inside a sequence carries the remaining time into the
// next action, so long sequences do not drift by a frame per element.
// Duration 0 completes on its first step. Instant actions run on the step in
// which they are reached.
//
// In numbers (steps of 1/60 s; an action run by runAction takes its first
// step on the next action-manager update, see ActionManager.h):
//   MoveTo 0.1 s, then CallFunc      the move ends and the callback runs in step 6
//   CallFunc, CallFunc, ...          all in the first step, in order
//   DelayTime 0                      done in the first step, the leftover goes on
//   Spawn(A 0.1 s, B 0.2 s)          A ends in step 6, the spawn in step 12
//   Repeat(X, n) / RepeatForever(X)  X restarts in the step where it ended,
//                                    with that step's leftover; a RepeatForever
//                                    of a zero-length action runs it once a step
//   Animate, frames f0..fn-1, delay d  f0 at start, fk from k*d, the last frame
//                                    stays at the end; the original frame comes
//                                    back at stop if the animation asks for it
// Elapsed time is summed in double precision and compared with a slack of a
// millionth of the duration, so that 6 steps of 1/60 s complete 0.1 s.
//
// Composite actions (Sequence, Spawn, Repeat, RepeatForever) may be stopped
// by a callback of one of their own children; they check for that after each
// child step and then return at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

class Node;
class SpriteFrame;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds. Returns the part of dt that was not needed
    // because the action finished inside this step (0 when still running).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual float getDuration() const { return 0.f; }
    // A fresh, unstarted copy (used by Repeat/RepeatForever/Sequence reuse).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;  // not retained: the manager keeps the node alive
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    // Counts starts, so a composite can tell that a child's callback stopped
    // (and perhaps restarted) it in the middle of its own step.
    unsigned run_ = 0;
};

// Action with a duration, progress 0..1 passed to update().
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return duration_; }
    float getElapsed() const { return float(elapsed_); }
    // Applies progress t in 0..1.
    virtual void update(float t) = 0;

protected:
    bool initDuration(float duration);
    // Adds dt to the elapsed time; returns the leftover past the end (>= 0)
    // and sets finished_ when the end is reached.
    float advance(float dt);
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
};

// Runs once, immediately, when reached.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

protected:
    bool done_ = false;
};

// --- interval actions --------------------------------------------------------
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    Vec2 start_, delta_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Turns to an angle in degrees (clockwise) along the shorter way round.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    float start_ = 0, end_ = 0, delta_ = 0;
};

// Turn about the node's axes in 3D (degrees x, y, z); only the y turn shows
// (it narrows the node horizontally by cos(y)), enough for a card-flip effect.
class Rotate3DTo : public IntervalAction {
public:
    static Rotate3DTo* create(float duration, float x, float y, float z);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    float sx_ = 0, sy_ = 0, sz_ = 0, ex_ = 0, ey_ = 0, ez_ = 0;
};

class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    Color3B from_, to_;
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

protected:
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);  // to 255
    Action* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);  // to 0
    Action* clone() const override;
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    Action* clone() const override;
};

// Plays sprite frames; the target must be a Sprite.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

// Frame k of the animation is shown from time k*delay. The first frame shows at start.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int lastShown_ = -1;
};

// Target must be a ProgressTimer.
class ProgressTo : public IntervalAction {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    float from_ = 0, to_ = 0;
};

// --- composition ---------------------------------------------------------------
class Sequence : public IntervalAction {
public:
    static Sequence* create(const std::vector<Action*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<Action*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    Action* clone() const override;

private:
    std::vector<RefPtr<Action>> actions_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs all at once; done when the longest is done.
class Spawn : public IntervalAction {
public:
    static Spawn* create(const std::vector<Action*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<Action*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    Action* clone() const override;

private:
    std::vector<RefPtr<Action>> actions_;
};

class Repeat : public IntervalAction {
public:
    static Repeat* create(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    Action* clone() const override;

private:
    RefPtr<Action> inner_;
    unsigned times_ = 1, done_ = 0;
    bool innerStarted_ = false;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    Action* clone() const override;

private:
    RefPtr<Action> inner_;
    bool innerStarted_ = false;
};

// Elastic ease-out of an interval action (period p, 0.3 by default):
// f(t) = t at 0 and 1, otherwise 2^(-10 t) * sin((t - p/4) * 2 pi / p) + 1.
// The eased progress overshoots 1; the inner action extrapolates with it.
// Only actions that apply their progress in update() can be eased (moves,
// scales, turns, tints, fades, progress, animation), not the composites.
class EaseElasticOut : public IntervalAction {
public:
    static EaseElasticOut* create(IntervalAction* inner, float period = 0.3f);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;
    static float ease(float t, float period);

private:
    RefPtr<IntervalAction> inner_;
    float period_ = 0.3f;
};

// --- instant actions ---------------------------------------------------------
class Show : public InstantAction {
public:
    static Show* create();
    void execute() override;
    Action* clone() const override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    void execute() override;
    Action* clone() const override;
};

class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> func);
    void execute() override;
    Action* clone() const override;

private:
    std::function<void()> func_;
};

// Calls back with the node the action runs on.
class CallFuncN : public InstantAction {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    void execute() override;
    Action* clone() const override;

private:
    std::function<void(Node*)> func_;
};

class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    void execute() override;
    Action* clone() const override;

private:
    bool cleanup_ = true;
};

}  // namespace eng
