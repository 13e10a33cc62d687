#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ActionManager.h"
#include "engine/Check.h"
#include "engine/Log.h"

namespace eng {

struct Scheduler::Entry {
    void* target = nullptr;
    std::string key;
    SchedulerFunc func;
    bool isUpdate = false;
    int priority = 0;
    // Timers only.
    float interval = 0.f;
    unsigned repeat = kRepeatForever;
    float delay = 0.f;
    bool useDelay = false;
    unsigned fired = 0;
    double phase = 0.0;      // time accumulated toward the next firing
    double sinceLast = 0.0;  // handed to the callback
    bool removed = false;
};

namespace {

// Slack for comparing accumulated frame times with a threshold: the sum of
// float frame steps can fall a rounding error short of an exact multiple.
double slackFor(double threshold) { return 1e-6 * std::max(1.0, threshold); }

float sanitizedSeconds(float s) { return (std::isfinite(s) && s > 0.f) ? s : 0.f; }

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::findTimer(void* target, const std::string& key) {
    for (auto* list : {&timers_, &pendingAdds_}) {
        for (Entry& e : *list) {
            if (!e.removed && !e.isUpdate && e.target == target && e.key == key) return &e;
        }
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::findTimer(void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->findTimer(target, key);
}

void Scheduler::schedule(SchedulerFunc func, void* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!ENG_CHECK(func, "scheduler: ignoring an empty callback for key '%s'", key.c_str())) return;
    interval = sanitizedSeconds(interval);
    delay = sanitizedSeconds(delay);
    if (paused) pausedTargets_.insert(target);
    if (Entry* existing = findTimer(target, key)) {
        existing->interval = interval;
        return;
    }
    Entry e;
    e.target = target;
    e.key = key;
    e.func = std::move(func);
    e.interval = interval;
    e.repeat = repeat;
    e.delay = delay;
    e.useDelay = delay > 0.f;
    if (updating_ > 0) {
        pendingAdds_.push_back(std::move(e));
    } else {
        timers_.push_back(std::move(e));
    }
}

void Scheduler::scheduleOnce(SchedulerFunc func, void* target, const std::string& key, float delay) {
    schedule(std::move(func), target, key, 0.f, 0, delay, false);
}

void Scheduler::insertUpdate(Entry&& entry) {
    // After every entry of the same priority: ties run in order of scheduling.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                                [](int p, const Entry& e) { return p < e.priority; });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(SchedulerFunc func, void* target, int priority, bool paused) {
    if (!ENG_CHECK(func, "scheduler: ignoring an empty update callback")) return;
    if (paused) pausedTargets_.insert(target);
    // One update per target: the old one (which may be running right now)
    // is only marked, and the new one takes over from the next update.
    for (auto* list : {&updates_, &pendingAdds_}) {
        for (Entry& e : *list) {
            if (e.isUpdate && !e.removed && e.target == target) markRemoved(e);
        }
    }
    Entry e;
    e.target = target;
    e.func = std::move(func);
    e.isUpdate = true;
    e.priority = priority;
    if (updating_ > 0) {
        pendingAdds_.push_back(std::move(e));
    } else {
        sweepIfIdle();
        insertUpdate(std::move(e));
    }
}

void Scheduler::scheduleChild(Scheduler* child, int priority, bool paused) {
    if (!ENG_CHECK(child && child != this, "scheduler: a scheduler cannot drive %s",
                   child ? "itself" : "a null child")) {
        return;
    }
    RefPtr<Scheduler> keep(child);
    scheduleUpdate([keep](float dt) { keep->update(dt); }, child, priority, paused);
}

void Scheduler::scheduleActionManager(ActionManager* manager, int priority, bool paused) {
    if (!ENG_CHECK(manager, "scheduler: no action manager to run")) return;
    RefPtr<ActionManager> keep(manager);
    scheduleUpdate([keep](float dt) { keep->update(dt); }, manager, priority, paused);
}

void Scheduler::markRemoved(Entry& entry) {
    entry.removed = true;
    needsSweep_ = true;
}

void Scheduler::unschedule(void* target, const std::string& key) {
    if (Entry* e = findTimer(target, key)) markRemoved(*e);
    sweepIfIdle();
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&updates_, &pendingAdds_}) {
        for (Entry& e : *list) {
            if (e.isUpdate && !e.removed && e.target == target) markRemoved(e);
        }
    }
    sweepIfIdle();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&updates_, &timers_, &pendingAdds_}) {
        for (Entry& e : *list) {
            if (!e.removed && e.target == target) markRemoved(e);
        }
    }
    // The address may be reused by a new object after this target is gone.
    pausedTargets_.erase(target);
    sweepIfIdle();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_, &pendingAdds_}) {
        for (Entry& e : *list) {
            if (!e.removed) markRemoved(e);
        }
    }
    pausedTargets_.clear();
    sweepIfIdle();
}

