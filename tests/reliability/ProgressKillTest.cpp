// Kill tests of saved progress: the desktop host plays the stages from launch with its autoplayer
// (`zentrova --headless --autoplay N-200`), writing a line on stderr just before each stage's end is
// saved ("stage N commits", asked for with ZENTROVA_MARK_COMMITS) and one on the result screen after it
// ("stage N cleared"), and is killed with SIGKILL at random instants, a third of them within 20 ms after
// a commit line. After each kill a fresh process reads the store: the saved progress keeps its rules and
// no stage whose save completed is lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "SavedInvariants.h"
#include "TempDirectory.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKillsPerCase = 100;
// Once every stage is cleared, the case starts again on a fresh store.
constexpr int kLastStage = 200;
// Random kills fall within this time after the child starts.
constexpr int kRandomKillMaxMs = 400;
constexpr int kAfterMarkerMaxMs = 20;
#if defined(ZENTROVA_UNDER_EMULATOR)
// Under an emulator this test runs slowly too: its own delays can put a kill aimed inside the window past
// it, so there a kill counts where it was aimed.
constexpr bool kCountsAimedKills = true;
#else
constexpr bool kCountsAimedKills = false;
#endif

void say(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        _exit(5);
    }
}

// The child: the desktop host playing stages `first` to 200 from launch with its autoplayer, its
// stderr (with the commit lines that ZENTROVA_MARK_COMMITS asks for) on the pipe.
[[noreturn]] void playUntilKilled(const std::string& storeFolder, int first, int fd) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (dup2(fd, STDERR_FILENO) < 0 || quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0) {
        _exit(126);
    }
    setenv("ZENTROVA_MARK_COMMITS", "1", 1);
    const std::string range = std::to_string(first) + "-" + std::to_string(kLastStage);
    execl(ZENTROVA_HOST_BINARY, "zentrova", "--headless", "--data-dir", storeFolder.c_str(), "--autoplay",
          range.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// What a fresh process reads back: the progress and the cleared stages, as one line.
[[noreturn]] void readStore(const std::string& storeFolder, int fd) {
    engine::setLogToStderr(false);
    if (!engine::KeyValueStore::openInstance(storeFolder)) {
        _exit(3);
    }
    const reliability::SavedProgress p = reliability::readSavedProgress();
    std::string line = std::to_string(p.unlockedStage) + " " + std::to_string(p.clearedMarks) + " " +
                       std::to_string(p.bestScore) + " " + std::to_string(p.selectPage);
    for (int stage = 1; stage <= 200; ++stage) {
        if (PrivateUserDefault::getIsUnlockedStage(stage)) {
            line += " " + std::to_string(stage);
        }
    }
    engine::KeyValueStore::closeInstance();
    say(fd, line);
    _exit(0);
}

// 'C' for the host's line before a stage's end is saved, 'D' for its line on the result screen after
// it, 0 for any other line; `stage` is the stage named.
char lineKind(const std::string& line, int& stage) {
    char word[16] = {};
    if (std::sscanf(line.c_str(), "zentrova: stage %d %15s", &stage, word) != 2) {
        return 0;
    }
    const std::string what = word;
    return what == "commits" ? 'C' : what == "cleared" ? 'D' : 0;
}

template <typename Body>
pid_t forkWithPipe(int& readFd, Body body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        body(fds[1]);
    }
    close(fds[1]);
    readFd = fds[0];
    return child;
}

// Lines the child has written so far, waiting at most `timeoutMs` for the first one.
std::vector<std::string> readLines(int fd, std::string& pending, int timeoutMs) {
    std::vector<std::string> lines;
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, timeoutMs) <= 0) {
        return lines;
    }
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        return lines;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return lines;
}

struct KillStats {
    int kills = 0;
    int afterMarker = 0;       // within 20 ms after a "C"
    int aimedAfterMarker = 0;  // aimed within 20 ms after a "C"
    int duringCommit = 0;      // after a "C" and before its "D"
    int stagesCommitted = 0;   // "D" lines seen
    int restarts = 0;          // fresh stores after kLastStagePlayed
};

class ProgressKill : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProgressKill, NoClearedStageIsLostAndTheRulesHold) {
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const testsupport::TempDirectory scratch("zentrova-kill");
    const fs::path folder = scratch.file("store");

