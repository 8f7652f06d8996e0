/*
 * Checks how an argument list becomes host options or one error message, and that the usage text
 * and the README keep up with the option table. Good input goes through parseOk, which reports a
 * parse error and still hands back options to compare. Bad input goes straight to the parser,
 * where a failure means no options and a message containing the expected words. No host is
 * started, so a new option can be tested here by its parsing alone.
 */
#include "CommandLine.h"
#include "InputScript.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace desktop {
namespace {

// A failed parse is recorded with its message, and default options are returned in place of the
// empty optional, so the caller's checks still run and show what differs.
HostOptions parseOk(const std::vector<std::string>& arguments) {
    const CommandLineResult result = parseCommandLine(arguments);
    EXPECT_TRUE(result.error.empty()) << result.error;
    return result.options.value_or(HostOptions{});
}

TEST(CommandLineTest, DefaultsWithoutArguments) {
    const HostOptions options = parseOk({});
    EXPECT_FALSE(options.isHeadless);
    EXPECT_EQ(options.frameWidth, 720);
    EXPECT_EQ(options.frameHeight, 1280);
    // Both bounds are optionals, which keeps a bound that was not given apart from a bound of 0.
    EXPECT_FALSE(options.seconds.has_value());
    EXPECT_FALSE(options.frames.has_value());
    EXPECT_FALSE(options.isCheckAssets);
    EXPECT_FALSE(options.autoplay.has_value());
    EXPECT_EQ(options.videoAds, "available");
    EXPECT_FALSE(options.isDebugPhysics);
    EXPECT_EQ(options.renderer, "software");
}

TEST(CommandLineTest, RendererIsSoftwareOrGles) {
    EXPECT_EQ(parseOk({"--renderer", "gles"}).renderer, "gles");
    EXPECT_EQ(parseOk({"--renderer", "software"}).renderer, "software");
}

TEST(CommandLineTest, EveryFlagIsRead) {
    // One command line carries many flags at once, so an option that takes too many or too few
    // values shifts the rest and fails the checks after it. The second --shot-at must add to the
    // list, not replace the first.
    const HostOptions options =
        parseOk({"--headless",  "--frame",  "1536x2048",      "--data-dir",  "d",
                 "--assets",    "a",        "--lang",         "ja",          "--script",
                 "s.txt",       "--record", "r.txt",          "--seconds",   "2.5",
                 "--frames",    "90",       "--shot-at",      "1.5",         "one.png",
                 "--shot-at",   "3",        "two.png",        "--shots-dir", "shots",
                 "--report",    "out.json", "--demo",         "--autoplay",  "12-40",
                 "--video-ads", "fail",     "--debug-physics"});
    EXPECT_TRUE(options.isHeadless);
    EXPECT_EQ(options.frameWidth, 1536);
    EXPECT_EQ(options.frameHeight, 2048);
    EXPECT_EQ(options.dataDir, "d");
    EXPECT_EQ(options.assetDir, "a");
    EXPECT_EQ(options.language, "ja");
    EXPECT_EQ(options.scriptFile, "s.txt");
    EXPECT_EQ(options.recordFile, "r.txt");
    // 2.5, like the 1.5 and 3 below, has an exact binary form, so plain equality is enough for
    // these doubles.
    EXPECT_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.frames, 90);
    ASSERT_EQ(options.shotsAt.size(), 2u);
    EXPECT_EQ(options.shotsAt[0].timeSeconds, 1.5);
    EXPECT_EQ(options.shotsAt[0].file, "one.png");
    EXPECT_EQ(options.shotsAt[1].timeSeconds, 3.0);
    EXPECT_EQ(options.shotsAt[1].file, "two.png");
    EXPECT_EQ(options.shotsDir, "shots");
    EXPECT_EQ(options.reportFile, "out.json");
    EXPECT_TRUE(options.isDemo);
    ASSERT_TRUE(options.autoplay.has_value());
    EXPECT_EQ(options.autoplay->first, 12);
    EXPECT_EQ(options.autoplay->last, 40);
    EXPECT_EQ(options.videoAds, "fail");
    EXPECT_TRUE(options.isDebugPhysics);
}

