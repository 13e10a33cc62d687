// Actions made of other actions: sequence, spawn, repeats and the elastic ease.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

namespace {

float nonNegative(float dt) { return (std::isfinite(dt) && dt > 0.f) ? dt : 0.f; }

// Children for a composite: nulls are dropped, and an action listed twice
// gets a copy for its second place (one action cannot run twice at once).
std::vector<RefPtr<Action>> collectChildren(const std::vector<Action*>& actions, const char* what) {
    std::vector<RefPtr<Action>> out;
    for (Action* a : actions) {
        if (!a) {
            ENG_LOG("%s: skipping a null action", what);
            continue;
        }
        const bool listed = std::any_of(out.begin(), out.end(), [a](const RefPtr<Action>& r) { return r.get() == a; });
        out.emplace_back(listed ? a->clone() : a);
    }
    return out;
}

std::vector<Action*> clonesOf(const std::vector<RefPtr<Action>>& actions) {
    std::vector<Action*> out;
    out.reserve(actions.size());
    for (const auto& a : actions) out.push_back(a->clone());
    return out;
}

// One step of the child a sequence or a repeat is on: starts it first if it
// has not started, and stops it once it is done. Returns the time the child
// left over when it finished; nothing while it still runs, or when its step
// stopped the parent (a callback removed the target or restarted the parent).
template <class ParentStopped>
std::optional<float> stepInTurn(Action& child, bool& started, Node* target, float dt, ParentStopped parentStopped) {
    if (!started) {
        child.startWithTarget(target);
        started = true;
    }
    const float left = child.step(dt);
    if (parentStopped() || !child.isDone()) return std::nullopt;
    child.stop();
    started = false;
    return left;
}

}  // namespace

// --- Sequence --------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = makePooledPlain<Sequence>();
    s->actions_ = collectChildren(actions, "sequence");
    float total = 0.f;
    for (const auto& a : s->actions_) total += a->getDuration();
    s->initDuration(total);
    return s;
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    // The first child starts with the sequence (an animation shows its first
    // frame at once); later ones when they are reached.
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
        currentStarted_ = true;
    }
}

float Sequence::step(float dt) {
    if (finished_) return dt;
    float remaining = nonNegative(dt);
    elapsed_ += remaining;
    const unsigned run = run_;
    while (current_ < actions_.size()) {
        const std::optional<float> left = stepInTurn(*actions_[current_], currentStarted_, target_, remaining,
                                                     [&] { return !target_ || run_ != run; });
        if (!left) return 0.f;
        ++current_;
        remaining = *left;  // the next child gets what this one did not need
    }
    finished_ = true;
    return remaining;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    IntervalAction::stop();
}

bool Sequence::isDone() const { return finished_; }

Action* Sequence::clone() const { return Sequence::create(clonesOf(actions_)); }

// --- Spawn -----------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* s = makePooledPlain<Spawn>();
    s->actions_ = collectChildren(actions, "spawn");
    float longest = 0.f;
    for (const auto& a : s->actions_) longest = std::max(longest, a->getDuration());
    s->initDuration(longest);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (const auto& a : actions_) a->startWithTarget(target);
}

float Spawn::step(float dt) {
    if (finished_) return dt;
    dt = nonNegative(dt);
    elapsed_ += dt;
    const unsigned run = run_;
    bool allDone = true;
    float leftover = dt;  // of the child that ends last in this step
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        Action* a = actions_[i].get();
        if (a->isDone()) continue;
        const float left = a->step(dt);
        if (!target_ || run_ != run) return 0.f;
        if (a->isDone()) {
            a->stop();
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0.f;
    finished_ = true;
    return leftover;
}

void Spawn::stop() {
    for (const auto& a : actions_) {
        if (!a->isDone()) a->stop();
    }
    IntervalAction::stop();
}

bool Spawn::isDone() const { return finished_; }

Action* Spawn::clone() const { return Spawn::create(clonesOf(actions_)); }

// --- Repeat ----------------------------------------------------------------------

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) {
        ENG_LOG("repeat: no action to repeat");
        return nullptr;
    }
    auto* r = makePooledPlain<Repeat>();
    r->inner_ = action;
    r->times_ = times;
    r->initDuration(action->getDuration() * float(times));
    return r;
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerStarted_ = true;
    }
}

float Repeat::step(float dt) {
    if (finished_) return dt;
    float remaining = nonNegative(dt);
    elapsed_ += remaining;
    const unsigned run = run_;
    while (done_ < times_) {
        const std::optional<float> left =
            stepInTurn(*inner_, innerStarted_, target_, remaining, [&] { return !target_ || run_ != run; });
        if (!left) return 0.f;
        ++done_;
        remaining = *left;
    }
    finished_ = true;
    return remaining;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    IntervalAction::stop();
}

bool Repeat::isDone() const { return finished_; }

Action* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

// --- RepeatForever ---------------------------------------------------------------

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) {
        ENG_LOG("repeat forever: no action to repeat");
        return nullptr;
    }
    auto* r = makePooledPlain<RepeatForever>();
    r->inner_ = action;
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    innerStarted_ = true;
}

float RepeatForever::step(float dt) {
    float remaining = nonNegative(dt);
    const unsigned run = run_;
    for (;;) {
        const std::optional<float> left =
            stepInTurn(*inner_, innerStarted_, target_, remaining, [&] { return !target_ || run_ != run; });
        if (!left) return 0.f;
        // A loop that takes no time would spin here for ever: it runs once a
        // step and restarts on the next one.
        if (inner_->getDuration() <= 0.f || *left >= remaining) return 0.f;
        remaining = *left;
    }
}

void RepeatForever::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    Action::stop();
}

Action* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }

// --- EaseElasticOut ----------------------------------------------------------------

EaseElasticOut* EaseElasticOut::create(IntervalAction* inner, float period) {
    if (!inner) {
        ENG_LOG("elastic ease: no action to ease");
        return nullptr;
    }
    auto* e = makePooledPlain<EaseElasticOut>();
    e->inner_ = inner;
    e->period_ = (std::isfinite(period) && period > 0.f) ? period : 0.3f;
    e->initDuration(inner->getDuration());
    return e;
}

float EaseElasticOut::ease(float t, float period) {
    if (t == 0.f || t == 1.f) return t;
    if (!(period > 0.f)) period = 0.3f;
    return std::pow(2.f, -10.f * t) * std::sin((t - period / 4.f) * 2.f * kPi / period) + 1.f;
}

void EaseElasticOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseElasticOut::update(float t) {
    if (target_) inner_->update(ease(t, period_));
}

void EaseElasticOut::stop() {
    inner_->stop();
    IntervalAction::stop();
}

Action* EaseElasticOut::clone() const {
    auto* inner = dynamic_cast<IntervalAction*>(inner_->clone());
    return EaseElasticOut::create(inner, period_);
}

}  // namespace eng
