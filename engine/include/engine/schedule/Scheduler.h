#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

/// A scheduled function; receives the time since its previous call (or since it was scheduled), in seconds.
using SchedulerFunc = std::function<void(float)>;

/// Calls functions every frame or at intervals on behalf of targets (any object address, not owned).
///
/// In one `update(dt)`: per-frame updates in ascending priority (equal priorities in scheduling order),
/// then keyed callbacks in scheduling order. Anything may be scheduled or unscheduled from inside a
/// callback: removals take effect at once (a removed callback is not called again, even later in the same
/// tick), additions are first called in the next tick. Paused targets keep their time: nothing of theirs
/// is called and their clocks stand still.
class Scheduler {
public:
    /// `repeat` value for callbacks without end.
    static constexpr unsigned kRepeatForever = UINT_MAX;
    /// Priority of the engine's own per-frame work (the action manager), run before everything else.
    static constexpr int kPrioritySystem = INT_MIN;

    /// An empty scheduler.
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls `callback(dt)` every frame for `target` at `priority` (a target has at most one update;
    /// scheduling it again replaces it).
    void scheduleUpdate(SchedulerFunc callback, const void* target, int priority);
    /// Removes the per-frame update of `target`.
    void unscheduleUpdate(const void* target);

    /// Calls `callback` under (`target`, `key`): first once `delaySeconds` have passed (or, with no delay,
    /// `intervalSeconds`), then every `intervalSeconds` (0: every frame), `repeat` + 1 calls in all.
    /// At most one call per tick; whole intervals missed by a long frame are dropped, the fraction is
    /// kept, so a steady rate does not drift. Scheduling an existing key again replaces it.
    void schedule(SchedulerFunc callback, const void* target, float intervalSeconds, unsigned repeat,
                  float delaySeconds, const std::string& key);
    /// Calls `callback` every `intervalSeconds` for ever.
    void schedule(SchedulerFunc callback, const void* target, float intervalSeconds, const std::string& key);
    /// Removes the keyed callback (nothing if there is none).
    void unschedule(const std::string& key, const void* target);
    /// Removes the target's update and keyed callbacks (its paused mark stays).
    void unscheduleAllForTarget(const void* target);
    /// Removes everything and forgets every paused mark.
    void unscheduleAll();
    /// True while (`target`, `key`) is scheduled.
    bool isScheduled(const std::string& key, const void* target) const;
    /// True while `target` has a per-frame update.
    bool isUpdateScheduled(const void* target) const;

    /// Stops everything of `target` until `resumeTarget`; applies to callbacks scheduled later, too.
    void pauseTarget(const void* target);
    /// Lifts the paused mark of `target`.
    void resumeTarget(const void* target);
    /// True while `target` carries the paused mark.
    bool isTargetPaused(const void* target) const;

    /// Advances every clock by `dt` seconds and calls what is due.
    void update(float dt);

private:
    struct Entry;

    void addEntry(std::unique_ptr<Entry> entry);
    void removeMatching(const std::function<bool(const Entry&)>& predicate);
    void sweep();
    bool runEntry(Entry& entry, float dt);

    std::vector<std::unique_ptr<Entry>> m_updates;
    std::vector<std::unique_ptr<Entry>> m_timers;
    std::vector<std::unique_ptr<Entry>> m_pending;
    std::unordered_set<const void*> m_pausedTargets;
    bool m_isUpdating = false;
};

}  // namespace engine
