/*
 * Runs the whole desktop host in process and checks what it leaves behind: exit codes,
 * screenshots, recordings, reports and the node tree. The fixture supplies a scratch folder and
 * headless options under a run name, and each test changes the few options it is about. Time is
 * counted in steps of 1/60 s, so script times, frame bounds and shot times can be compared
 * exactly. The window tests turn headless off and use SDL's dummy drivers, which need no display
 * or sound card. Several tests put the end of one host in an inner scope before the next step
 * reads its files or starts another host.
 */
#include "DesktopHost.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ExitCode.h"
#include "HostPaths.h"
#include "HostRunFixture.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

using DesktopHostTest = HostRunFixture;

TEST_F(DesktopHostTest, ScreenshotsAreTakenAtTheArtResolution) {
    // The heights fit a design 320 points wide whose height is rounded up and then drawn at two
    // pixels a point. For 1440 x 3120 that is 3120 / 4.5 = 693.33, so 694 points and 1388 pixels,
    // where scaling the frame straight to 640 wide would give 1387.
    for (const auto& [frame, expected] :
         std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>{{{720, 1280}, {640, 1138}},
                                                                          {{1080, 1920}, {640, 1138}},
                                                                          {{640, 960}, {640, 960}},
                                                                          {{1440, 3120}, {640, 1388}},
                                                                          {{1536, 2048}, {640, 854}}}) {
        HostOptions options = headless("art" + std::to_string(frame.first));
        options.frameWidth = frame.first;
        options.frameHeight = frame.second;
        // One frame is far too short for the title's intro, yet the title's picture is still
        // written: a shot that waits for its screen is taken at the end of the run at the latest.
        options.frames = 1;
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        const std::string png = readFile(fs::path(options.shotsDir) / "001-TitleScene.png");
        // The size check comes before the bytes are indexed, because the last one read below is
        // byte 23.
        ASSERT_GT(png.size(), 24u);
        // Width and height sit big-endian in the IHDR chunk, bytes 16 to 23.
        const auto be32 = [&png](std::size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) |
                   (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), expected.first) << frame.first << "x" << frame.second;
        EXPECT_EQ(be32(20), expected.second) << frame.first << "x" << frame.second;
    }
}

TEST_F(DesktopHostTest, EachScreensShotWaitsUntilTheScreenIsReady) {
    // START is enabled 5.45 s after launch, when the title's intro has played; it is tapped at 7 s.
    const fs::path script = m_folder / "start.txt";
    std::ofstream(script) << "7.0 down 0 360 962\n7.05 up 0 360 962\n";
    HostOptions options = headless("ready");
    options.scriptFile = script.string();
    options.seconds = 9.0;
    // Taken 0.1 s before the tap, this shows the finished title. The numbered title picture must
    // match it byte for byte, so it cannot come from the middle of the intro.
    options.shotsAt.push_back(TimedShot{6.9, "ready.png"});
    DesktopHost host(options);
    ASSERT_EQ(host.run(), ExitOk);
    // Proves that the tap hit START. Otherwise the run would have stayed on the title and the
    // comparison below would say nothing about leaving it.
    ASSERT_EQ(nlohmann::json::parse(host.getReport().toJson())["scenes"],
              nlohmann::json({"TitleScene", "SelectScene"}));
    const std::string ready = readFile(fs::path(options.shotsDir) / "ready.png");
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(readFile(fs::path(options.shotsDir) / "001-TitleScene.png"), ready);
}

