/*
 * Checks that log lines reach a LogCapture whole, with their tag and priority, and that the stderr
 * priority filters stderr alone. The stderr switch and its priority outlive a single test, so each
 * test that changes one sets it back at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace {

// Lines are formatted in a buffer first; those that do not fit it must still arrive whole.
TEST(LogTest, LinesOfEveryLengthArriveWhole) {
    engine::setLogToStderr(false);
    for (const std::size_t length : {std::size_t{1}, std::size_t{254}, std::size_t{255}, std::size_t{256},
                                     std::size_t{257}, std::size_t{4000}}) {
        engine::LogCapture capture;
        // The "7" printed after the text makes the first message exactly `length` characters: 255
        // gives 254 times "x" and the digit. The second message is 10 longer than that, as " =
        // 0.500000" adds 11 to the text.
        const std::string text(length - 1, 'x');
        engine::logPrint(engine::LogPriority::Info, "LogTest", "%s%d", text.c_str(), 7);
        engine::log("%s = %f", text.c_str(), 0.5);
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 2u) << length;
        EXPECT_EQ(records[0].message, text + "7") << length;
        EXPECT_EQ(records[0].tag, "LogTest");
        EXPECT_EQ(records[1].message, text + " = 0.500000") << length;
        // log() takes neither tag nor priority; its lines count as Debug.
        EXPECT_EQ(records[1].priority, engine::LogPriority::Debug);
    }
    engine::setLogToStderr(true);
}

TEST(LogTest, AnEmptyLineStaysEmpty) {
    engine::setLogToStderr(false);
    engine::LogCapture capture;
    engine::logPrint(engine::LogPriority::Warn, "LogTest", "%s", "");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "");
    engine::setLogToStderr(true);
}

// A quiet run keeps debug lines off stderr, while the sink (tests, reports) still sees every line.
TEST(LogTest, LinesBelowTheStderrPriorityReachOnlyTheSink) {
    engine::LogCapture capture;
    engine::setLogStderrPriority(engine::LogPriority::Info);
    testing::internal::CaptureStderr();
    engine::logPrint(engine::LogPriority::Debug, "LogTest", "%s", "quiet");
    engine::logPrint(engine::LogPriority::Info, "LogTest", "%s", "said");
    engine::logPrint(engine::LogPriority::Error, "LogTest", "%s", "loud");
    const std::string quiet = testing::internal::GetCapturedStderr();
    // Back at Verbose the same kind of line that was held back above must reach stderr again.
    engine::setLogStderrPriority(engine::LogPriority::Verbose);
    testing::internal::CaptureStderr();
    engine::log("%s", "again");
    const std::string all = testing::internal::GetCapturedStderr();

    EXPECT_EQ(quiet, "I/LogTest: said\nE/LogTest: loud\n");
    EXPECT_EQ(all, "D/engine: again\n");
    // Three lines from the quiet part and one after it: the Debug line missing on stderr is
    // counted here.
    EXPECT_EQ(capture.records().size(), 4u);
}

}  // namespace
