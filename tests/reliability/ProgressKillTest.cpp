// Kill tests of saved progress: a child plays stages from launch with the autoplayer on the headless
// harness, saying on a pipe just before each stage's end-of-stage commit ("C N") and once it is done
// ("D N"), and is killed with SIGKILL at random instants, a third of them within 20 ms after a "C".
// After each kill a fresh process reads the store: the saved progress keeps its rules and no stage whose
// commit was done is lost.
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
#include <thread>
#include <vector>

#include "Common/GameApplication.h"
#include "Common/PrivateUserDefault.h"
#include "Game/Layers/GameLayer.h"
#include "GameDriving.h"
#include "SavedInvariants.h"
#include "Scenes/GameScene.h"
#include "autoplay/Autoplayer.h"
#include "autoplay/StagePlan.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"
#include "engine/testing/HeadlessHarness.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKillsPerCase = 100;
// Once stages up to this one are cleared, the case starts again on a fresh store: later stages take
// longer to play and add nothing the first ones do not.
constexpr int kLastStagePlayed = 200;
// The board ends the game this long after the clear.
constexpr double kClearToEndSeconds = 1.25;
// Random kills fall within this time after the child starts.
constexpr int kRandomKillMaxMs = 400;
constexpr int kAfterMarkerMaxMs = 20;

void say(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        _exit(5);
    }
}

int firstUnclearedStage() {
    for (int stage = 1; stage <= PrivateUserDefault::getUnlockedStage(); ++stage) {
        if (!PrivateUserDefault::getIsUnlockedStage(stage)) {
            return stage;
        }
    }
    return PrivateUserDefault::getUnlockedStage() + 1;
}

// The child: plays the first uncleared stage, then the next, until killed. Exits 2 once every stage up
// to kLastStagePlayed is cleared; other exits are failures.
[[noreturn]] void playUntilKilled(const std::string& storeFolder, int fd) {
    engine::setLogToStderr(false);
    engine::FileUtils::getInstance().setAssetRoot(ZENTROVA_ASSET_DIR);
    engine::setCurrentLanguageCode("en");
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    engine::NullAudioEngine audio;
    engine::AudioEngine::setInstance(&audio);
    if (!engine::KeyValueStore::openInstance(storeFolder)) {
        _exit(3);
    }
    engine::HeadlessHarness harness(engine::Size{640, 1136});
    GameApplication app;
    if (!harness.launch(app)) {
        _exit(4);
    }
    reliability::HarnessTouches touches(harness);
    harness.advance(0.5);
    for (;;) {
        const int stage = firstUnclearedStage();
        if (stage > kLastStagePlayed) {
            _exit(2);
        }
        autoplay::StagePlan plan = autoplay::planStage(
            engine::FileUtils::getInstance().fullPathForFilename(GameLayer::stageFileName(stage)));
        if (!plan.error.empty()) {
            _exit(6);
        }
        engine::Director::getInstance()->replaceScene(GameScene::createScene(kGameModeNormal, stage, false));
        harness.step();
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        harness.tap(engine::Vec2{window.width / 2.0f, window.height / 2.0f});
        autoplay::Autoplayer player(std::move(plan.drags), touches);
        double clearedAt = -1.0;
        bool isMarked = false;
        for (int frame = 0;; ++frame) {
            GameScene* game = autoplay::Autoplayer::findGameScene();
            if (!game || frame > 60 * 600 || player.getState() == autoplay::Autoplayer::State::Failed) {
                _exit(7);
            }
            if (game->getIsGameOver()) {
                break;
            }
            GameLayer* board = game->getGameLayer();
            if (board && board->getIsCleared() && clearedAt < 0.0) {
                clearedAt = harness.getElapsedSeconds();
            }
            // The next frame or the one after ends the game and commits the progress.
            if (!isMarked && clearedAt >= 0.0 &&
                harness.getElapsedSeconds() - clearedAt >=
                    kClearToEndSeconds - 2.0 * harness.getFrameSeconds()) {
                say(fd, "C " + std::to_string(stage));
                isMarked = true;
            }
            player.update();
            harness.step();
        }
        say(fd, "D " + std::to_string(stage));
        harness.advance(1.0);
    }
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
    int afterMarker = 0;      // within 20 ms after a "C"
    int duringCommit = 0;     // after a "C" and before its "D"
    int stagesCommitted = 0;  // "D" lines seen
    int restarts = 0;         // fresh stores after kLastStagePlayed
};

class ProgressKill : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProgressKill, NoClearedStageIsLostAndTheRulesHold) {
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const fs::path folder = fs::temp_directory_path() /
                            ("zentrova-kill-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    fs::remove_all(folder);

    std::set<int> committed;  // stages whose "D" came: they must stay cleared
    int lastUnlocked = 4;
    KillStats stats;
    while (stats.kills < kKillsPerCase) {
        const bool killAfterMarker = stats.kills % 3 == 0;
        int fd = -1;
        const Clock::time_point start = Clock::now();
        const pid_t child = forkWithPipe(fd, [&](int out) { playUntilKilled(folder.string(), out); });
        ASSERT_GT(child, 0);

        const auto killAt = start + std::chrono::milliseconds(
                                        std::uniform_int_distribution<int>(0, kRandomKillMaxMs)(random));
        std::string pending;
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
                std::istringstream words(line);
                char kind = 0;
                int stage = 0;
                words >> kind >> stage;
                if (kind == 'C') {
                    lastMarker = Clock::now();
                    markedStage = stage;
                    if (killAfterMarker && !isMarkerWait) {
                        isMarkerWait = true;
                        markerKillAt =
                            lastMarker + std::chrono::microseconds(std::uniform_int_distribution<int>(
                                             0, kAfterMarkerMaxMs * 1000)(random));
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
            if (line.rfind("D ", 0) == 0) {
                committed.insert(std::stoi(line.substr(2)));
                markedStage = 0;
                ++stats.stagesCommitted;
            }
        }
        close(fd);
        if (!isKilled || !WIFSIGNALED(status)) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
                << "the child ended by itself with status " << status;
            fs::remove_all(folder);
            committed.clear();
            lastUnlocked = 4;
            ++stats.restarts;
            continue;
        }
        ++stats.kills;
        if (lastMarker != Clock::time_point{} &&
            killedAt - lastMarker <= std::chrono::milliseconds(kAfterMarkerMaxMs)) {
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
    }
    fs::remove_all(folder);
    std::printf(
        "seed %u: %d kills, %d within %d ms after a commit marker, %d during a commit, %d stage "
        "commits, %d fresh stores\n",
        seed, stats.kills, stats.afterMarker, kAfterMarkerMaxMs, stats.duringCommit, stats.stagesCommitted,
        stats.restarts);
    EXPECT_GE(stats.afterMarker * 3, stats.kills) << "a third of the kills fall just after a commit marker";
    EXPECT_GT(stats.stagesCommitted, 0);
}

// Three cases of 100 kills, run in parallel by ctest.
INSTANTIATE_TEST_SUITE_P(Seeds, ProgressKill, ::testing::Values(11u, 12u, 13u));

}  // namespace
