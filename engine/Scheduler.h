#pragma once
// Timers keyed by (target, key). A target is any object address (usually a
// Node); the key names one callback of that target. Targets are not retained:
// a node unschedules itself when it is cleaned up or destroyed.
//
// Safe iteration: callbacks may schedule or unschedule anything, including
// themselves, while the scheduler runs. Removed entries are only marked and
// are swept after the pass; entries added during a pass first run on the next
// update. Nothing fires after it was unscheduled, even later in the same pass.
//
// Timing of interval timers (all in this scheduler's scaled seconds):
//   - the first firing comes once `delay` has accumulated (delay 0: once
//     `interval` has, so interval 0 and delay 0 fire on the first update);
//     later firings every `interval`, the remainder carried over so that the
//     period does not drift;
//   - a timer fires at most once per update; when one step is longer than
//     the interval the missed firings are dropped (the phase keeps only the
//     remainder modulo the interval);
//   - the callback receives the time since it last fired (since it was
//     scheduled, for the first firing), i.e. dt for a per-frame timer;
//   - `repeat` extra firings: repeat 0 fires once (scheduleOnce).
// Updates run every update, by priority (lower first), ties in order of scheduling.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class ActionManager;

using SchedulerFunc = std::function<void(float dt)>;

class Scheduler : public Ref {
public:
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler() override;

    // Multiplies every dt this scheduler hands out (and hands to child schedulers).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Interval timer: fires after `delay`, then every `interval` seconds
    // (interval 0 = every update), `repeat` extra times (kRepeatForever = no end).
    // Scheduling an existing (target, key) only updates its interval.
    // paused = true pauses the whole target, as pauseTarget does.
    void schedule(SchedulerFunc func, void* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.f, bool paused = false);
    // Fires once after `delay` seconds.
    void scheduleOnce(SchedulerFunc func, void* target, const std::string& key, float delay);
    // Per-frame update ordered by priority (lower first); one per target
    // (scheduling it again replaces the old one from the next update on).
    void scheduleUpdate(SchedulerFunc func, void* target, int priority, bool paused = false);

    // Drives another scheduler (a node's own clock) from this one: the child
    // gets this scheduler's scaled dt every update. The target of the entry is
    // the child itself (unscheduleUpdate(child) ends it); the entry keeps the
    // child alive until then.
    void scheduleChild(Scheduler* child, int priority = 0, bool paused = false);
    // Runs an action manager on this scheduler, with the manager as target;
    // the entry keeps the manager alive until it is unscheduled.
    void scheduleActionManager(ActionManager* manager, int priority = 0, bool paused = false);

    void unschedule(void* target, const std::string& key);
    void unscheduleUpdate(void* target);
    // Every timer and the update of the target; also forgets a pause of it.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(void* target, const std::string& key) const;
    // Pausing affects both the timers and the update of the target.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs one step: updates (by priority), then timers (in order of scheduling).
    void update(float dt);

    // Number of live entries (updates + timers), for soak checks.
    std::size_t entryCount() const;

private:
    struct Entry;
    std::vector<Entry> updates_;
    std::vector<Entry> timers_;
    std::vector<Entry> pendingAdds_;
    std::unordered_set<void*> pausedTargets_;
    float timeScale_ = 1.f;
    int updating_ = 0;
    bool needsSweep_ = false;

    Entry* findTimer(void* target, const std::string& key);
    const Entry* findTimer(void* target, const std::string& key) const;
    void insertUpdate(Entry&& entry);
    void markRemoved(Entry& entry);
    void sweepIfIdle();
    void sweep();
};

}  // namespace eng
