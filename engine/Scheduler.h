#pragma once
// Timers keyed by (target, key). A target is any object address (usually a
// Node); the key names one callback of that target.
//
// Safe iteration: callbacks may schedule or unschedule anything, including
// themselves, while the scheduler runs. Removed entries are only marked and
// are swept after the pass; entries added during a pass first run on the next
// update. Nothing fires after it was unscheduled, even later in the same pass.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {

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
    void schedule(SchedulerFunc func, void* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.f, bool paused = false);
    // Fires once after `delay` seconds.
    void scheduleOnce(SchedulerFunc func, void* target, const std::string& key, float delay);
    // Per-frame update ordered by priority (lower first); one per target.
    void scheduleUpdate(SchedulerFunc func, void* target, int priority, bool paused = false);

    void unschedule(void* target, const std::string& key);
    void unscheduleUpdate(void* target);
    // Every timer and the update of the target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(void* target, const std::string& key) const;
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
    std::vector<void*> pausedTargets_;
    float timeScale_ = 1.f;
    int updating_ = 0;
    bool needsSweep_ = false;

    Entry* findTimer(void* target, const std::string& key);
    const Entry* findTimer(void* target, const std::string& key) const;
    void sweep();
};

}  // namespace eng
