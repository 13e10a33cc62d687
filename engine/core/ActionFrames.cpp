// Actions that need a particular node type: frame animation (Sprite) and
// progress (ProgressTimer). Kept apart so that the rest of the action code
// does not depend on those node types.
#include <cmath>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace eng {

// --- Animation -------------------------------------------------------------------

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    return makePooled<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    // Filling the list anew lets init be run again without keeping frames from the first call.
    frames_.clear();
    for (SpriteFrame* f : frames) {
        if (f) {
            // Missing frames leave no gap: A, null, B is stored as A, B. A list of nothing but
            // nulls gives an animation without frames, which init still accepts.
            frames_.emplace_back(f);
        } else {
            ENG_LOG("animation: skipping a missing frame");
        }
    }
    // A NaN, infinite, zero or negative delay is stored as 0.
    delay_ = (std::isfinite(delayPerUnit) && delayPerUnit > 0.f) ? delayPerUnit : 0.f;
    loops_ = loops;
    return true;
}

// --- Animate ---------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        ENG_LOG("animate: no animation");
        return nullptr;
    }
    auto* a = makePooledPlain<Animate>();
    a->animation_ = animation;
    a->initDuration(animation->getDuration());
    return a;
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    lastShown_ = -1;
    original_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        if (target) ENG_LOG("animate: the target is not a sprite; nothing is shown");
        return;
    }
    // The sprite's own frame must be saved before the first animation frame goes on, or stop would
    // put back the animation's frame instead.
    original_ = sprite->getSpriteFrame();
    const auto& frames = animation_->getFrames();
    if (!frames.empty()) {
        sprite->setSpriteFrame(frames.front().get());
        lastShown_ = 0;
    }
}

// Picks the frame from the time fraction t alone, so skipped or repeated steps do no harm. With 4
// frames and 2 loops total is 8: t = 0.5 gives k = 4, which is frame 0 of the second loop, and t =
// 1 gives 8, held to k = 7, frame 3.
void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const std::size_t n = frames.size();
    const std::size_t total = n * std::max(1u, animation_->getLoops());
    // Frame k (counting through every loop) from time k * delay; the small
    // bias keeps an exact frame boundary from rounding down to the previous frame.
    double units = std::floor(double(std::clamp(t, 0.f, 1.f)) * double(total) + 1e-4);
    std::size_t k = units >= double(total) ? total - 1 : std::size_t(units);
    const int index = int(k % n);
    // The sprite is touched only when the frame changes, as many updates fall within one frame's
    // time.
    if (index != lastShown_) {
        sprite->setSpriteFrame(frames[std::size_t(index)].get());
        lastShown_ = index;
    }
}

void Animate::stop() {
    // The restore needs target_, so it comes before the base class ends the action.
    if (animation_->getRestoreOriginalFrame() && original_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    }
    original_ = nullptr;
    IntervalAction::stop();
}

Action* Animate::clone() const { return Animate::create(animation_.get()); }

// --- ProgressTo ------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = makePooledPlain<ProgressTo>();
    a->initDuration(duration);
    a->to_ = percent;
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressTimer*>(target)) {
        // The start value is read when the action starts, not when it is created, so it continues
        // from wherever the bar stands by then.
        from_ = bar->getPercentage();
    } else if (target) {
        ENG_LOG("progress: the target is not a progress node; nothing changes");
    }
}

// Moves in a straight line from from_ to to_: from 20 to 80, t = 0.25 gives 35. At t = 1 the
// target value is set directly, so rounding cannot leave the bar just short of it.
void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressTimer*>(target_))
        bar->setPercentage(t == 1.f ? to_ : from_ + (to_ - from_) * t);
}

Action* ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }

}  // namespace eng