TEST_F(DesktopHostTest, WindowShotsGoToThePicturesFolderOrShotsFolderAndNeverOverwrite) {
    ScopedEnvironment video("SDL_VIDEODRIVER", "dummy");
    ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
    ScopedEnvironment config("XDG_CONFIG_HOME", (m_folder / "config").string());
    fs::create_directories(m_folder / "config");
    // On a Linux desktop this file names the user's pictures folder, so pointing XDG_CONFIG_HOME
    // here keeps the shots out of the real one.
    std::ofstream(m_folder / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << (m_folder / "pictures").string() << "\"\n";
    for (const bool hasShotsDir : {false, true}) {
        HostOptions options = headless(hasShotsDir ? "shots" : "pictures");
        options.isHeadless = false;
        options.frames = 5;
        const fs::path folder = hasShotsDir ? fs::path(options.shotsDir) : m_folder / "pictures";
        if (!hasShotsDir) {
            options.shotsDir.clear();
        }
        fs::create_directories(folder);
        // Number 001 is taken before the run starts, so the two new shots must move on to 002 and
        // 003 and leave this text as it is.
        std::ofstream(folder / "zentrova-001.png") << "an earlier run's";
        // The S key twice, waiting in SDL's queue for the window's first frame.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        for (int i = 0; i < 2; ++i) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_s;
            ASSERT_EQ(SDL_PushEvent(&key), 1);
        }
        testing::internal::CaptureStdout();
        {
            // The host is gone before the captured output is read, so lines printed while it shuts
            // down are included too.
            DesktopHost host(options);
            EXPECT_EQ(host.run(), ExitOk);
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        EXPECT_EQ(readFile(folder / "zentrova-001.png"), "an earlier run's");
        for (const char* name : {"zentrova-002.png", "zentrova-003.png"}) {
            // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset
            // of 1.
            EXPECT_EQ(readFile(folder / name).substr(1, 3), "PNG") << name;
            EXPECT_NE(printed.find("zentrova: screenshot saved to " + (folder / name).string() + "\n"),
                      std::string::npos)
                << printed;
        }
    }
}

// The title stands still once its intro has played: the window shows that picture once and then
// draws nothing more, while the steps go on.
TEST_F(DesktopHostTest, WindowShowsAStillPictureOnce) {
    ScopedEnvironment video("SDL_VIDEODRIVER", "dummy");
    ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
    HostOptions options = headless("still");
    options.isHeadless = false;
    // 480 steps are 8 s. The intro ends after about 5.45 x 60 = 327 of them, which leaves some 150
    // steps with nothing new to show. The bound of 420 below is the start of the last 60 steps.
    options.frames = 480;
    DesktopHost host(options);
    ASSERT_EQ(host.run(), ExitOk);
    EXPECT_GT(host.getPresentedFrames(), 60) << "the intro's frames are shown";
    EXPECT_LT(host.getPresentedFrames(), 480);
    EXPECT_LT(host.getLastPresentedFrame(), 420) << "nothing is shown over the last still second";
}

TEST_F(DesktopHostTest, RecordedSessionReplaysToTheSameTreeAndLastPicture) {
    // The player's session: the app sent away and back on the title, then title, stage select and
    // stage 1 played by the autoplayer, whose touches are recorded like a person's.
    const fs::path script = m_folder / "session.txt";
    std::ofstream(script) << "# away and back during the intro\n"
                             "1.0 background\n"
                             "1.5 foreground\n";
    HostOptions original = headless("original");
    original.scriptFile = script.string();
    original.autoplay = StageRange{1, 1};
    original.recordFile = (m_folder / "recorded.txt").string();
    original.shotsAt.push_back(TimedShot{9.0, "in-play.png"});
    {
        DesktopHost host(original);
        ASSERT_EQ(host.run(), ExitOk);
    }
    HostOptions replay = headless("replay");
    // The replay gets no autoplay, no timed shot and no frame bound. The touches, the in-play
    // picture and the end of the run all have to come from the recorded file.
    replay.scriptFile = original.recordFile;
    {
        DesktopHost host(replay);
        ASSERT_EQ(host.run(), ExitOk);
    }
    const std::string tree = readFile(original.treeFile);
    // Without this check two missing or empty trees would count as equal.
    ASSERT_FALSE(tree.empty());
    EXPECT_NE(tree.find("\"EndingScene\""), std::string::npos) << "the stage was not cleared";
    EXPECT_EQ(readFile(replay.treeFile), tree);
    for (const char* shot :
         {"in-play.png", "001-TitleScene.png", "003-GameScene.png", "004-EndingScene.png"}) {
        const std::string picture = readFile(fs::path(original.shotsDir) / shot);
        ASSERT_FALSE(picture.empty()) << shot;
        EXPECT_EQ(readFile(fs::path(replay.shotsDir) / shot), picture) << shot;
    }
    const nlohmann::json first = nlohmann::json::parse(readFile(original.reportFile));
    const nlohmann::json second = nlohmann::json::parse(readFile(replay.reportFile));
    // Just these parts of the two reports are compared, since the first run was an autoplay run
    // and the replay was not.
    EXPECT_EQ(second["frames"], first["frames"]);
    EXPECT_EQ(second["settings"], first["settings"]);
    EXPECT_EQ(second["host"], first["host"]);
    EXPECT_EQ(second["scenes"], nlohmann::json({"TitleScene", "SelectScene", "GameScene", "EndingScene"}));
    const std::string recorded = readFile(original.recordFile);
    EXPECT_NE(recorded.find(" background"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" down 0 "), std::string::npos);
    EXPECT_NE(recorded.find(" shot in-play.png"), std::string::npos);
    EXPECT_NE(recorded.find(" quit"), std::string::npos);
}

TEST_F(DesktopHostTest, ReportListsEverySavedSetting) {
    HostOptions options = headless("settings");
    {
        // The store is written and flushed in its own scope, so it is closed before the host opens
        // the same data folder.
        auto store = engine::KeyValueStore::open(options.dataDir);
        ASSERT_TRUE(store);
        store->setBoolForKey("zentrova.sound", true);
        store->setIntegerForKey("zentrova.cleared", 12);
        store->setStringForKey("zentrova.name", "lot");
        store->setFloatForKey("zentrova.volume", 0.5f);
        ASSERT_TRUE(store->flush());
    }
    options.frames = 2;
    DesktopHost host(options);
    ASSERT_EQ(host.run(), ExitOk);
    const nlohmann::json report = nlohmann::json::parse(readFile(options.reportFile));
    EXPECT_EQ(report["frames"], 2);
    EXPECT_EQ(report["scenes"], nlohmann::json({"TitleScene"}));
    // The saved bool comes back as a number. nlohmann::json does not hold true equal to 1, so a
    // report that wrote true would fail here.
    EXPECT_EQ(report["settings"]["zentrova.sound"], 1);
    EXPECT_EQ(report["settings"]["zentrova.cleared"], 12);
    EXPECT_EQ(report["settings"]["zentrova.name"], "lot");
    EXPECT_EQ(report["settings"]["zentrova.volume"], 0.5);
}

TEST_F(DesktopHostTest, BoundsEndTheRunAtTheRightFrame) {
    struct Case {
        const char* name;
        std::optional<long> frames;
        std::optional<double> seconds;
        long expected;
    };
    // At 60 steps a second 0.5 s is 30 frames. With both bounds the earlier one wins: 0.25 s is 15
    // frames, well before 100. With neither, a headless run stops by itself after 300 frames,
    // which is 5 s.
    const Case cases[] = {
        {"frames", 7, std::nullopt, 7},
        {"seconds", std::nullopt, 0.5, 30},
        {"both", 100, 0.25, 15},
        {"neither", std::nullopt, std::nullopt, 300},
    };
    for (const Case& c : cases) {
        HostOptions options = headless(c.name);
        options.frames = c.frames;
        options.seconds = c.seconds;
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk) << c.name;
        EXPECT_EQ(host.getFrames(), c.expected) << c.name;
    }
}

