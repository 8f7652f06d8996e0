/*
 * Plays the real game through the desktop host and judges it by its report, its screenshots and
 * its final node tree. Most tests let the autoplayer clear a range of stages; the hint tests send
 * a fixed series of taps and vary what the video ad does. A saved game is prepared by opening the
 * shared key-value store, writing the unlocked stage and closing the store again, which has to
 * happen before the host starts on the same data folder. The helpers turn the report and the
 * pictures into plain lists that the tests can count and compare.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Common/PrivateUserDefault.h"
#include "DesktopHost.h"
#include "ExitCode.h"
#include "HostRunFixture.h"
#include "Native/NativeInterface_Desktop.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Texture.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

using GameRunTest = HostRunFixture;

// To be called after a run with these options, since the host writes the file. Text that is not
// valid JSON makes the parser throw, which fails the test.
nlohmann::json readReport(const HostOptions& options) {
    return nlohmann::json::parse(readFile(options.reportFile));
}

// Runs the host on `options`; true when it ends with `exitCode`, with the run's report in `report`.
[[nodiscard]] bool runHost(const HostOptions& options, nlohmann::json& report, int exitCode = ExitOk) {
    DesktopHost host(options);
    const int result = host.run();
    // The failure is added by hand because googletest's ASSERT macros return without a value and
    // do not compile in a function that returns bool. Callers wrap the call in ASSERT_TRUE to stop
    // there.
    if (result != exitCode) {
        ADD_FAILURE() << "exit code " << result << ", not " << exitCode;
        return false;
    }
    // Read while the host still exists: the report is complete when run() returns and does not
    // depend on the destructor.
    report = readReport(options);
    return true;
}

// The effects played, in order.
std::vector<std::string> effects(const nlohmann::json& report) {
    std::vector<std::string> played;
    for (const nlohmann::json& call : report["audio"]) {
        if (call["call"] == "playEffect") {
            // The first argument of a playEffect call is the sound's file name.
            played.push_back(call["args"][0]);
        }
    }
    return played;
}

int countOf(const std::vector<std::string>& items, const std::string& item) {
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

// The store of `options` as a player who has opened stages up to `unlocked` would have left it.
void prepareStore(const HostOptions& options, int unlocked) {
    // The setter below works on the shared store instance, so it needs to be open first. Closing
    // it afterwards lets the host open the same folder itself. A failed assertion here leaves this
    // helper, not the test that called it.
    ASSERT_TRUE(engine::KeyValueStore::openInstance(options.dataDir));
    PrivateUserDefault::setUnlockedStage(unlocked);
    engine::KeyValueStore::closeInstance();
}

// The RGBA bytes of pixel (x, y) of a screenshot.
std::vector<int> pixelOf(const fs::path& png, int x, int y) {
    engine::RefPtr<engine::Texture> texture = engine::Texture::createWithFile(png.string(), png.string());
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    // Four bytes a pixel, row after row: in a picture 640 wide, pixel (4, 300) starts at (300 x
    // 640 + 4) x 4 = 768016. The cast makes the whole sum unsigned and as wide as the buffer's
    // size.
    const std::size_t at = (static_cast<std::size_t>(y) * texture->getPixelsWide() + x) * 4;
    // A pixel beyond the end of the buffer gives an empty list instead of a read outside it.
    if (pixels.size() < at + 4) {
        return {};
    }
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST_F(GameRunTest, AutoplayClearsEachStageWithTheOptimalCountLessOne) {
    HostOptions options = headless("autoplay");
    options.autoplay = StageRange{1, 3};
    nlohmann::json report;
    ASSERT_TRUE(runHost(options, report));
    ASSERT_EQ(report["stages"].size(), 3u);
    long frames = 0;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& stage = report["stages"][i];
        SCOPED_TRACE(stage.dump());
        EXPECT_EQ(stage["stage"], i + 1);
        EXPECT_TRUE(stage["cleared"].get<bool>());
        // With an optimal count of at least 2, the expected count less one still means at least
        // one real move.
        EXPECT_GE(stage["optimal"].get<int>(), 2);
        EXPECT_EQ(stage["moves"].get<int>(), stage["optimal"].get<int>() - 1);
        // At least the help overlay's fade and the result screen's 0.75 s wait.
        EXPECT_GT(stage["frames"].get<int>(), 45);
        frames += stage["frames"].get<int>();
    }
    // The frames in the totals must be the sum of the stages' own frames, so time spent on the
    // title and on stage select is not part of them.
    EXPECT_EQ(report["totals"],
              nlohmann::json({{"stages", 3}, {"cleared", 3}, {"optimal_minus_one", 3}, {"frames", frames}}));
    // Stage select is passed once. From then on each result screen leads straight into the next
    // stage.
    EXPECT_EQ(report["scenes"], nlohmann::json({"TitleScene", "SelectScene", "GameScene", "EndingScene",
                                                "GameScene", "EndingScene", "GameScene", "EndingScene"}));
    // The game's own progress: three first clears open three more stages.
    EXPECT_EQ(report["settings"]["Zentrova_UnlockedStage"], 7);
    EXPECT_EQ(countOf(effects(report), "SE_Clear.mp3"), 3);
    // The number in a file name is the screen's place in the list above: the eighth screen is the
    // third stage's result.
    for (const char* shot : {"001-TitleScene.png", "002-SelectScene.png", "003-GameScene.png",
                             "004-EndingScene.png", "008-EndingScene.png"}) {
        EXPECT_TRUE(fs::exists(fs::path(options.shotsDir) / shot)) << shot;
    }
}

TEST_F(GameRunTest, AutoplayRunsAreTheSameEveryTime) {
    std::vector<std::string> reports;
    std::vector<std::vector<std::string>> pictures;
    for (const char* name : {"first", "second"}) {
        HostOptions options = headless(name);
        options.autoplay = StageRange{1, 2};
        options.shotsAt.push_back(TimedShot{7.5, "in-play.png"});
        DesktopHost host(options);
        ASSERT_EQ(host.run(), ExitOk);
        // The text is compared byte for byte, so anything that differs between runs, such as the
        // time of day or the run's folder, would break this test if it were added to the report.
        reports.push_back(readFile(options.reportFile));
        std::vector<std::string> shots;
        for (const auto& entry : fs::directory_iterator(options.shotsDir)) {
            shots.push_back(entry.path().filename().string() + ":" + readFile(entry.path()));
        }
        // A directory iterator returns entries in no fixed order, so the lists are sorted by file
        // name before they are compared.
        std::sort(shots.begin(), shots.end());
        pictures.push_back(shots);
    }
    EXPECT_EQ(reports[0], reports[1]);
    ASSERT_EQ(pictures[0].size(), 7u);  // six screens and the timed shot
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(GameRunTest, AutoplayTurnsStageSelectToTheStagesPage) {
    struct Case {
        const char* name;
        int unlocked;  // stage select opens on this stage's page
        StageRange range;
        int unlockedAfter;
        int pageAfter;  // saved by the last clear: the page of the open-stage count
    };
    // The pages fit 20 stages each, counted from 0: for 111 open stages (111 - 1) / 20 gives page
    // 5. 202 would give page 10, but the 200 stages end on page 9, so the page stays there. Each
    // clear adds one open stage, so 200 becomes 202 after two.
    const Case cases[] = {
        // Already on the last page; nothing is pressed after the last stage's result screen.
        {"last page", 200, {199, 200}, 202, 9},
        // One page back from stage 30's.
        {"back a page", 30, {3, 3}, 31, 1},
        // Four pages back from stage 110's: the title always opens the highest open stage's page.
        {"four pages back", 110, {21, 21}, 111, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options = headless(c.name);
        prepareStore(options, c.unlocked);
        options.autoplay = c.range;
        nlohmann::json report;
        ASSERT_TRUE(runHost(options, report));
        const int count = c.range.last - c.range.first + 1;
        ASSERT_EQ(report["stages"].size(), static_cast<std::size_t>(count));
        EXPECT_EQ(report["stages"][0]["stage"], c.range.first);
        EXPECT_EQ(report["totals"]["optimal_minus_one"], count);
        EXPECT_EQ(report["settings"]["Zentrova_UnlockedStage"], c.unlockedAfter);
        EXPECT_EQ(report["settings"]["Zentrova_SelectCurrent"], c.pageAfter);
        EXPECT_EQ(report["scenes"].back(), "EndingScene");
    }
}

TEST_F(GameRunTest, AFirstStageNotOpenOnTheStoreIsAnError) {
    HostOptions options = headless("locked");
    prepareStore(options, 6);
    options.autoplay = StageRange{7, 9};
    {
        DesktopHost host(options);
        EXPECT_EQ(host.run(), ExitStageLocked);
        // The locked stage is noticed before the first step, so the game has no chance to change
        // the save.
        EXPECT_EQ(host.getFrames(), 0);
    }
    ASSERT_TRUE(engine::KeyValueStore::openInstance(options.dataDir));
    const engine::ValueMap settings = engine::KeyValueStore::getInstance().getAllValues();
    engine::KeyValueStore::closeInstance();
    // The one entry is the unlocked stage written by prepareStore; a game that had started would
    // have added its own.
    ASSERT_EQ(settings.size(), 1u) << "the store was written";
    EXPECT_EQ(settings.at("Zentrova_UnlockedStage").asInt(), 6);

    HostOptions open = headless("open");
    prepareStore(open, 6);
    // Stage 7 is still locked when this run begins. Just the first stage of a range has to be
    // open, as clearing stage 6 opens the next one.
    open.autoplay = StageRange{6, 7};
    nlohmann::json report;
    ASSERT_TRUE(runHost(open, report));
    EXPECT_EQ(report["totals"]["cleared"], 2);
}

TEST_F(GameRunTest, AStageThatCannotBeClearedEndsTheRun) {
    // Sent away during play, the game waits behind its pause menu, which takes the autoplayer's touches.
    const fs::path script = m_folder / "away.txt";
    // The times have to fall while stage 1 is being played. The game is away for 0.05 s, or 3
    // steps, and does not resume by itself on return.
    std::ofstream(script) << "6.9 background\n6.95 foreground\n";
    HostOptions options = headless("stuck");
    options.scriptFile = script.string();
    options.autoplay = StageRange{1, 2};
    nlohmann::json report;
    ASSERT_TRUE(runHost(options, report, ExitAutoplayFailed));
    // One entry for a range of two: the run stops at the stage that failed and does not try stage
    // 2, yet the failed stage is still listed.
    ASSERT_EQ(report["stages"].size(), 1u);
    EXPECT_EQ(report["stages"][0]["stage"], 1);
    EXPECT_FALSE(report["stages"][0]["cleared"].get<bool>());
    EXPECT_EQ(report["totals"]["cleared"], 0);
    EXPECT_EQ(report["scenes"].back(), "GameScene");
}

TEST_F(GameRunTest, ReportListsTheHostRequestsInOrder) {
    HostOptions options = headless("host");
    options.autoplay = StageRange{1, 1};
    nlohmann::json report;
    ASSERT_TRUE(runHost(options, report));
    nlohmann::json expected = nlohmann::json::array();
    // The request list outlives the host that filled it, so it can be read after runHost has
    // returned. Arguments that are not strings are compared as integers.
    for (const NativeExt::HostRequest& request : NativeExt::getDesktopHostRequests()) {
        nlohmann::json arguments = nlohmann::json::array();
        for (const engine::Value& argument : request.arguments) {
            if (argument.getType() == engine::Value::Type::String) {
                arguments.push_back(argument.asString());
            } else {
                arguments.push_back(argument.asInt());
            }
        }
        expected.push_back({{"call", request.name}, {"args", arguments}});
    }
    EXPECT_EQ(report["host"], expected);
    std::vector<std::string> calls;
    for (const nlohmann::json& request : report["host"]) {
        // Name and arguments are joined into one text such as sendStartTracking[1], so a single
        // search checks both.
        calls.push_back(request["call"].get<std::string>() + request["args"].dump());
    }
    // Stage select's start report, then the clear's score (stages cleared, 0) and tracking.
    const auto at = [&calls](const std::string& call) {
        // A call that was not made gives calls.size(). The last check below therefore covers the
        // whole chain: if the final call is inside the list, those ordered before it are too.
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    ASSERT_LT(at("sendStartTracking[1]"), static_cast<long>(calls.size())) << report["host"].dump();
    EXPECT_LT(at("sendStartTracking[1]"), at("reportScore[1,0]"));
    EXPECT_LT(at("reportScore[1,0]"), at("sendClearTracking[1]"));
    EXPECT_LT(at("sendClearTracking[1]"), static_cast<long>(calls.size()));
}

// Stage 1 from launch on a 720 x 1280 frame: start, stage 1's button, the help overlay, the hint
// button, the offer's watch button; frame pixels of the committed art.
const char* const kHintSession =
    "5.45 down 0 360 950.5\n"
    "5.466667 up 0 360 950.5\n"
    "6.3 down 0 164.558441 258.619446\n"
    "6.316667 up 0 164.558441 258.619446\n"
    "6.633334 down 0 360 640\n"
    "6.65 up 0 360 640\n"
    "7.5 down 0 349 73\n"
    "7.55 up 0 349 73\n"
    "8.2 down 0 225 624\n"
    "8.25 up 0 225 624\n";

// What one hint session leaves behind, copied out so that the checks do not need the host any
// more.
struct VideoRun {
    nlohmann::json report;
    std::string tree;
    std::vector<int> duringVideo;  // a pixel near the top-left corner, 1.5 s into the video
};

// Writes the common taps, the caller's extra lines, a shot and the quit into one script and runs
// it with the given ad mode. Extra lines go between the last common tap at 8.25 s and the shot at
// 9.75 s, so their times should lie in that span to keep the script in order. The options are
// copied, which leaves the caller's set unchanged.
VideoRun runHintSession(const HostOptions& base, const std::string& mode, const std::string& extraLines,
                        const fs::path& script) {
    // The watch button is released at 8.25 s, so 9.75 s is 1.5 s into the video. The quit at 20 s
    // leaves time for the video, the hint and its countdown to finish before the tree is saved.
    std::ofstream(script) << kHintSession << extraLines << "9.75 shot video.png\n20 quit\n";
    HostOptions options = base;
    options.videoAds = mode;
    options.scriptFile = script.string();
    DesktopHost host(options);
    EXPECT_EQ(host.run(), ExitOk) << mode;
    return VideoRun{readReport(options), readFile(options.treeFile),
                    pixelOf(fs::path(options.shotsDir) / "video.png", 4, 300)};
}

TEST_F(GameRunTest, VideoAdsModesDecideTheHint) {
    // The stand-in video's cover is dark blue-grey; the game's grass is green.
    const std::vector<int> cover{20, 24, 38, 255};
    {
        SCOPED_TRACE("available: watched to the end, the hint map and its countdown");
        const VideoRun run = runHintSession(headless("available"), "available", "", m_folder / "a.txt");
        EXPECT_EQ(run.duringVideo, cover);
        const std::vector<std::string> played = effects(run.report);
        // The countdown plays five ticks and one closing sound, which shows that the hint was
        // really given and ran to its end.
        EXPECT_EQ(countOf(played, "SE_Count.wav"), 5);
        EXPECT_EQ(countOf(played, "SE_Count_Over.mp3"), 1);
        EXPECT_EQ(run.tree.find("\"PauseLayer\""), std::string::npos) << "the hint layer stayed";
    }
    {
        SCOPED_TRACE("fail: the video fails, the offer stays");
        const VideoRun run = runHintSession(headless("fail"), "fail", "", m_folder / "f.txt");
        // A failing ad still puts its cover on screen first, so the picture matches the available
        // case. The missing countdown and the offer left open tell the two apart.
        EXPECT_EQ(run.duringVideo, cover);
        EXPECT_EQ(countOf(effects(run.report), "SE_Count.wav"), 0);
        EXPECT_NE(run.tree.find("\"PauseLayer\""), std::string::npos);
    }
    {
        SCOPED_TRACE("available but skipped with a tap: not watched to the end, the offer stays");
        // Finger 1 taps at 9 s, 0.75 s after the video began. By the shot at 9.75 s the cover has
        // to be gone.
        const VideoRun run = runHintSession(headless("skipped"), "available",
                                            "9 down 1 100 100\n9.1 up 1 100 100\n", m_folder / "s.txt");
        EXPECT_NE(run.duringVideo, cover);
        EXPECT_EQ(countOf(effects(run.report), "SE_Count.wav"), 0);
        EXPECT_NE(run.tree.find("\"PauseLayer\""), std::string::npos);
    }
    {
        SCOPED_TRACE("none: the hint button does nothing");
        const VideoRun run = runHintSession(headless("none"), "none", "", m_folder / "n.txt");
        EXPECT_NE(run.duringVideo, cover);
        EXPECT_EQ(countOf(effects(run.report), "SE_Count.wav"), 0);
        // No pause layer here means that the offer did not open at all. In the available case it
        // is missing because the hint was used up, so the tick count above is needed to tell them
        // apart.
        EXPECT_EQ(run.tree.find("\"PauseLayer\""), std::string::npos);
    }
}

TEST_F(GameRunTest, PhysicsDebugDrawingGoesOnTheRunningBoard) {
    for (const bool isOn : {false, true}) {
        HostOptions options = headless(isOn ? "debug" : "plain");
        options.autoplay = StageRange{1, 1};
        options.isDebugPhysics = isOn;
        options.frames = 420;  // in play
        DesktopHost host(options);
        // 420 frames are 7 s, which is in the middle of stage 1. The autoplayer counts as failed
        // because the bound cuts it off, and this gives a tree of the board in play.
        ASSERT_EQ(host.run(), ExitAutoplayFailed) << "stopped before the stage's result screen";
        const std::string tree = readFile(options.treeFile);
        EXPECT_NE(tree.find("\"GameLayer\""), std::string::npos);
        // One comparison covers both runs: the debug layer must be in the tree with the option and
        // absent without it.
        EXPECT_EQ(tree.find("\"PhysicsDebugLayer\"") != std::string::npos, isOn) << tree.size();
    }
}

TEST_F(GameRunTest, AllStagesClearWithTheOptimalCountLessOne) {
    HostOptions options = headless("all");
    // This run passes 402 screens, the title, stage select and two for each of the 200 stages, so
    // it is given no shots folder.
    options.shotsDir.clear();
    options.autoplay = StageRange{1, 200};
    nlohmann::json report;
    ASSERT_TRUE(runHost(options, report));
    EXPECT_EQ(report["totals"]["stages"], 200);
    EXPECT_EQ(report["totals"]["cleared"], 200);
    EXPECT_EQ(report["totals"]["optimal_minus_one"], 200);
    // The totals already say that all stages match. Going through them one by one prints the stage
    // that does not.
    for (const nlohmann::json& stage : report["stages"]) {
        EXPECT_EQ(stage["moves"].get<int>(), stage["optimal"].get<int>() - 1) << stage.dump();
    }
    // The 4 stages open at the start plus one for each of the 200 clears. The count is not held at
    // the last stage.
    EXPECT_EQ(report["settings"]["Zentrova_UnlockedStage"], 204);
}

}  // namespace
}  // namespace desktop