    std::set<int> committed;    // stages whose "D" came: they must stay cleared
    std::set<int> readCleared;  // the cleared stages the last reader saw
    int lastUnlocked = 4;
    KillStats stats;
    // The game played through: a fresh store, from stage 1.
    const auto startAgain = [&]() {
        fs::remove_all(folder);
        committed.clear();
        readCleared.clear();
        lastUnlocked = 4;
        ++stats.restarts;
    };
    while (stats.kills < kKillsPerCase) {
        const bool killAfterMarker = stats.kills % 3 == 0;
        int fd = -1;
        const Clock::time_point start = Clock::now();
        int first = 1;
        while (readCleared.count(first)) {
            ++first;
        }
        if (first > kLastStage) {
            // Killed after the last stage's save: the game is through, start again.
            startAgain();
            continue;
        }
        const pid_t child = forkWithPipe(fd, [&](int out) { playUntilKilled(folder.string(), first, out); });
        ASSERT_GT(child, 0);

        const auto killAt = start + std::chrono::milliseconds(
                                        std::uniform_int_distribution<int>(0, kRandomKillMaxMs)(random));
        std::string pending;
        std::string hostSaid;  // its stderr, for a failure message
        Clock::time_point lastMarker{};
        int markedStage = 0;
        bool isKilled = false;
        bool isMarkerWait = false;
        Clock::time_point markerKillAt{};
        int status = 0;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const Clock::time_point due =
                isMarkerWait ? markerKillAt : (killAfterMarker ? now + std::chrono::seconds(30) : killAt);
            if (now >= due) {
                kill(child, SIGKILL);
                isKilled = true;
                break;
            }
            const int waitMs =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) +
                1;
            const std::vector<std::string> lines = readLines(fd, pending, std::min(waitMs, 5));
            for (const std::string& line : lines) {
                int stage = 0;
                const char kind = lineKind(line, stage);
                hostSaid += line + "\n";
                if (kind == 'C') {
                    lastMarker = Clock::now();
                    markedStage = stage;
                    if (killAfterMarker && !isMarkerWait) {
                        isMarkerWait = true;
                        // The commit takes about a millisecond: the cube crowds the kills toward the
                        // marker, so that more of them land inside it.
                        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
                        markerKillAt =
                            lastMarker +
                            std::chrono::microseconds(static_cast<int>(u * u * u * kAfterMarkerMaxMs * 1000));
                    }
                } else if (kind == 'D') {
                    committed.insert(stage);
                    markedStage = 0;
                    ++stats.stagesCommitted;
                }
            }
            if (waitpid(child, &status, WNOHANG) == child) {
                break;
            }
        }
        const Clock::time_point killedAt = Clock::now();
        if (isKilled) {
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        // Lines written before the kill are still in the pipe.
        for (const std::string& line : readLines(fd, pending, 0)) {
            hostSaid += line + "\n";
            int stage = 0;
            if (lineKind(line, stage) == 'D') {
                committed.insert(stage);
                markedStage = 0;
                ++stats.stagesCommitted;
            }
        }
        close(fd);
        if (!isKilled || !WIFSIGNALED(status)) {
            // Only a run through the last stage may end by itself.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && committed.count(kLastStage))
                << "the host ended by itself with status " << status << " after playing from stage " << first
                << ":\n"
                << hostSaid << pending;
            startAgain();
            continue;
        }
        ++stats.kills;
        const bool isLandedAfterMarker =
            lastMarker != Clock::time_point{} &&
            killedAt - lastMarker <= std::chrono::milliseconds(kAfterMarkerMaxMs);
        stats.aimedAfterMarker += isMarkerWait ? 1 : 0;
        if (isLandedAfterMarker || (kCountsAimedKills && isMarkerWait)) {
            ++stats.afterMarker;
        }
        stats.duringCommit += markedStage != 0 ? 1 : 0;

        int readerFd = -1;
        const pid_t reader = forkWithPipe(readerFd, [&](int out) { readStore(folder.string(), out); });
        ASSERT_GT(reader, 0);
        std::string readBack;
        std::vector<std::string> lines;
        for (int tries = 0; lines.empty() && tries < 200; ++tries) {
            lines = readLines(readerFd, readBack, 50);
        }
        close(readerFd);
        ASSERT_EQ(waitpid(reader, &status, 0), reader);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader failed, status " << status;
        ASSERT_EQ(lines.size(), 1u);

        std::istringstream words(lines[0]);
        reliability::SavedProgress progress;
        words >> progress.unlockedStage >> progress.clearedMarks >> progress.bestScore >> progress.selectPage;
        std::set<int> cleared;
        for (int stage; words >> stage;) {
            cleared.insert(stage);
        }
        int highest = lastUnlocked;
        const std::string problem = reliability::savedProgressProblem(progress, highest);
        ASSERT_TRUE(problem.empty()) << "after kill " << stats.kills << ": " << problem;
        ASSERT_GE(progress.unlockedStage, lastUnlocked)
            << "after kill " << stats.kills << ": progress went back";
        for (int stage : committed) {
            ASSERT_TRUE(cleared.count(stage))
                << "after kill " << stats.kills << ": stage " << stage << " was committed and is lost";
        }
        lastUnlocked = progress.unlockedStage;
        readCleared = cleared;
    }
    std::printf(
        "seed %u: %d kills, %d within %d ms after a commit marker%s (%d aimed there), %d during a commit, "
        "%d stage commits, %d fresh stores\n",
        seed, stats.kills, stats.afterMarker, kAfterMarkerMaxMs, kCountsAimedKills ? " or aimed there" : "",
        stats.aimedAfterMarker, stats.duringCommit, stats.stagesCommitted, stats.restarts);
    EXPECT_GE(stats.afterMarker * 3, stats.kills) << "a third of the kills fall just after a commit marker";
    EXPECT_GT(stats.stagesCommitted, 0);
}

// Three cases of 100 kills, run in parallel by ctest.
INSTANTIATE_TEST_SUITE_P(Seeds, ProgressKill, ::testing::Values(11u, 12u, 13u));

}  // namespace