// Frame counts and the frames of times are 64-bit on every CPU: a 32-bit count would end hours-long runs
// early or read these as errors.
TEST(CommandLineTest, FrameCountsBeyondThirtyTwoBitsAreRead) {
    EXPECT_EQ(parseOk({"--frames", "5000000000"}).frames, std::int64_t{5000000000});
    // The largest signed 64-bit value must still be read as a count, not refused as an overflow.
    EXPECT_EQ(parseOk({"--frames", "9223372036854775807"}).frames, std::numeric_limits<std::int64_t>::max());
    // 1e9 is the highest number of seconds the parser takes, so this is the largest frame a time
    // option leads to at 60 frames a second: 1e9 x 60 = 60000000000.
    EXPECT_EQ(frameForTime(1e9, 60.0), std::int64_t{60000000000});
    // 2147483648 is 2^31, one more than a signed 32-bit integer holds. Dividing by 60 and
    // multiplying again may leave a tiny error, which must not move the result to a neighbouring
    // frame.
    EXPECT_EQ(frameForTime(2147483648.0 / 60.0, 60.0), std::int64_t{2147483648});
}

TEST(CommandLineTest, AutoplayTakesOneStageOrARange) {
    struct Case {
        const char* value;
        int first;
        int last;
    };
    // A single number stands for a range of one stage, so "7" gives the same kind of result as
    // "5-5". 200 is the last stage allowed.
    const Case cases[] = {{"1-200", 1, 200}, {"7", 7, 7}, {"199-200", 199, 200}, {"5-5", 5, 5}};
    for (const Case& c : cases) {
        const HostOptions options = parseOk({"--autoplay", c.value});
        ASSERT_TRUE(options.autoplay.has_value()) << c.value;
        EXPECT_EQ(options.autoplay->first, c.first) << c.value;
        EXPECT_EQ(options.autoplay->last, c.last) << c.value;
    }
}

TEST(CommandLineTest, CheckAssetsTakesAFolderOnlyWhenOneFollows) {
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
    };
    // The folder is optional, so the parser has to look at the next argument: "--headless" is left
    // to be read as a flag, and the folder stays empty.
    const Case cases[] = {
        {{"--check-assets"}, ""},
        {{"--check-assets", "some/dir"}, "some/dir"},
        {{"--check-assets", "--headless"}, ""},
        {{"--check-assets", "dir", "--headless"}, "dir"},
    };
    for (const Case& c : cases) {
        const HostOptions options = parseOk(c.arguments);
        EXPECT_TRUE(options.isCheckAssets);
        EXPECT_EQ(options.checkAssetsDir, c.folder) << c.arguments.size();
    }
}

