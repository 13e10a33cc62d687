// Base actions, the single-property interval actions and the instant actions.
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

namespace {

// See the slack note in Action.h.
double slackFor(double duration) { return 1e-6 * std::max(1.0, duration); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rounds to the nearest step and clamps before the cast, since converting an out-of-range float to
// uint8_t is undefined. From 0 to 255, t = 0.5 gives 127.5 and so 128, while an overshoot of t =
// 1.1 gives about 281 and is held at 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    const float v = std::round(lerp(float(a), float(b), t));
    return uint8_t(std::clamp(v, 0.f, 255.f));
}

}  // namespace

// --- Action --------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    // Composite actions copy this counter before stepping a child and compare it afterwards. A
    // changed value tells them that a callback restarted them during that step, so they must leave
    // the new run alone.
    ++run_;
    target_ = target;
    originalTarget_ = target;
}

// A null target marks the action as stopped: the updates below then do nothing, and composites end
// their step early. originalTarget_ is left as it was.
void Action::stop() { target_ = nullptr; }

// --- IntervalAction ------------------------------------------------------------

bool IntervalAction::initDuration(float duration) {
    // NaN, infinite, negative and zero durations all become 0, which makes the action finish on
    // its first step.
    duration_ = (std::isfinite(duration) && duration > 0.f) ? duration : 0.f;
    return true;
}

// Clears the progress but keeps the duration, so the same object can run again, as Repeat needs.
// Subclasses call this first and then read their starting values from the target.
void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    started_ = true;
    finished_ = false;
}

float IntervalAction::advance(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    elapsed_ += dt;
    // The slack lets a sum of frame times that falls short by a rounding error still count as
    // finished, instead of costing one more frame.
    if (elapsed_ + slackFor(duration_) < duration_) return 0.f;
    finished_ = true;
    // Finishing within the slack can leave elapsed_ just below duration_, so the difference is
    // kept from going negative.
    return float(std::max(0.0, elapsed_ - duration_));
}

float IntervalAction::step(float dt) {
    if (finished_) return dt;
    const float leftover = advance(dt);
    // finished_ is set by advance, so it has to run first. A finished action gets exactly 1, which
    // the t == 1 branches rely on, and the test of duration_ avoids dividing by zero.
    const float t = finished_ || duration_ <= 0.f ? 1.f : float(elapsed_ / duration_);
    update(std::min(1.f, t));
    return leftover;
}

bool IntervalAction::isDone() const { return finished_; }

// --- InstantAction -------------------------------------------------------------

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// Takes no time: the whole dt goes back to the caller, so a sequence can run its next child in the
// same step. Further steps do not execute again until startWithTarget resets done_.
float InstantAction::step(float dt) {
    if (!done_) {
        done_ = true;  // first, so that a callback that stops this action ends it for good
        execute();
    }
    // With this argument order a NaN dt also comes out as 0, because the comparison inside
    // std::max is then false.
    return std::max(0.f, dt);
}

// --- moves and turns -----------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = makePooledPlain<MoveTo>();
    a->initDuration(duration);
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at the start, not in create, so a move later in a sequence sets out from where the
    // earlier ones left the node.
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(t == 1.f ? end_ : start_ + (end_ - start_) * t);
}

// A clone copies the settings only, not the progress or the target; it has to be started itself.
Action* MoveTo::clone() const { return MoveTo::create(duration_, end_); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = makePooledPlain<MoveBy>();
    a->initDuration(duration);
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

// Works from the stored start, not the current position, so rounding does not build up over the
// frames. From x = 100 with a delta of 40, t = 0.25 gives 110. Position changes made by others
// during the run are overwritten.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

Action* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = makePooledPlain<ScaleTo>();
    a->initDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {  // exact end; eased progress may overshoot past 1 and back
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
    } else {
        target_->setScaleX(lerp(startX_, endX_, t));
        target_->setScaleY(lerp(startY_, endY_, t));
    }
}

Action* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = makePooledPlain<RotateTo>();
    a->initDuration(duration);
    a->end_ = angle;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target) return;
    start_ = target->getRotation();
    // The turn is the difference of the two angles brought into (-180, 180].
    float d = std::fmod(end_ - start_, 360.f);
    // fmod leaves a value between -360 and 360, so one correction is enough. From 350 to 10 the
    // difference is -340, which becomes a turn of +20; from 10 to 350 it is 340, which becomes
    // -20. An exact half turn always comes out as +180.
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    delta_ = d;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The last step lands on the angle exactly as asked (not merely on an
    // equivalent one), so that callers comparing rotations see it arrived.
    target_->setRotation(t == 1.f ? end_ : start_ + delta_ * t);
}

