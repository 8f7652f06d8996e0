/*
 * Feeds a scheduler hand-made frame times and checks which callbacks run, in what order and with
 * what elapsed time. There are two kinds: updates, one per target and ordered by priority, and
 * keyed callbacks with interval, repeat count and delay, identified by target and key together.
 * Each test makes its own scheduler and calls update() directly, so no director or clock is
 * involved.
 */
#include "engine/schedule/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

int g_targetA = 0;
int g_targetB = 0;
// Targets serve as identities: their addresses tell them apart, and the integers behind them are
// not read here.
const void* const kA = &g_targetA;
const void* const kB = &g_targetB;

void run(Scheduler& scheduler, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        scheduler.update(dt);
    }
}

// `repeat` counts the calls after the first, so 2 gives three calls and 0 gives one.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<float> frames;
    std::vector<int> callFrames;  // indices of the frames in which the callback runs
};

TEST(SchedulerTest, KeyedCallbacksFollowIntervalRepeatAndDelay) {
    const float f = 1.0f / 60.0f;
    // In the long-frame case 0.35 holds three intervals of 0.1 but gives one call and keeps 0.05;
    // then 0.06 is too little and 0.11 is enough, hence frames 0 and 2. In the uneven case 1.2
    // triggers a call and keeps 0.2, which two more frames of 0.4 bring to 1.0.
    const std::vector<TimerCase> cases = {
        {"every frame", 0.0f, Scheduler::kRepeatForever, 0.0f, {f, f, f}, {0, 1, 2}},
        {"board step at 60 fps", f, Scheduler::kRepeatForever, 0.0f, {f, f, f, f}, {0, 1, 2, 3}},
        {"interval of three frames",
         3 * f,
         Scheduler::kRepeatForever,
         0.0f,
         std::vector<float>(9, f),
         {2, 5, 8}},
        {"repeat twice means three calls", 0.0f, 2, 0.0f, std::vector<float>(6, f), {0, 1, 2}},
        {"once after a delay", 0.0f, 0, 0.05f, std::vector<float>(6, f), {2}},
        {"delay then interval", 0.1f, 1, 0.05f, {0.05f, 0.05f, 0.05f, 0.05f}, {0, 2}},
        {"long frame drops whole intervals",
         0.1f,
         Scheduler::kRepeatForever,
         0.0f,
         {0.35f, 0.01f, 0.05f},
         {0, 2}},
        {"uneven frames keep the fraction",
         1.0f,
         Scheduler::kRepeatForever,
         0.0f,
         {0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
         {2, 4}},
    };
    for (const TimerCase& c : cases) {
        Scheduler scheduler;
        std::vector<int> calls;
        // Captured by reference and increased after each update, so the callback records the index
        // of the frame it runs in.
        int frame = 0;
        scheduler.schedule([&](float) { calls.push_back(frame); }, kA, c.interval, c.repeat, c.delay, "t");
        for (; frame < static_cast<int>(c.frames.size()); ++frame) {
            scheduler.update(c.frames[frame]);
        }
        EXPECT_EQ(calls, c.callFrames) << c.name;
    }
}

TEST(SchedulerTest, CallbackReceivesTheTimeSinceItsPreviousCall) {
    Scheduler scheduler;
    std::vector<float> elapsed;
    scheduler.schedule([&](float dt) { elapsed.push_back(dt); }, kA, 0.1f, "t");
    // The first call comes at 0.06 + 0.06 = 0.12 and leaves 0.02 over. With 0.03 and 0.05 that
    // makes 0.10, enough for the second call, which is told 0.08: the time since the last call,
    // without the carried part.
    for (float dt : {0.06f, 0.06f, 0.03f, 0.05f}) {
        scheduler.update(dt);
    }
    ASSERT_EQ(elapsed.size(), 2u);
    EXPECT_FLOAT_EQ(elapsed[0], 0.12f);
    EXPECT_FLOAT_EQ(elapsed[1], 0.08f);
}

TEST(SchedulerTest, FiniteCallbackIsUnscheduledAfterItsLastCall) {
    Scheduler scheduler;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, kA, 0.0f, 1, 0.0f, "t");
    EXPECT_TRUE(scheduler.isScheduled("t", kA));
    run(scheduler, 5, 0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(scheduler.isScheduled("t", kA));
}

TEST(SchedulerTest, UpdatesRunByPriorityThenKeyedCallbacks) {
    Scheduler scheduler;
    std::vector<std::string> order;
    // Registered in an order unlike the expected one, so the result comes from the rules: lower
    // priority numbers first, keyed callbacks after the updates.
    scheduler.schedule([&](float) { order.push_back("timer"); }, kA, 0.0f, "t");
    scheduler.scheduleUpdate([&](float) { order.push_back("b0"); }, kB, 0);
    scheduler.scheduleUpdate([&](float) { order.push_back("a-1"); }, kA, -1);
    scheduler.scheduleUpdate([&](float) { order.push_back("system"); }, &order, Scheduler::kPrioritySystem);
    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"system", "a-1", "b0", "timer"}));
}

