#include "DesktopHost.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "TempPath.h"

#include "ExitCode.h"
#include "HostPaths.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh folder per test for data, shots and outputs.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = tempPath(std::string("zentrova_host_") + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::setLogToStderr(true);
        fs::remove_all(m_folder);
    }

    // A headless demo run on the good probe assets (the demo draws its own pictures).
    HostOptions headless(const std::string& name) const {
        HostOptions options;
        options.isHeadless = true;
        options.assetDir = ZENTROVA_FIXTURE_DIR "/desktop/assets_good";
        options.dataDir = (m_folder / name / "data").string();
        options.shotsDir = (m_folder / name / "shots").string();
        options.reportFile = (m_folder / name / "report.json").string();
        options.treeFile = (m_folder / name / "tree.json").string();
        return options;
    }

    fs::path m_folder;
};

TEST_F(DesktopHostTest, DemoWalkThroughIsTheSameOnEveryRun) {
    std::vector<std::string> reports;
    std::vector<std::vector<std::string>> shots;
    for (const char* name : {"first", "second"}) {
        HostOptions options = headless(name);
        options.isDemo = true;
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        reports.push_back(readFile(options.reportFile));
        std::vector<std::string> pictures;
        for (const char* shot :
             {"001-DemoTitleScene.png", "002-DemoBoardScene.png", "003-DemoTitleScene.png"}) {
            ASSERT_TRUE(fs::exists(fs::path(options.shotsDir) / shot)) << shot;
            pictures.push_back(readFile(fs::path(options.shotsDir) / shot));
        }
        shots.push_back(pictures);
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_NE(shots[0][0], shots[0][1]);

    const nlohmann::json report = nlohmann::json::parse(reports[0]);
    EXPECT_EQ(report["scenes"], nlohmann::json({"DemoTitleScene", "DemoBoardScene", "DemoTitleScene"}));
    EXPECT_GT(report["frames"].get<int>(), 200);
    ASSERT_EQ(report["audio"].size(), 2u);
    EXPECT_EQ(report["audio"][0]["call"], "playEffect");
    EXPECT_EQ(report["audio"][0]["args"][0], "SE_Enter.wav");
    EXPECT_TRUE(report["host"].is_array());
}

TEST_F(DesktopHostTest, ScreenshotsAreTakenAtTheArtResolution) {
    for (const auto& [frame, expected] :
         std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>{{{720, 1280}, {640, 1138}},
                                                                          {{1080, 1920}, {640, 1138}},
                                                                          {{640, 960}, {640, 960}},
                                                                          {{1536, 2048}, {640, 854}}}) {
        HostOptions options = headless("art" + std::to_string(frame.first));
        options.frameWidth = frame.first;
        options.frameHeight = frame.second;
        options.frames = 1;
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        const std::string png = readFile(fs::path(options.shotsDir) / "001-DemoTitleScene.png");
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

TEST_F(DesktopHostTest, RecordedSessionReplaysToTheSameTreeAndLastPicture) {
    // Press start on the title (its button is at 50% across, 25% up; in a 720 × 1280 frame that is pixel
    // 360, 1280 - 0.25 × 1280 × 569 / 568.9 ≈ 960), wait on the lot, take a picture.
    const fs::path script = m_folder / "session.txt";
    std::ofstream(script) << "# a person's session\n"
                             "0.5 down 0 360 960\n"
                             "0.55 move 0 362 958\n"
                             "0.6 up 0 362 958\n"
                             "1.9 down 3 100 400\n"
                             "2.1 up 3 100 410\n"
                             "2.5 background\n"
                             "2.6 foreground\n"
                             "3 shot last.png\n"
                             "3 quit\n";
    HostOptions original = headless("original");
    original.scriptFile = script.string();
    original.recordFile = (m_folder / "recorded.txt").string();
    {
        DesktopHost host(original);
        ASSERT_EQ(host.run(), ExitOk);
    }
    HostOptions replay = headless("replay");
    replay.scriptFile = original.recordFile;
    {
        DesktopHost host(replay);
        ASSERT_EQ(host.run(), ExitOk);
    }
    const std::string tree = readFile(original.treeFile);
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(nlohmann::json::parse(tree)["class"], "desktop::DemoBoardScene");  // the start button worked
    EXPECT_EQ(readFile(replay.treeFile), tree);
    const std::string picture = readFile(fs::path(original.shotsDir) / "last.png");
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(readFile(fs::path(replay.shotsDir) / "last.png"), picture);
    const std::string recorded = readFile(original.recordFile);
    EXPECT_NE(recorded.find(" down 0 360 960"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" background"), std::string::npos);
    EXPECT_NE(recorded.find(" quit"), std::string::npos);
}

TEST_F(DesktopHostTest, ReportListsEverySavedSetting) {
    HostOptions options = headless("settings");
    {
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
    options.language = "ja";
    {
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        EXPECT_EQ(engine::getCurrentLanguageCode(), "ja");
    }
    options.language.clear();
    const char* previous = std::getenv("LANG");
    const std::string saved = previous ? previous : "";
    setenv("LANG", "fr_FR.UTF-8", 1);
    {
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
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
    EXPECT_NE(defaultDataDir().find("/.local/share/zentrova"), std::string::npos);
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
        c.change(options);
        DesktopHost host(options);
        EXPECT_EQ(host.run(), c.exitCode) << c.name;
    }
}

}  // namespace
}  // namespace desktop