TEST_F(DesktopHostTest, LanguageComesFromTheOptionElseFromLang) {
    HostOptions options = headless("language");
    options.frames = 1;
    // The option has to win whatever LANG holds on the machine that runs the test.
    options.language = "ja";
    {
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        EXPECT_EQ(engine::getCurrentLanguageCode(), "ja");
    }
    options.language.clear();
    const char* previous = std::getenv("LANG");
    // The value is copied because setenv may overwrite or free the text that getenv pointed to.
    // The pointer itself is kept just to tell an unset variable from an empty one.
    const std::string saved = previous ? previous : "";
    setenv("LANG", "fr_FR.UTF-8", 1);
    {
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        // The language is the part of the locale before the underscore, so fr_FR.UTF-8 gives fr.
        EXPECT_EQ(engine::getCurrentLanguageCode(), "fr");
    }
    if (previous) {
        setenv("LANG", saved.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}

TEST_F(DesktopHostTest, DefaultDataFolderFollowsXdgDataHome) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(defaultDataDir(), "/somewhere/data/zentrova");
    unsetenv("XDG_DATA_HOME");
    // The middle of the path is searched for because the part in front of it is the user's home
    // folder, which differs between machines.
    EXPECT_NE(defaultDataDir().find("/.local/share/zentrova"), std::string::npos);
    // No else is needed: when the variable was not set before the test, the unsetenv above has
    // already put that state back.
    if (previous) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }
}

TEST_F(DesktopHostTest, SetUpFailuresGiveTheirExitCodes) {
    struct Case {
        const char* name;
        std::function<void(HostOptions&)> change;
        int exitCode;
    };
    const fs::path badScript = m_folder / "bad.txt";
    // The first line is valid and the second is not, so one bad line must reject the script even
    // after good ones.
    std::ofstream(badScript) << "0 down 0 1 2\n0.5 jump\n";
    const Case cases[] = {
        {"missing asset folder", [](HostOptions& o) { o.assetDir += "/no_such_folder"; }, ExitMissingAssets},
        {"unreadable script", [this](HostOptions& o) { o.scriptFile = (m_folder / "none.txt").string(); },
         ExitBadScript},
        {"bad script line", [&badScript](HostOptions& o) { o.scriptFile = badScript.string(); },
         ExitBadScript},
        {"unwritable data folder", [](HostOptions& o) { o.dataDir = "/proc/zentrova"; }, ExitDataDir},
    };
    for (const Case& c : cases) {
        HostOptions options = headless("failure");
        // Each case spoils one option of a set that otherwise works, so the exit code can be
        // traced to that one cause.
        c.change(options);
        DesktopHost host(options);
        EXPECT_EQ(host.run(), c.exitCode) << c.name;
    }
}

TEST_F(DesktopHostTest, OutputsThatCannotBeWrittenGiveTheOutputExitCode) {
    struct Case {
        const char* name;
        std::function<void(HostOptions&)> change;
    };
    // /proc takes no new folders or files, and /dev/full takes no bytes.
    const Case cases[] = {
        {"shots folder", [](HostOptions& o) { o.shotsDir = "/proc/zentrova/shots"; }},
        {"record file", [](HostOptions& o) { o.recordFile = "/proc/zentrova/input.txt"; }},
        {"record file filling up", [](HostOptions& o) { o.recordFile = "/dev/full"; }},
        {"report", [](HostOptions& o) { o.reportFile = "/proc/zentrova/report.json"; }},
        {"tree file", [](HostOptions& o) { o.treeFile = "/dev/full"; }},
    };
    for (const Case& c : cases) {
        HostOptions options = headless("output");
        // The run itself is short and succeeds, so the exit code can come from nothing but the
        // output that failed.
        options.frames = 2;
        c.change(options);
        DesktopHost host(options);
        EXPECT_EQ(host.run(), ExitOutputFailed) << c.name;
    }
}

}  // namespace
}  // namespace desktop
