/*
 * Eight worker threads queue functions on one Director while the main thread runs its main loop,
 * and the test then counts how often and where each function ran. Each function has its own slot
 * in a shared vector, so a zero there is a lost function and a count above one a repeated one. The
 * workers must be joined before the last main loop pass, and that pass must come before the
 * checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/app/Director.h"

namespace engine {
namespace {

TEST(MainThreadQueueTest, FunctionsFromEightThreadsRunOnceEachOnTheMainThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    Director::destroyInstance();
    Director* director = Director::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
    // Written only on the main thread, by the queued functions.
    std::vector<int> runs(kThreads * kPerThread, 0);
    int offMainThread = 0;
    std::atomic<int> finishedThreads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Slots never overlap: function 5 of thread 3 gets 3 * 2000 + 5 = 6005.
                const int slot = t * kPerThread + i;
                director->performFunctionInMainThread([&runs, &offMainThread, slot, mainThread] {
                    ++runs[slot];
                    if (std::this_thread::get_id() != mainThread) {
                        ++offMainThread;
                    }
                });
            }
            ++finishedThreads;
        });
    }
    // The main loop keeps draining while the threads are still queueing.
    while (finishedThreads.load() < kThreads) {
        director->mainLoop(1.0f / 60.0f);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // A worker can queue its last functions after the loop above has drained for the last time, so
    // one more pass picks them up.
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(director->getQueuedFunctionCount(), 0u);
    EXPECT_EQ(offMainThread, 0);
    int lost = 0;
    int duplicated = 0;
    for (int count : runs) {
        lost += count == 0;
        duplicated += count > 1;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(duplicated, 0);
    Director::destroyInstance();
}

}  // namespace
}  // namespace engine
