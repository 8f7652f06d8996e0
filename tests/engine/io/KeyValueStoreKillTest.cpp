#include "engine/io/KeyValueStore.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <random>
#include <thread>

namespace engine {
namespace {

using testsupport::TempDirectory;

// The child continues the sequence from what the store holds, writing three keys per step in one batch
// and reporting each step on the pipe only after its flush returned.
[[noreturn]] void writeUntilKilled(const std::string& folder, int reportFd) {
    auto store = KeyValueStore::open(folder);
    if (!store) {
        _exit(3);
    }
    for (std::int64_t step = store->getIntegerForKey("a", 0) + 1;; ++step) {
        {
            KeyValueStore::Batch batch(*store);
            store->setIntegerForKey("a", static_cast<int>(step));
            store->setStringForKey("text", "step " + std::to_string(step));
            store->setIntegerForKey("b", static_cast<int>(step));
        }
        if (write(reportFd, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) {
            _exit(4);
        }
    }
}

TEST(KeyValueStoreKillTest, EveryValueReadBackWasWrittenAndNothingFlushedIsLost) {
    TempDirectory folder;
    std::mt19937 random(20240501u);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    std::int64_t lastSeen = 0;
    int roundsKilledInTheLoop = 0;
    constexpr int kKills = 220;
    for (int round = 0; round < kKills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            writeUntilKilled(folder.path(), pipeFds[1]);
        }
        close(pipeFds[1]);
        std::int64_t reported = lastSeen;
        std::int64_t step = 0;
        const auto readStep = [&] {
            if (read(pipeFds[0], &step, sizeof step) != static_cast<ssize_t>(sizeof step)) {
                return false;
            }
            EXPECT_EQ(step, reported + 1) << "steps are reported in order";
            reported = step;
            return true;
        };
        // Most rounds wait for the writer's first flushed step, so the kill lands inside its write loop;
        // every tenth round kills at once, while the child may still be opening or recovering the store.
        const bool killInTheLoop = round % 10 != 0;
        if (killInTheLoop) {
            ASSERT_TRUE(readStep()) << "the writer died before its first step in round " << round;
            ++roundsKilledInTheLoop;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
        while (readStep()) {
        }
        close(pipeFds[0]);

        auto store = KeyValueStore::open(folder.path());
        ASSERT_NE(store, nullptr);
        const std::int64_t a = store->getIntegerForKey("a", 0);
        // The flushed step is there; at most the one commit in flight at the kill may be there as well.
        ASSERT_GE(a, reported) << "round " << round;
        ASSERT_LE(a, reported + 1) << "round " << round;
        ASSERT_EQ(store->getIntegerForKey("b", 0), a) << "a batch was half saved in round " << round;
        ASSERT_EQ(store->getStringForKey("text", "step 0"), "step " + std::to_string(a));
        lastSeen = a;
    }
    EXPECT_GE(lastSeen, roundsKilledInTheLoop);
}

}  // namespace
}  // namespace engine