TEST(SchedulerTest, UnschedulingInsideACallbackTakesEffectAtOnce) {
    Scheduler scheduler;
    int first = 0;
    int second = 0;
    scheduler.schedule(
        [&](float) {
            ++first;
            // "second" would have its turn later in this same tick, so its count of 0 shows that
            // removal does not wait for the tick to end.
            scheduler.unschedule("second", kA);
            scheduler.unschedule("first", kA);
        },
        kA, 0.0f, "first");
    scheduler.schedule([&](float) { ++second; }, kA, 0.0f, "second");
    run(scheduler, 3, 0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(SchedulerTest, SchedulingInsideACallbackStartsNextTick) {
    Scheduler scheduler;
    std::vector<std::string> order;
    scheduler.schedule(
        [&](float) {
            order.push_back("outer");
            // Both additions wait for the next tick, where "update" precedes "inner" although it
            // was added later, because updates go first.
            scheduler.schedule([&](float) { order.push_back("inner"); }, kB, 0.0f, 0, 0.0f, "inner");
            scheduler.scheduleUpdate([&](float) { order.push_back("update"); }, kB, 0);
        },
        kA, 0.0f, 0, 0.0f, "outer");
    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "update", "inner"}));
}

TEST(SchedulerTest, ReschedulingAKeyReplacesIt) {
    Scheduler scheduler;
    std::vector<int> calls;
    scheduler.schedule([&](float) { calls.push_back(1); }, kA, 0.0f, "t");
    scheduler.schedule([&](float) { calls.push_back(2); }, kA, 0.0f, "t");
    // The same key under another target is a separate entry, so it does not replace the one for
    // kA.
    scheduler.schedule([&](float) { calls.push_back(3); }, kB, 0.0f, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST(SchedulerTest, ACallbackMayReplaceItselfWhileRunning) {
    Scheduler scheduler;
    std::vector<int> calls;
    scheduler.schedule(
        [&](float) {
            calls.push_back(1);
            // Replaces the entry whose callback is still executing. The new one waits for the next
            // tick, hence 1, 2, 2 and not two calls in the first frame.
            scheduler.schedule([&](float) { calls.push_back(2); }, kA, 0.0f, "t");
        },
        kA, 0.0f, "t");
    run(scheduler, 3, 0.1f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST(SchedulerTest, PausedTargetsStandStill) {
    Scheduler scheduler;
    int a = 0;
    int b = 0;
    int updates = 0;
    scheduler.schedule([&](float) { ++a; }, kA, 0.25f, "t");
    scheduler.schedule([&](float) { ++b; }, kB, 0.25f, "t");
    scheduler.scheduleUpdate([&](float) { ++updates; }, kA, 0);
    run(scheduler, 2, 0.1f);
    scheduler.pauseTarget(kA);
    EXPECT_TRUE(scheduler.isTargetPaused(kA));
    run(scheduler, 10, 0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(updates, 2);
    // kB runs through all 12 frames: 1.2 s holds four intervals of 0.25. kA stops at 0.2 s, so a
    // single further frame brings it to 0.3 and its first call.
    EXPECT_EQ(b, 4);
    scheduler.resumeTarget(kA);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 1) << "its clock resumed at 0.2 s, not at 1.2 s";
    EXPECT_EQ(updates, 3);
}

TEST(SchedulerTest, PauseMarkAppliesToCallbacksScheduledLater) {
    Scheduler scheduler;
    int calls = 0;
    // The target has nothing scheduled yet; the mark is remembered and holds back the callback
    // added next.
    scheduler.pauseTarget(kA);
    scheduler.schedule([&](float) { ++calls; }, kA, 0.0f, "t");
    run(scheduler, 3, 0.1f);
    EXPECT_EQ(calls, 0);
}

TEST(SchedulerTest, UnscheduleAllForTargetLeavesOthers) {
    Scheduler scheduler;
    int a = 0;
    int b = 0;
    scheduler.schedule([&](float) { ++a; }, kA, 0.0f, "x");
    scheduler.schedule([&](float) { ++a; }, kA, 0.0f, "y");
    scheduler.scheduleUpdate([&](float) { ++a; }, kA, 0);
    // Shares the key "x" with kA's entry, so the test also shows that removal goes by target and
    // not by key.
    scheduler.schedule([&](float) { ++b; }, kB, 0.0f, "x");
    scheduler.unscheduleAllForTarget(kA);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(scheduler.isUpdateScheduled(kA));
}

}  // namespace
}  // namespace engine