TEST(CommandLineTest, BadArgumentsGiveOneClearMessage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // The expected texts are searched for within the message, so many cases give just its start or
    // its end. "-1" is taken as a value and then refused as a number, while "--headless" after
    // --frames counts as a missing value. For --frame both sides must be above zero and within an
    // upper limit that 99999 exceeds.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"stray"}, "unknown option 'stray'"},
        {{"--frame"}, "--frame needs a value"},
        {{"--frame", "720"}, "is not WIDTHxHEIGHT"},
        {{"--frame", "0x100"}, "is not WIDTHxHEIGHT"},
        {{"--frame", "720x-5"}, "is not WIDTHxHEIGHT"},
        {{"--frame", "720x1280x3"}, "is not WIDTHxHEIGHT"},
        {{"--frame", "99999x100"}, "is not WIDTHxHEIGHT"},
        {{"--seconds", "soon"}, "--seconds: 'soon'"},
        {{"--seconds", "-1"}, "--seconds: '-1'"},
        {{"--seconds", "inf"}, "--seconds: 'inf'"},
        {{"--seconds", "1e300"}, "--seconds: '1e300' is not a non-negative number of seconds up to 1e9"},
        {{"--shot-at", "1e10", "a.png"}, "--shot-at: '1e10'"},
        {{"--frames", "1.5"}, "--frames: '1.5'"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--shot-at", "1"}, "--shot-at needs a time in seconds and a file name"},
        {{"--shot-at", "x", "a.png"}, "--shot-at: 'x'"},
        {{"--autoplay"}, "--autoplay needs a value"},
        {{"--autoplay", "0-3"}, "--autoplay: '0-3' is not FIRST-LAST, stages 1 to 200"},
        {{"--autoplay", "3-201"}, "--autoplay: '3-201'"},
        {{"--autoplay", "9-4"}, "--autoplay: '9-4'"},
        {{"--autoplay", "1-"}, "--autoplay: '1-'"},
        {{"--autoplay", "a-b"}, "--autoplay: 'a-b'"},
        {{"--video-ads", "sometimes"}, "--video-ads: 'sometimes' is not available, none or fail"},
        {{"--video-ads"}, "--video-ads needs a value"},
        {{"--renderer", "vulkan"}, "--renderer: 'vulkan' is not software or gles"},
        {{"--renderer"}, "--renderer needs a value"},
    };
    for (const Case& c : cases) {
        const CommandLineResult result = parseCommandLine(c.arguments);
        // A failed parse must leave the options empty as well as set the message, so a caller
        // cannot start a host with half-read arguments.
        EXPECT_FALSE(result.options.has_value()) << c.expected;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }
}

TEST(CommandLineTest, UsageNamesEveryFlag) {
    const std::string usage = usageText();
    // This list is written out by hand and does not come from the option table, so an option lost
    // from both the table and the usage text is still noticed here.
    for (const char* flag :
         {"--headless", "--frame", "--data-dir", "--assets", "--lang", "--script", "--record", "--seconds",
          "--frames", "--shot-at", "--shots-dir", "--check-assets", "--report", "--tree", "--demo",
          "--autoplay", "--video-ads", "--debug-physics", "--renderer"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

TEST(CommandLineTest, UsageTextHasALineForEveryOptionOfTheTable) {
    const std::string usage = usageText();
    for (const CommandLineOption& option : commandLineOptions()) {
        // The line break and two spaces tie the match to the start of a usage line. The space
        // added after the term ends the name, so the line for --frames cannot pass for the one for
        // --frame.
        std::string term = std::string("\n  ") + option.flag;
        // Options without a value have an empty argument text, not a null one, as the first
        // character is read here.
        if (*option.argument) {
            term += std::string(" ") + option.argument;
        }
        EXPECT_NE(usage.find(term + " "), std::string::npos) << option.flag;
        // The flag is parsed alone, so an option with a value still fails with "needs a value".
        // That is accepted: what counts is that the parser knows each flag in the table.
        EXPECT_TRUE(parseCommandLine({option.flag}).error.find("unknown option") == std::string::npos)
            << option.flag;
    }
}

TEST(CommandLineTest, ReadmeNamesEveryOptionOfTheTable) {
    // The path is a macro set by the build. The assertion on the stream stops the test with that
    // path when the README cannot be opened, instead of listing every option as absent.
    std::ifstream file(ZENTROVA_HOST_README);
    ASSERT_TRUE(file) << ZENTROVA_HOST_README;
    std::ostringstream readme;
    readme << file.rdbuf();
    for (const CommandLineOption& option : commandLineOptions()) {
        // Just the opening backtick is matched, so the README can write the argument inside the
        // same code span, after the flag.
        EXPECT_NE(readme.str().find(std::string("`") + option.flag), std::string::npos)
            << option.flag << " is not in the desktop README";
    }
}

}  // namespace
}  // namespace desktop