Action* RotateTo::clone() const { return RotateTo::create(duration_, end_); }

Rotate3DTo* Rotate3DTo::create(float duration, float x, float y, float z) {
    auto* a = makePooledPlain<Rotate3DTo>();
    a->initDuration(duration);
    a->ex_ = x;
    a->ey_ = y;
    a->ez_ = z;
    return a;
}

void Rotate3DTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target) return;
    sx_ = target->getRotation3DX();
    sy_ = target->getRotation3DY();
    sz_ = target->getRotation3DZ();
}

void Rotate3DTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setRotation3D(ex_, ey_, ez_);
    } else {
        // Each axis runs straight between its two numbers, without RotateTo's shorter way round:
        // from 350 to 10 it turns back through 340 degrees.
        target_->setRotation3D(lerp(sx_, ex_, t), lerp(sy_, ey_, t), lerp(sz_, ez_, t));
    }
}

Action* Rotate3DTo::clone() const { return Rotate3DTo::create(duration_, ex_, ey_, ez_); }

// --- colour and opacity ----------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = makePooledPlain<TintTo>();
    a->initDuration(duration);
    a->to_ = Color3B{r, g, b};
    return a;
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Needs no branch for t == 1: whole numbers up to 255 are exact in a float, so the last step
    // lands on to_.
    target_->setColor(Color3B{lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

Action* TintTo::clone() const { return TintTo::create(duration_, to_.r, to_.g, to_.b); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = makePooledPlain<FadeTo>();
    a->initDuration(duration);
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The fade sets out from the opacity the node has now. A fade to 0 begun at 128 is at 64
    // halfway through.
    if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

Action* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = makePooledPlain<FadeIn>();
    a->initDuration(duration);
    a->to_ = 255;
    return a;
}

Action* FadeIn::clone() const { return FadeIn::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = makePooledPlain<FadeOut>();
    a->initDuration(duration);
    a->to_ = 0;
    return a;
}

Action* FadeOut::clone() const { return FadeOut::create(duration_); }

DelayTime* DelayTime::create(float duration) {
    auto* a = makePooledPlain<DelayTime>();
    a->initDuration(duration);
    return a;
}

Action* DelayTime::clone() const { return DelayTime::create(duration_); }

// --- instant actions -------------------------------------------------------------

Show* Show::create() { return makePooledPlain<Show>(); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Action* Show::clone() const { return Show::create(); }

Hide* Hide::create() { return makePooledPlain<Hide>(); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
Action* Hide::clone() const { return Hide::create(); }

CallFunc* CallFunc::create(std::function<void()> func) {
    auto* a = makePooledPlain<CallFunc>();
    a->func_ = std::move(func);
    return a;
}

void CallFunc::execute() {
    // The callback may drop the last reference to this action (and with it the
    // callback): the action is kept alive for the call. Copying the callback
    // instead would cost an allocation for most closures.
    RefPtr<CallFunc> keep(this);
    // Calling an empty std::function would throw, so an action made without a callback just does
    // nothing.
    if (func_) func_();
}

// Copies the callback: values it captured are duplicated for the clone, while captured pointers
// and references still lead to the same objects.
Action* CallFunc::clone() const { return CallFunc::create(func_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    auto* a = makePooledPlain<CallFuncN>();
    a->func_ = std::move(func);
    return a;
}

void CallFuncN::execute() {
    // Holds the node for the length of the call, since the callback may remove it from its parent
    // and drop the last other reference.
    RefPtr<Node> target(target_);
    RefPtr<CallFuncN> keep(this);  // as CallFunc::execute: no copy of the callback
    if (func_) func_(target.get());
}

Action* CallFuncN::clone() const { return CallFuncN::create(func_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = makePooledPlain<RemoveSelf>();
    a->cleanup_ = cleanup;
    return a;
}

void RemoveSelf::execute() {
    // The removal may stop this action in turn; InstantAction::step has marked it done by then, so
    // it is not executed a second time.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Action* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

}  // namespace eng
