/*
 * Calls per-frame update functions and interval timers, each registered for a target, whenever
 * update is given the time of a frame. Update functions run first, by ascending priority, then
 * timers in the order they were added. While update runs, neither list changes shape: new entries
 * wait in m_pending and removed ones are only marked, and sweep applies both afterwards. This lets
 * a callback schedule or unschedule anything, itself included.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {
// Frame times summed in floats land a hair short of an interval; this much short still counts.
constexpr double kToleranceSeconds = 1e-5;
}  // namespace

// One registered callback. Priority matters only to update entries; key, interval, delay and
// repeat only to timers. The target serves purely as an identity to compare and is not
// dereferenced.
struct Scheduler::Entry {
    SchedulerFunc callback;
    const void* target = nullptr;
    std::string key;
    bool isUpdate = false;
    int priority = 0;
    double intervalSeconds = 0.0;
    double delaySeconds = 0.0;
    // Counts the calls after the first, so 2 means three calls in all.
    unsigned repeat = kRepeatForever;
    unsigned timesCalled = 0;
    bool isWaitingForDelay = false;
    // Time towards the next call, which carries a remainder over; sinceLastCall is instead the
    // full time handed to the callback.
    double dueClock = 0.0;
    double sinceLastCall = 0.0;
    bool isRemoved = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(SchedulerFunc callback, const void* target, int priority) {
    assert(callback && "scheduleUpdate needs a function");
    // Leaves one update entry per target; scheduling again replaces the function and the priority.
    unscheduleUpdate(target);
    auto entry = std::make_unique<Entry>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->isUpdate = true;
    entry->priority = priority;
    addEntry(std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    removeMatching([target](const Entry& e) { return e.isUpdate && e.target == target; });
}

void Scheduler::schedule(SchedulerFunc callback, const void* target, float intervalSeconds, unsigned repeat,
                         float delaySeconds, const std::string& key) {
    assert(callback && "schedule needs a function");
    assert(!key.empty() && "schedule needs a key");
    // The same key and target replace the earlier timer, whose clock starts afresh.
    unschedule(key, target);
    auto entry = std::make_unique<Entry>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->key = key;
    entry->intervalSeconds = std::max(0.0f, intervalSeconds);
    entry->delaySeconds = std::max(0.0f, delaySeconds);
    entry->repeat = repeat;
    entry->isWaitingForDelay = delaySeconds > 0.0f;
    addEntry(std::move(entry));
}

void Scheduler::schedule(SchedulerFunc callback, const void* target, float intervalSeconds,
                         const std::string& key) {
    schedule(std::move(callback), target, intervalSeconds, kRepeatForever, 0.0f, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    removeMatching([&](const Entry& e) { return !e.isUpdate && e.target == target && e.key == key; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    removeMatching([target](const Entry& e) { return e.target == target; });
}

void Scheduler::unscheduleAll() {
    removeMatching([](const Entry&) { return true; });
    // Pause marks belong to targets and not to entries, so unscheduling a single target leaves its
    // mark in place.
    m_pausedTargets.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto matches = [&](const std::unique_ptr<Entry>& e) {
        return !e->isRemoved && !e->isUpdate && e->target == target && e->key == key;
    };
    // Entries still pending count as scheduled, so a callback sees what it has just added.
    return std::any_of(m_timers.begin(), m_timers.end(), matches) ||
           std::any_of(m_pending.begin(), m_pending.end(), matches);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto matches = [&](const std::unique_ptr<Entry>& e) {
        return !e->isRemoved && e->isUpdate && e->target == target;
    };
    return std::any_of(m_updates.begin(), m_updates.end(), matches) ||
           std::any_of(m_pending.begin(), m_pending.end(), matches);
}

void Scheduler::pauseTarget(const void* target) {
    // The target needs no entries yet; those added later are held back as well. A paused timer
    // receives no time, so it resumes where it stopped instead of catching up.
    m_pausedTargets.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    m_pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return m_pausedTargets.count(target) != 0;
}

void Scheduler::update(float dt) {
    assert(!m_isUpdating && "Scheduler::update is not reentrant");
    m_isUpdating = true;
    // Indices, not iterators: callbacks may add entries (they wait in m_pending) or mark entries removed.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        Entry& entry = *m_updates[i];
        // Checked right before each call, so an entry removed or paused by an earlier callback is
        // skipped in the same frame.
        if (!entry.isRemoved && !isTargetPaused(entry.target)) {
            // A copy keeps the function alive even if the callback replaces its own entry.
            SchedulerFunc callback = entry.callback;
            callback(dt);
        }
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Entry& entry = *m_timers[i];
        if (!entry.isRemoved && !isTargetPaused(entry.target)) {
            runEntry(entry, dt);
        }
    }
    // Must come before sweep, which passes pending entries to addEntry; with the flag still set
    // they would only be queued again.
    m_isUpdating = false;
    sweep();
}

bool Scheduler::runEntry(Entry& entry, float dt) {
    entry.dueClock += dt;
    entry.sinceLastCall += dt;
    // The delay replaces the first interval and is not added to it: delay 2 and interval 0.5 call
    // at 2, 2.5 and 3 seconds.
    const double due = entry.isWaitingForDelay ? entry.delaySeconds : entry.intervalSeconds;
    if (entry.dueClock + kToleranceSeconds < due) {
        return false;
    }
    // Keeps the excess so that timers do not drift: with interval 0.1 and frames of 0.06 the
    // second frame fires at 0.12 and carries 0.02 over. The lower bound matters when the tolerance
    // lets a call happen slightly early.
    entry.dueClock = std::max(0.0, entry.dueClock - due);
    if (entry.intervalSeconds > 0.0 && entry.dueClock >= entry.intervalSeconds) {
        // Missed intervals collapse into one call: a frame of 0.35 with interval 0.1 calls once
        // with 0.35 and carries 0.05.
        entry.dueClock = std::fmod(entry.dueClock, entry.intervalSeconds);
    } else if (entry.intervalSeconds == 0.0) {
        // A zero interval fires every frame, so leftover time would only pile up.
        entry.dueClock = 0.0;
    }
    entry.isWaitingForDelay = false;
    const float elapsed = static_cast<float>(entry.sinceLastCall);
    entry.sinceLastCall = 0.0;
    ++entry.timesCalled;
    const bool isLast = entry.repeat != kRepeatForever && entry.timesCalled > entry.repeat;
    if (isLast) {
        // Marked before the call, so that the callback already sees the timer as unscheduled and
        // may schedule the same key again.
        entry.isRemoved = true;
    }
    SchedulerFunc callback = entry.callback;
    callback(elapsed);
    return true;
}

void Scheduler::addEntry(std::unique_ptr<Entry> entry) {
    if (m_isUpdating) {
        m_pending.push_back(std::move(entry));
        return;
    }
    if (entry->isUpdate) {
        const int priority = entry->priority;
        // Finds the place after all entries of equal priority, so that equals run in the order
        // they were added.
        auto position =
            std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                             [](int p, const std::unique_ptr<Entry>& e) { return p < e->priority; });
        m_updates.insert(position, std::move(entry));
    } else {
        m_timers.push_back(std::move(entry));
    }
}

void Scheduler::removeMatching(const std::function<bool(const Entry&)>& predicate) {
    // Includes pending entries, so one added and removed within the same update never runs.
    for (auto* list : {&m_updates, &m_timers, &m_pending}) {
        for (auto& entry : *list) {
            if (predicate(*entry)) {
                entry->isRemoved = true;
            }
        }
    }
    if (!m_isUpdating) {
        sweep();
    }
}

void Scheduler::sweep() {
    auto removed = [](const std::unique_ptr<Entry>& e) { return e->isRemoved; };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), removed), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), removed), m_timers.end());
    std::vector<std::unique_ptr<Entry>> pending;
    // Empties m_pending before the entries are sorted into their lists. They run for the first
    // time in the next update.
    pending.swap(m_pending);
    for (auto& entry : pending) {
        if (!entry->isRemoved) {
            addEntry(std::move(entry));
        }
    }
}

}  // namespace engine
