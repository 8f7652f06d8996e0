/*
 * Checks what playing one stage file from disk rests on, without starting the program. A
 * StageFileSystem wraps a shared in-memory file system and answers requests for an installed stage
 * with the designer's file, or with files beside it. Further tests cover the stage number taken
 * from a file name, the command line rules, the lines reported on a load, and the refusal of an
 * absent file. The load check takes the map's text and its path separately, so a path can be named
 * that was never written.
 */
#include "StageFilePlay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "CommandLine.h"
#include "StageFileSystem.h"
#include "TempDirectory.h"

namespace desktop {
namespace {

TEST(StageFileSystemTest, TheStageNameReadsTheFileAndFilesBesideItComeFirst) {
    auto files = std::make_shared<engine::MemoryFileSystem>();
    files->addFile("/designer/levels/ramp.tmx", "mine");
    files->addFile("/designer/levels/hint_ramp.tmx", "my hint");
    files->addFile("/designer/levels/main_enemy_3_body.plist", "my body");
    files->addFile("/assets/stages/stage_042.tmx", "installed");
    files->addFile("/assets/stages/hint_stage_042.tmx", "installed hint");
    files->addFile("/assets/stages/main_enemy_1_body.plist", "installed body");
    files->addFile("/assets/stages/main_enemy_3_body.plist", "installed body 3");
    // With number 42, requests for stage_042.tmx lead to ramp.tmx and those for hint_stage_042.tmx
    // to hint_ramp.tmx. Other names are looked for unchanged beside ramp.tmx, then at the path
    // asked.
    const StageFileSystem stage(files, "/designer/levels/ramp.tmx", 42);

    // Reads afresh at each call, so a file removed later is noticed. The "(none)" text keeps an
    // unreadable path apart from an empty file.
    const auto text = [&](const std::string& path) {
        const auto bytes = stage.read(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    };
    EXPECT_EQ(text("/assets/stages/stage_042.tmx"), "mine");
    // No file was added under stagesnew, so this passes only if the stage is matched by its file
    // name and not by its folder.
    EXPECT_EQ(text("/assets/stagesnew/stage_042.tmx"), "mine") << "wherever the search looks";
    EXPECT_TRUE(stage.isFile("/assets/stagesnew/stage_042.tmx"));
    EXPECT_EQ(text("/assets/stages/hint_stage_042.tmx"), "my hint");
    EXPECT_EQ(text("/assets/stages/main_enemy_3_body.plist"), "my body");
    EXPECT_EQ(text("/assets/stages/main_enemy_1_body.plist"), "installed body") << "none beside it";
    // Only the stage's own number is redirected: 41 must not be answered with the designer's map.
    EXPECT_EQ(text("/assets/stages/stage_041.tmx"), "(none)");
    EXPECT_FALSE(stage.isFile("/assets/stages/stage_041.tmx"));
    engine::FileBytes mine;
    mine.assign({'m', 'i', 'n', 'e'});
    // The bytes compared are those of the designer's file, since the installed one at this very
    // path holds other text.
    EXPECT_TRUE(stage.holds("/assets/stages/stage_042.tmx", mine));

    // The stage shares this file system, so the removal shows at once. A hint then reads as absent
    // although an installed one exists, unlike the body files, which fall back to the installed
    // copy.
    files->removeFile("/designer/levels/hint_ramp.tmx");
    EXPECT_EQ(text("/assets/stages/hint_stage_042.tmx"), "(none)") << "never the installed stage's hint";
    EXPECT_FALSE(stage.isFile("/assets/stages/hint_stage_042.tmx"));
}

// What the map names relative to itself is resolved against the folder the game found the stage in;
// the designer keeps those files beside the stage file, as Tiled saves them.
TEST(StageFileSystemTest, TilesetsAndImagesBelowTheStageFolderAreTakenFromBesideTheFile) {
    auto files = std::make_shared<engine::MemoryFileSystem>();
    files->addFile("/designer/levels/ramp.tmx", "mine");
    files->addFile("/designer/levels/lot.tsx", "my tileset");
    files->addFile("/designer/levels/art/lot.png", "my image");
    files->addFile("/assets/stages/shared.tsx", "installed tileset");
    files->addFile("/assets/images/lot.png", "installed image");
    // The last argument is the folder whose prefix is swapped for the stage file's own:
    // /assets/stages/art/lot.png becomes /designer/levels/art/lot.png, subfolder included.
    const StageFileSystem stage(files, "/designer/levels/ramp.tmx", 42, "/assets/stages");

    const struct {
        const char* asked;
        const char* read;
    } cases[] = {
        {"/assets/stages/lot.tsx", "/designer/levels/lot.tsx"},
        {"/assets/stages/art/lot.png", "/designer/levels/art/lot.png"},
        {"/assets/stages/shared.tsx", "/assets/stages/shared.tsx"},  // none beside it
        {"/assets/images/lot.png", "/assets/images/lot.png"},        // not below the stage folder
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stage.redirect(c.asked), c.read) << c.asked;
        EXPECT_TRUE(stage.isFile(c.asked)) << c.asked;
    }
    // "my tileset" is 10 bytes long, so the size too comes from the redirected file.
    EXPECT_EQ(stage.sizeOf("/assets/stages/lot.tsx"), std::optional<std::uint64_t>(10));
}

TEST(StageFileSystemTest, TheStageNumberIsTheLastNumberInTheFileName) {
    // Leading zeros do not make a number octal: 042 is 42. Digits in folder names do not count, so
    // 12/stage.tmx gives 0, as does a name without digits. 12345678901 does not fit a 32-bit int
    // and gives 0 as well.
    const struct {
        const char* path;
        int number;
    } cases[] = {
        {"stage_042.tmx", 42}, {"/a/b7/ramp-7b.tmx", 7}, {"levels/new.tmx", 0},
        {"12/stage.tmx", 0},   {"x_0003.tmx", 3},        {"huge_12345678901.tmx", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stageNumberInFileName(c.path), c.number) << c.path;
    }
}

TEST(StageFilePlayTest, OptionsGoTogetherOnlyWhereTheyMakeSense) {
    // Each error is a part of the expected message, not the whole of it, so the wording around it
    // may change freely.
    const struct {
        std::vector<std::string> arguments;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--stage", "a.tmx"}, ""},
        {{"--stage", "a.tmx", "--watch"}, ""},
        {{"--watch"}, "--watch needs --stage FILE"},
        {{"--stage"}, "--stage needs a value"},
        {{"--stage", "a.tmx", "--autoplay", "1-3"}, "cannot go with --autoplay"},
        {{"--demo", "--stage", "a.tmx"}, "cannot go with --autoplay or --demo"},
    };
    for (const auto& c : cases) {
        const CommandLineResult result = parseCommandLine(c.arguments);
        if (*c.error == '\0') {
            // Must be an ASSERT: the next line dereferences the options, and so does the check
            // after the loop for arguments already accepted here.
            ASSERT_TRUE(result.options.has_value()) << result.error;
            EXPECT_EQ(result.options->stageFile, "a.tmx");
        } else {
            EXPECT_FALSE(result.options.has_value());
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        }
    }
    EXPECT_TRUE(parseCommandLine({"--stage", "a.tmx", "--watch"}).options->isWatch);
}

TEST(StageFilePlayTest, EveryLoadSaysWhatTheStageCheckSays) {
    std::ifstream in(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> problems;
    // Without a hint file the result has two lines, the move count and a warning. Only real
    // problems also go to the problems list.
    const std::vector<std::string> noHint = {
        "my.tmx: 3 moves (an optimal play shows 2 on the game's counter)",
        "my.tmx: warning: has no hint file: the hint button would show nothing (stagekit hint FILE writes "
        "one)"};
    EXPECT_EQ(checkStageText("my.tmx", good, problems), noHint);
    EXPECT_TRUE(problems.empty()) << "a warning is no problem";
    std::ifstream hint(ZENTROVA_FIXTURE_DIR "/stagekit/good_hint.tmx", std::ios::binary);
    const testsupport::TempDirectory folder{"zentrova_stage_hint"};
    const std::string stage = folder.path() + "/good.tmx";
    // The hint is looked for as hint_ plus the stage's file name, in the stage's folder. The
    // temporary stream closes at the end of this statement, so the hint is complete before the
    // check reads it.
    std::ofstream(folder.path() + "/hint_good.tmx", std::ios::binary) << hint.rdbuf();
    EXPECT_EQ(checkStageText(stage, good, problems),
              std::vector<std::string>{stage + ": 3 moves (an optimal play shows 2 on the game's counter)"});

    std::string broken = good;
    const std::string car = "<object id=\"5\" name=\"3\"";
    // Turns piece 3 into the unknown 9. The fixture has to keep this exact spelling, as replace
    // throws when find comes back with npos.
    broken.replace(broken.find(car), car.size(), "<object id=\"5\" name=\"9\"");
    const auto lines = checkStageText("my.tmx", broken, problems);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines, problems);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines.front().rfind("my.tmx: object 5: name '9' is not a piece type", 0), 0u) << lines.front();

    EXPECT_EQ(checkStageText("my.tmx", "<map", problems).size(), 1u) << "not even XML";
    // The list still held the broken stage's problems before this call, so a size of one shows
    // that each check replaces it and does not append.
    EXPECT_EQ(problems.size(), 1u);
}

TEST(StageFilePlayTest, AFileThatIsNotThereIsRefusedBeforeAnythingIsMade) {
    StageFilePlay play("/no/such/stage_009.tmx", false);
    // Failure is reported as returned text. The data folder is still unset afterwards, so the
    // refusal comes before one is chosen.
    EXPECT_NE(play.prepare().find("is not a readable file"), std::string::npos);
    EXPECT_TRUE(play.dataDir().empty());
}

}  // namespace
}  // namespace desktop
