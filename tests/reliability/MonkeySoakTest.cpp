// The monkey soak: the whole game from launch, played at random from a seed. It passes when nothing
// crashes and the saved progress keeps its rules at every stage end, every screen change and the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/GameApplication.h"
#include "Common/PrivateUserDefault.h"
#include "GameTestSupport.h"
#include "Monkey.h"
#include "SavedInvariants.h"
#include "Scenes/GameScene.h"
#include "VideoAd/VideoAdUtil.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "engine/app/Director.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// Frames each seed plays: four seeds of 50,000 by default, four of 250,000 in the `long` build, whose
// cases get their own names.
#ifdef ZENTROVA_SOAK_LONG
constexpr std::uint64_t kFramesPerSeed = 250000;
#define ZENTROVA_SOAK_SUITE MonkeySoakLong
#else
constexpr std::uint64_t kFramesPerSeed = 50000;
#define ZENTROVA_SOAK_SUITE MonkeySoak
#endif
// Frames between full checks of the saved progress when nothing else triggers one.
constexpr std::uint64_t kCheckInterval = 2000;

// Phone frames of both orientations, so that both design sizes get played.
const engine::Size kFrames[] = {{640, 960}, {640, 1136}, {750, 1334}, {960, 640}};

// ZENTROVA_SOAK_SEED replays one seed in every case.
std::uint64_t seedFor(std::uint64_t caseSeed) {
    if (const char* forced = std::getenv("ZENTROVA_SOAK_SEED")) {
        return std::strtoull(forced, nullptr, 10);
    }
    return caseSeed;
}

class ZENTROVA_SOAK_SUITE : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ZENTROVA_SOAK_SUITE, SavedProgressKeepsItsRules) {
    const std::uint64_t seed = seedFor(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with ZENTROVA_SOAK_SEED=" + std::to_string(seed) +
                 ")");

    gametest::GameEnvironment environment(ZENTROVA_ASSET_DIR);
    VideoAdUtil* previousVideoAds = VideoAdUtil::getInstance();
    VideoAdUtil_Desktop videoAds;
    videoAds.share();
    {
        engine::HeadlessHarness harness(kFrames[seed % (sizeof kFrames / sizeof kFrames[0])]);
        GameApplication app;
        ASSERT_TRUE(harness.launch(app));
        reliability::Monkey monkey(harness, videoAds, seed);

        int highestUnlocked = 0;
        std::uint64_t stageEnds = 0;
        engine::Scene* lastScene = nullptr;
        std::uint64_t lastCheck = 0;
        const auto checkProgress = [&](const char* when) {
            const std::string problem =
                reliability::savedProgressProblem(reliability::readSavedProgress(), highestUnlocked);
            lastCheck = monkey.getStats().frames;
            return problem.empty() ? std::string() : std::string(when) + ": " + problem;
        };

        while (monkey.getStats().frames < kFramesPerSeed) {
            monkey.step();
            const std::uint64_t frame = monkey.getStats().frames;
            std::string problem;
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            if (monkey.getStats().stageEnds != stageEnds) {
                stageEnds = monkey.getStats().stageEnds;
                problem = checkProgress("at a stage end");
            } else if (scene != lastScene) {
                problem = checkProgress("at a screen change");
            } else if (frame - lastCheck >= kCheckInterval) {
                problem = checkProgress("between screens");
            }
            lastScene = scene;
            if (problem.empty() && PrivateUserDefault::getIsInGame() &&
                !reliability::Monkey::currentGameScreen()) {
                problem = "IsInGame is true outside a game screen";
            }
            ASSERT_TRUE(problem.empty()) << "frame " << frame << ", " << problem;
        }
        const std::string problem = checkProgress("at the end");
        EXPECT_TRUE(problem.empty()) << problem;

        const reliability::MonkeyStats& stats = monkey.getStats();
        std::printf(
            "seed %llu: %llu frames, %llu taps, %llu drags, %llu finger batches, %llu backgrounds, "
            "%llu ad reports, %llu game screens, %llu stage ends, stage %d open\n",
            static_cast<unsigned long long>(seed), static_cast<unsigned long long>(stats.frames),
            static_cast<unsigned long long>(stats.taps), static_cast<unsigned long long>(stats.drags),
            static_cast<unsigned long long>(stats.batches),
            static_cast<unsigned long long>(stats.backgrounds),
            static_cast<unsigned long long>(stats.adReports),
            static_cast<unsigned long long>(stats.gameScreens),
            static_cast<unsigned long long>(stats.stageEnds), PrivateUserDefault::getUnlockedStage());
        // A soak that never reaches a game screen checks little; the monkey must get there.
        EXPECT_GT(stats.gameScreens, 0u);
    }
    if (previousVideoAds) {
        previousVideoAds->share();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZENTROVA_SOAK_SUITE, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
