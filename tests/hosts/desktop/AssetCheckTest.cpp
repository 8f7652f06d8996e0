/*
 * Runs checkAssets over two fixture folders, one in good order and one with deliberately broken
 * files, and compares the problem lines and the counts it returns. A problem line starts with the
 * file's path relative to the folder, followed by a colon and the reason. The last test adds
 * checks of its own through process-wide hooks, which it has to take out again before it ends.
 */
#include "AssetCheck.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace desktop {
namespace {

const std::string kGood = ZENTROVA_FIXTURE_DIR "/desktop/assets_good";
const std::string kBroken = ZENTROVA_FIXTURE_DIR "/desktop/assets_broken";

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(AssetCheckTest, GoodFolderLoadsEverythingAndCountsIt) {
    const AssetCheckResult result = checkAssets(kGood);
    EXPECT_TRUE(result.isOk()) << (result.problems.empty() ? "" : result.problems[0]);
    const AssetCheckCounts& c = result.counts;
    EXPECT_EQ(c.sheets, 1);
    EXPECT_EQ(c.frames, 3);
    EXPECT_EQ(c.fonts, 1);
    EXPECT_EQ(c.glyphs, 2);
    EXPECT_EQ(c.maps, 1);
    EXPECT_EQ(c.objects, 2);
    EXPECT_EQ(c.bodyFiles, 1);
    EXPECT_EQ(c.bodies, 1);
    EXPECT_EQ(c.propertyLists, 1);
    EXPECT_EQ(c.stringsFiles, 1);
    EXPECT_EQ(c.strings, 2);
    EXPECT_EQ(c.images, 3);
    EXPECT_NE(formatAssetCounts(c).find("1 sheets (3 frames)"), std::string::npos);
}

TEST(AssetCheckTest, EachBrokenFileIsNamedOnceWithItsReason) {
    const AssetCheckResult result = checkAssets(kBroken);
    EXPECT_FALSE(result.isOk());
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"en.lproj/Broken.strings: ", "line 2"},
        {"fonts/broken_font.fnt: ", "missing_page.png"},
        {"images/broken.plist: ", "XML"},
        {"images/broken.png: ", "not a readable PNG"},
        {"images/broken_sheet.plist: ", "outside.png"},
        {"images/main_enemy_1_body.plist: ", "fixtures"},
        {"stages/stage_002.tmx: ", "base64"},
    };
    // The total equals the number of cases and each case is found once below, so no other file may
    // be reported.
    EXPECT_EQ(result.problems.size(), std::size(cases));
    for (const Case& c : cases) {
        EXPECT_EQ(countStartingWith(result.problems, c.file), 1) << c.file;
        const auto line = std::find_if(result.problems.begin(), result.problems.end(),
                                       [&](const std::string& l) { return l.rfind(c.file, 0) == 0; });
        // The count above is an EXPECT and does not stop the test, so the line may be absent here.
        if (line != result.problems.end()) {
            EXPECT_NE(line->find(c.reason), std::string::npos) << *line;
            // Guards against a path put in front twice, by the loader's message and again by the
            // checker.
            EXPECT_EQ(line->find(std::string(c.file) + c.file), std::string::npos)
                << "file named twice: " << *line;
        }
    }
    // The good files beside them still load and count.
    EXPECT_EQ(result.counts.sheets, 1);
    EXPECT_EQ(result.counts.fonts, 1);
    EXPECT_EQ(result.counts.maps, 1);
}

TEST(AssetCheckTest, MissingFolderIsAProblem) {
    const AssetCheckResult result = checkAssets(kGood + "/no_such_folder");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find("not a folder"), std::string::npos);
}

TEST(AssetCheckTest, LaterChecksPlugIn) {
    // This replaces the usual check of body files, and its return value stands for the number of
    // bodies found.
    setBodyFileCheck([](const std::string& file, const engine::ValueMap&, AssetCheckResult& result) {
        result.addProblem(file, "checked by the board");
        return 0;
    });
    int folderChecks = 0;
    // The hook refers to a local counter, so it must be cleared before this test returns.
    addFolderCheck([&folderChecks](const std::string&, AssetCheckResult&) { ++folderChecks; });
    const AssetCheckResult result = checkAssets(kGood);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0], "images/main_player_body.plist: checked by the board");
    EXPECT_EQ(folderChecks, 1);
    // The hooks outlive the test. Left in place, they would add problems to other tests' results.
    setBodyFileCheck(nullptr);
    clearFolderChecks();
    EXPECT_TRUE(checkAssets(kGood).isOk());
    // Still 1 after a second run, so the folder check is really gone.
    EXPECT_EQ(folderChecks, 1);
}

}  // namespace
}  // namespace desktop
