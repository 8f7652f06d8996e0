// Two real copies of the program on one data folder: a window session playing stages 1-3 and a
// headless one clearing 1-20. Whichever saves last, no cleared stage, open count or best score is lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A running zentrova with its stderr and stdout in `log`.
class Copy {
public:
    Copy(const std::vector<std::string>& arguments, const std::string& log, bool isWindow) {
        m_pid = fork();
        if (m_pid == 0) {
            if (std::freopen(log.c_str(), "w", stdout) == nullptr) {
                _exit(127);
            }
            dup2(fileno(stdout), STDERR_FILENO);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (isWindow) {
                setenv("SDL_VIDEODRIVER", "dummy", 1);
            } else {
                unsetenv("SDL_VIDEODRIVER");
            }
            std::vector<char*> argv{const_cast<char*>(ZENTROVA_PROGRAM)};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(ZENTROVA_PROGRAM, argv.data());
            _exit(127);
        }
    }
    ~Copy() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            wait();
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    pid_t pid() const { return m_pid; }
    /// The exit code, or -1 when it died of a signal.
    int wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

std::string readText(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits up to 60 s for `isDone`.
bool waitFor(const std::function<bool()>& isDone) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!isDone()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// True once process `pid` has the store's file open.
bool hasStoreOpen(pid_t pid) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (fs::read_symlink(entry.path(), error).filename() == "keyvalue.sqlite") {
            return true;
        }
    }
    return false;
}

struct Progress {
    int unlocked = 4;
    int bestScore = 0;
    std::vector<int> cleared;
};

Progress readProgress(const std::string& file) {
    Progress progress;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM entries ORDER BY length(key), key", -1, &select,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const int value = sqlite3_column_int(select, 1);
            const std::string mark = "Zentrova_IsUnlockedStage_";
            if (key == "Zentrova_UnlockedStage") {
                progress.unlocked = value;
            } else if (key == "Zentrova_BestScore_1") {
                progress.bestScore = value;
            } else if (key.rfind(mark, 0) == 0 && value != 0) {
                progress.cleared.push_back(std::stoi(key.substr(mark.size())));
            }
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return progress;
}

// When the window copy is held still while the headless one plays: from launch (it read the fresh
// file and saves everything after the other), or after its first stage's save.
struct Order {
    const char* name;
    const char* windowLineBeforeHold;  // empty: as soon as it has read the file
};

void PrintTo(const Order& order, std::ostream* out) {
    *out << order.name;
}

class SharedFolderTest : public ::testing::TestWithParam<Order> {};

TEST_P(SharedFolderTest, TheCopyThatSavesLastLosesNothing) {
    const testsupport::TempDirectory folder;
    const std::string data = folder.file("data");
    const std::string windowLog = folder.file("window.txt");
    Copy window({"--assets", ZENTROVA_ASSET_DIR, "--data-dir", data, "--autoplay", "1-3"}, windowLog, true);
    const std::string line = GetParam().windowLineBeforeHold;
    ASSERT_TRUE(waitFor([&] {
        return line.empty() ? hasStoreOpen(window.pid())
                            : readText(windowLog).find(line) != std::string::npos;
    })) << readText(windowLog);
    // The file is read within milliseconds of its opening; the window takes seconds to play a stage.
    std::this_thread::sleep_for(line.empty() ? 200ms : 0ms);
    ASSERT_EQ(kill(window.pid(), SIGSTOP), 0);
    const std::string heldAt = readText(windowLog);
    ASSERT_EQ(heldAt.find(line.empty() ? "stage 1 cleared" : "stage 2 cleared"), std::string::npos) << heldAt;

    Copy headless({"--headless", "--assets", ZENTROVA_ASSET_DIR, "--data-dir", data, "--autoplay", "1-20"},
                  folder.file("headless.txt"), false);
    EXPECT_EQ(headless.wait(), 0) << readText(folder.file("headless.txt"));
    ASSERT_EQ(kill(window.pid(), SIGCONT), 0);
    EXPECT_EQ(window.wait(), 0) << readText(windowLog);

    const Progress progress = readProgress(data + "/keyvalue.sqlite");
    std::vector<int> all(20);
    for (int stage = 1; stage <= 20; ++stage) {
        all[stage - 1] = stage;
    }
    EXPECT_EQ(progress.cleared, all);
    EXPECT_EQ(progress.unlocked, 24);
    EXPECT_EQ(progress.bestScore, 20);
}

INSTANTIATE_TEST_SUITE_P(Orders, SharedFolderTest,
                         ::testing::Values(Order{"HeldFromLaunch", ""},
                                           Order{"HeldAfterItsFirstStage", "stage 1 cleared"}),
                         [](const ::testing::TestParamInfo<Order>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
