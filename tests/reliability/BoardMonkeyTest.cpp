// The board monkey: random fingers, pauses and trips to the background on a spread of stages, from a
// seed. At every idle moment every car lies on its cells, no two pieces overlap and the move counter
// equals the finished drags that changed a car's cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BoardMonkey.h"
#include "Common/GameApplication.h"
#include "GameTestSupport.h"
#include "VideoAd/VideoAdUtil.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// Frames each seed plays: two seeds of 30,000 by default; four of 250,000 (a million in all) in the
// `long` build, whose cases get their own names.
#ifdef ZENTROVA_BOARD_MONKEY_LONG
constexpr std::uint64_t kFramesPerSeed = 250000;
#define ZENTROVA_BOARD_MONKEY_SUITE BoardMonkeyLong
#else
constexpr std::uint64_t kFramesPerSeed = 30000;
#define ZENTROVA_BOARD_MONKEY_SUITE BoardMonkey
#endif

// Portrait phone frames, so that the board sits at several offsets.
const engine::Size kFrames[] = {{640, 960}, {640, 1136}, {750, 1334}, {1080, 1920}};

// Every twelfth stage or so, from the first to the last.
const std::vector<int> kStages = {1, 12, 25, 38, 50, 63, 75, 88, 100, 113, 125, 138, 150, 163, 175, 188, 200};

// ZENTROVA_BOARD_MONKEY_SEED replays one seed in every case.
std::uint64_t seedFor(std::uint64_t caseSeed) {
    if (const char* forced = std::getenv("ZENTROVA_BOARD_MONKEY_SEED")) {
        return std::strtoull(forced, nullptr, 10);
    }
    return caseSeed;
}

class ZENTROVA_BOARD_MONKEY_SUITE : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ZENTROVA_BOARD_MONKEY_SUITE, NoCarIsStrandedAndEveryMoveCounts) {
    const std::uint64_t seed = seedFor(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed) +
                 " (replay with ZENTROVA_BOARD_MONKEY_SEED=" + std::to_string(seed) + ")");
    gametest::GameEnvironment environment(ZENTROVA_ASSET_DIR);
    VideoAdUtil* previousVideoAds = VideoAdUtil::getInstance();
    // Videos are offered, so the hint button opens its offer; the monkey answers it with no.
    VideoAdUtil_Desktop videoAds;
    videoAds.share();
    {
        engine::HeadlessHarness harness(kFrames[seed % (sizeof kFrames / sizeof kFrames[0])]);
        GameApplication app;
        ASSERT_TRUE(harness.launch(app));
        reliability::BoardMonkey monkey(harness, kStages, seed);
        std::uint64_t stages = 0;
        while (monkey.getStats().frames < kFramesPerSeed) {
            const std::string problem = monkey.step();
            ASSERT_TRUE(problem.empty()) << "frame " << monkey.getStats().frames << ": " << problem;
            if (monkey.getStats().stages != stages) {
                stages = monkey.getStats().stages;
                environment.audio().clearCalls();
            }
        }
        const reliability::BoardMonkeyStats& s = monkey.getStats();
        std::printf(
            "seed %llu: %llu frames, %llu stages, %llu clears, %llu fingers down (%llu beside another), "
            "%llu cancels, %llu lifted while hidden, %llu pause or hint taps, %llu backgrounds, %llu drags, "
            "%llu moves, %llu idle checks passed\n",
            static_cast<unsigned long long>(seed), static_cast<unsigned long long>(s.frames),
            static_cast<unsigned long long>(s.stages), static_cast<unsigned long long>(s.clears),
            static_cast<unsigned long long>(s.fingersDown), static_cast<unsigned long long>(s.secondFingers),
            static_cast<unsigned long long>(s.cancels), static_cast<unsigned long long>(s.liftsWhileHidden),
            static_cast<unsigned long long>(s.pauses), static_cast<unsigned long long>(s.backgrounds),
            static_cast<unsigned long long>(s.drags), static_cast<unsigned long long>(s.moves),
            static_cast<unsigned long long>(s.idleChecks));
        // A monkey that never finishes a drag or never reaches an idle board checks nothing.
        EXPECT_GT(s.moves, 0u);
        EXPECT_GT(s.idleChecks, 0u);
    }
    if (previousVideoAds) {
        previousVideoAds->share();
    }
}

#ifdef ZENTROVA_BOARD_MONKEY_LONG
INSTANTIATE_TEST_SUITE_P(Seeds, ZENTROVA_BOARD_MONKEY_SUITE, ::testing::Values(11u, 12u, 13u, 14u));
#else
INSTANTIATE_TEST_SUITE_P(Seeds, ZENTROVA_BOARD_MONKEY_SUITE, ::testing::Values(1u, 2u));
#endif

}  // namespace