bool Scheduler::isScheduled(void* target, const std::string& key) const { return findTimer(target, key) != nullptr; }

void Scheduler::pauseTarget(void* target) { pausedTargets_.insert(target); }
void Scheduler::resumeTarget(void* target) { pausedTargets_.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::update(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    // One scale for the whole pass, even if a callback changes it.
    const float scaled = dt * timeScale_;
    ++updating_;

    // The vectors are not resized during the pass (additions wait in
    // pendingAdds_, removals are only marked), so the references stay valid.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Entry& e = updates_[i];
        if (e.removed || isTargetPaused(e.target)) continue;
        e.func(scaled);
    }

    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Entry& e = timers_[i];
        if (e.removed || isTargetPaused(e.target)) continue;
        e.phase += scaled;
        e.sinceLast += scaled;
        const double threshold = e.useDelay ? e.delay : e.interval;
        if (e.phase + slackFor(threshold) < threshold) continue;

        e.phase = std::max(0.0, e.phase - threshold);
        if (e.interval <= 0.f) {
            e.phase = 0.0;
        } else if (e.phase >= e.interval) {
            e.phase = std::fmod(e.phase, double(e.interval));  // missed firings are dropped
        }
        e.useDelay = false;
        const float handed = float(e.sinceLast);
        e.sinceLast = 0.0;
        // Marked before the call, so that the callback sees itself as gone
        // and may schedule the same key afresh.
        if (e.repeat != kRepeatForever && e.fired >= e.repeat) markRemoved(e);
        ++e.fired;
        e.func(handed);
    }

    if (--updating_ == 0) {
        sweep();
        for (Entry& e : pendingAdds_) {
            if (e.isUpdate) {
                insertUpdate(std::move(e));
            } else {
                timers_.push_back(std::move(e));
            }
        }
        pendingAdds_.clear();
    }
}

void Scheduler::sweepIfIdle() {
    if (updating_ == 0 && needsSweep_) sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // Callbacks are destroyed only after the lists are consistent again: a
    // callback may own the last reference to a node whose destructor
    // unschedules (and so re-enters this scheduler).
    std::vector<SchedulerFunc> dead;
    for (auto* list : {&updates_, &timers_, &pendingAdds_}) {
        std::size_t kept = 0;
        for (std::size_t r = 0; r < list->size(); ++r) {
            Entry& e = (*list)[r];
            if (e.removed) {
                dead.push_back(std::exchange(e.func, nullptr));
            } else {
                if (kept != r) (*list)[kept] = std::move(e);
                ++kept;
            }
        }
        list->resize(kept);
    }
}

std::size_t Scheduler::entryCount() const {
    std::size_t n = 0;
    for (auto* list : {&updates_, &timers_, &pendingAdds_}) {
        for (const Entry& e : *list) n += e.removed ? 0 : 1;
    }
    return n;
}

}  // namespace eng
