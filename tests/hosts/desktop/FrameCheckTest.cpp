/*
 * Runs frameWarning over a table of sizes: a width below the height must give an empty string, and
 * any other size a single line that repeats it and suggests a portrait one.
 */
#include "FrameCheck.h"

#include <string>

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(FrameCheckTest, OnlyFramesAtLeastAsWideAsHighAreWarnedAbout) {
    struct Case {
        int width;
        int height;
        std::string suggestion;  // empty: no warning
    };
    // A square counts as too wide: 800x800 must warn, and the size suggested is 720x1280, since
    // swapping equal sides would change nothing.
    const Case cases[] = {
        {720, 1280, ""},         {1536, 2048, ""},          {1, 2, ""},
        {1280, 720, "720x1280"}, {2048, 1536, "1536x2048"}, {800, 800, "720x1280"},
    };
    for (const Case& c : cases) {
        const std::string warning = frameWarning(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ": " + warning);
        if (c.suggestion.empty()) {
            EXPECT_EQ(warning, "");
            continue;
        }
        EXPECT_NE(warning.find("portrait"), std::string::npos);
        EXPECT_NE(warning.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos);
        EXPECT_NE(warning.find("such as " + c.suggestion), std::string::npos);
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
    }
}

}  // namespace
}  // namespace desktop
