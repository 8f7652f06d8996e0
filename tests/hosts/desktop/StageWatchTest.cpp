/*
 * Runs the zentrova program with --watch as a child process and changes its stage file while it
 * runs. WatchedRun starts the child and reads its stdout through a pipe, while waitForShots polls
 * the folder where the screenshots appear. Each test waits for the reaction to one save before
 * making the next, so that every state is seen. Output lines are consumed as they are read, so
 * waits must follow the order in which the program prints.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Limit for one wait, not for a whole test. Waits return as soon as they find what they look for,
// so a generous value costs time only on failure.
constexpr auto kPatience = std::chrono::seconds(60);

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Overwrites the file in place; the temporary stream is closed before this returns, so the whole
// text has been handed to the system.
void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The number is padded to three digits: 7 gives stage_007.tmx and 120 gives stage_120.tmx.
std::string committedStage(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "/stages/stage_%03d.tmx", stage);
    return readAll(std::string(ZENTROVA_ASSET_DIR) + name);
}

// The zentrova program running headless on a stage file with --watch; its standard output read line
// by line. Stopped with SIGTERM, as a designer's Ctrl-C would.
class WatchedRun {
public:
    WatchedRun(const fs::path& folder, const fs::path& stageFile) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        // Built before the fork, so the child has its own copy of these strings for the argv
        // pointers to refer to.
        const std::vector<std::string> args = {ZENTROVA_PROGRAM,
                                               "--headless",
                                               "--stage",
                                               stageFile.string(),
                                               "--watch",
                                               "--assets",
                                               ZENTROVA_ASSET_DIR,
                                               "--data-dir",
                                               (folder / "data").string(),
                                               "--shots-dir",
                                               (folder / "shots").string()};
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            // The log goes to /dev/null and not into the pipe, where it could mix with the lines
            // the tests wait for.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            // Keeps the child off the tester's own display and away from a video driver set in the
            // environment.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers
            // copied from the test process; 127 is the shell's code for a command that was not
            // found.
            _exit(127);
        }
        // The parent has to give up its write end, or read would never report the end of the
        // output once the child is gone.
        close(out[1]);
        m_out = out[0];
    }

    ~WatchedRun() {
        // stop() resets m_pid, so a child already stopped is not signalled twice. A test that
        // leaves early through an ASSERT still has its child ended and reaped here.
        if (m_pid > 0) {
            stop();
        }
        if (m_out >= 0) {
            close(m_out);
        }
    }

    // The next output line containing `part`, or empty when none comes in time.
    std::string waitForLine(const std::string& part) {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            // Whole lines already buffered are used up before the pipe is read again. A chunk
            // "a\nb" yields "a" and keeps "b" until the rest of that line arrives.
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (line.find(part) != std::string::npos) {
                    return line;
                }
                // A line that does not match is dropped for good; a later call cannot find it.
                continue;
            }
            pollfd fd{m_out, POLLIN, 0};
            // The short timeout brings the loop back to its deadline even when the child prints
            // nothing.
            if (poll(&fd, 1, 200) > 0) {
                char chunk[4096];
                const ssize_t n = read(m_out, chunk, sizeof chunk);
                // Zero means the child has closed its output, so no further line can come and
                // waiting out the deadline would be pointless.
                if (n <= 0) {
                    return {};
                }
                m_buffer.append(chunk, static_cast<std::size_t>(n));
            }
        }
        return {};
    }

    // Asks the program to stop and returns its exit code (-1 when it did not exit normally).
    int stop() {
        kill(m_pid, SIGTERM);
        int status = 0;
        // Blocks until the child has ended, and reaps it so that no zombie is left.
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

// The screenshots written so far whose names end with `suffix`, in order.
std::vector<fs::path> shotsOf(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> shots;
    std::error_code error;
    // The program may not have made the folder yet. With the error code given, that yields an
    // empty loop where the other overload would throw.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The size test comes first because the subtraction below is unsigned and would wrap for a
        // name shorter than the suffix.
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            shots.push_back(entry.path());
        }
    }
    // Directory order is unspecified; the names start with a zero-padded number such as 001-, so
    // sorting puts the oldest first.
    std::sort(shots.begin(), shots.end());
    return shots;
}

// Waits until `count` screenshots ending with `suffix` exist.
std::vector<fs::path> waitForShots(const fs::path& folder, const std::string& suffix, std::size_t count) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        auto shots = shotsOf(folder, suffix);
        if (shots.size() >= count) {
            return shots;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After a timeout the caller gets what there is, and its size check fails with the real count.
    return shotsOf(folder, suffix);
}

class StageWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_scratch.path();
        m_stage = m_folder / "stage_007.tmx";
    }

    const testsupport::TempDirectory m_scratch{"zentrova_watch"};
    fs::path m_folder;
    fs::path m_stage;
};

TEST_F(StageWatchTest, AnEditOnDiskRebuildsTheBoardInPlace) {
    writeAll(m_stage, readAll(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx"));
    WatchedRun run(m_folder, m_stage);
    const std::string first = run.waitForLine(" moves");
    ASSERT_NE(first.find("stage_007.tmx: "), std::string::npos) << first;
    // The first board must be on file before the edit, or shots[0] below could not stand for the
    // old map.
    ASSERT_EQ(waitForShots(m_folder / "shots", "GameScene.png", 1).size(), 1u);

    writeAll(m_stage, committedStage(120));  // any stage but the fixture's
    const std::string second = run.waitForLine(" moves");
    ASSERT_FALSE(second.empty());
    // Both lines begin with the same path, so the difference has to lie in what follows it.
    EXPECT_NE(second, first) << "the edited stage is solved again";
    const auto shots = waitForShots(m_folder / "shots", "GameScene.png", 2);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(readAll(shots[0]), readAll(shots[1])) << "the board shows the edited map";
    // Zero also shows that the program handles SIGTERM itself: death by the signal would give -1.
    EXPECT_EQ(run.stop(), 0);
    // Looked at after the stop, so that a write made on the way out would be noticed too.
    EXPECT_FALSE(fs::exists(m_folder / "data")) << "the saved progress is left alone";
}

TEST_F(StageWatchTest, ABrokenSaveShowsItsProblemsUntilAGoodOne) {
    const std::string good = readAll(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx");
    writeAll(m_stage, good);
    WatchedRun run(m_folder, m_stage);
    const std::string loaded = run.waitForLine(" moves");
    ASSERT_FALSE(loaded.empty());
    // The first board is shown before the save that breaks it, or a loaded machine may replace it first.
    ASSERT_EQ(waitForShots(m_folder / "shots", "GameScene.png", 1).size(), 1u);

    // Object 5, a car, named as a type the board does not know.
    std::string broken = good;
    const std::string car = "<object id=\"5\" name=\"3\"";
    ASSERT_NE(broken.find(car), std::string::npos);
    broken.replace(broken.find(car), car.size(), "<object id=\"5\" name=\"9\"");
    writeAll(m_stage, broken);
    const std::string problem = run.waitForLine("name '9' is not a piece type");
    EXPECT_NE(problem.find("stage_007.tmx: object 5: "), std::string::npos) << problem;
    EXPECT_EQ(waitForShots(m_folder / "shots", "StageProblemsLayer.png", 1).size(), 1u);

    writeAll(m_stage, good);
    // The same text under the same path must give the very line of the first load.
    EXPECT_EQ(run.waitForLine(" moves"), loaded);
    // The first board and the repaired one; the problems screenshot ends in another name and is
    // not counted.
    EXPECT_EQ(waitForShots(m_folder / "shots", "GameScene.png", 2).size(), 2u);
    EXPECT_EQ(run.stop(), 0);
}

// Editors that save by renaming leave no file for a moment; one that stays away is named as such.
TEST_F(StageWatchTest, ADeletedFileSaysSoUntilItComesBack) {
    const std::string good = readAll(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx");
    writeAll(m_stage, good);
    WatchedRun run(m_folder, m_stage);
    const std::string loaded = run.waitForLine(" moves");
    ASSERT_FALSE(loaded.empty());
    fs::remove(m_stage);
    // Waiting here before the file is restored makes sure the program noticed the loss. An empty
    // result means that the line did not come.
    EXPECT_NE(run.waitForLine("stage_007.tmx: the file is gone (deleted or moved)"), "");
    writeAll(m_stage, good);
    EXPECT_EQ(run.waitForLine(" moves"), loaded);
    EXPECT_EQ(run.stop(), 0);
}

}  // namespace
