/*
 * Checks that Android log calls made by native code arrive in the engine's log with the right
 * priority, tag and text. A LogCapture collects the records, and each test reads them back after
 * calling the C functions.
 */
#include "engine/platform/AndroidLog.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AndroidLogTest, KeepsTagAndPriority) {
    LogCapture capture;
    const std::tuple<int, LogPriority> cases[] = {
        {ANDROID_LOG_VERBOSE, LogPriority::Verbose}, {ANDROID_LOG_DEBUG, LogPriority::Debug},
        {ANDROID_LOG_INFO, LogPriority::Info},       {ANDROID_LOG_WARN, LogPriority::Warn},
        {ANDROID_LOG_ERROR, LogPriority::Error},     {ANDROID_LOG_FATAL, LogPriority::Fatal},
        {ANDROID_LOG_DEFAULT, LogPriority::Debug},   {ANDROID_LOG_UNKNOWN, LogPriority::Debug},
    };
    for (const auto& [androidPriority, priority] : cases) {
        // Records pile up in the capture, so without this the size check below would fail from the
        // second case on.
        capture.clear();
        // The return value is the length of the formatted text: "score is 12" has 11 characters.
        EXPECT_EQ(__android_log_print(androidPriority, "NativeInterface", "score is %d", 12), 11);
        ASSERT_EQ(capture.records().size(), 1u);
        EXPECT_EQ(capture.records()[0].priority, priority) << androidPriority;
        EXPECT_EQ(capture.records()[0].tag, "NativeInterface");
        EXPECT_EQ(capture.records()[0].message, "score is 12");
    }
}

TEST(AndroidLogTest, SilentWritesNothingAndLongLinesAreCut) {
    LogCapture capture;
    EXPECT_EQ(__android_log_write(ANDROID_LOG_SILENT, "main", "hidden"), 0);
    EXPECT_TRUE(capture.records().empty());
    const std::string longText(3000, 'x');
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", longText.c_str());
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].message.size(), 1023u);
    EXPECT_EQ(__android_log_write(ANDROID_LOG_INFO, nullptr, "no tag"), 6);
    // Index 1, because the cut line is still record 0; a null tag is stored as an empty one.
    EXPECT_EQ(capture.records()[1].tag, "");
}

}  // namespace
}  // namespace engine
