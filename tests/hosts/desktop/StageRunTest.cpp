/*
 * Runs the zentrova program itself for three headless frames on stage files written to a scratch
 * folder. Each test writes m_stage, calls playStage, then searches the captured stdout and stderr
 * and the files the run left. Runs within one test share the folder, so whatever an earlier run
 * wrote there is still present unless removed.
 */
#include <gtest/gtest.h>

#include <string>

#include "StageRunSupport.h"
#include "TempDirectory.h"

namespace {

using namespace stagerun;

// 24 tile ids for the 8 by 3 layer that stageWithTiles declares; 1 and 2 are the two tiles of a
// tileset whose firstgid is 1.
const char* const kCsvGround =
    "<data encoding=\"csv\">1,2,1,2,1,2,1,2,2,1,2,1,2,1,2,1,1,1,1,1,2,2,2,2</data>";

class StageRunTest : public ::testing::Test {
protected:
    // Declaration order matters: the folder path is built from m_scratch and the stage path from
    // m_folder.
    const testsupport::TempDirectory m_scratch{"zentrova_stage_run"};
    const fs::path m_folder{m_scratch.path()};
    const fs::path m_stage{m_folder / "stage_007.tmx"};
};

// A designer's run: the board in play at once (no help overlay to tap away), and stderr without the
// game's debug lines unless asked for.
TEST_F(StageRunTest, TheBoardIsInPlayAtOnceAndStderrQuietUnlessVerbose) {
    writeAll(m_stage, readAll(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx"));
    const fs::path tree = m_folder / "tree.json";
    const StageRun quiet = playStage(m_folder, m_stage, "--tree '" + tree.string() + "'");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_NE(quiet.out.find("stage_007.tmx: 3 moves"), std::string::npos) << quiet.out;
    EXPECT_EQ(quiet.err.find("D/"), std::string::npos) << quiet.err;
    const std::string nodes = readAll(tree);
    EXPECT_NE(nodes.find("GameLayer"), std::string::npos) << "the board is there";
    EXPECT_EQ(nodes.find("HelpLayer"), std::string::npos) << "and no help overlay over it";

    const StageRun verbose = playStage(m_folder, m_stage, "--verbose");
    EXPECT_NE(verbose.err.find("D/"), std::string::npos) << verbose.err;
}

// Tiled's default: the tileset in a .tsx file beside the map; or embedded, with its image beside.
TEST_F(StageRunTest, TilesetsAndTheirImagesBesideTheFileAreFound) {
    writeTilesetFiles(m_folder);
    for (const std::string& tileset : {externalTileset(), embeddedTileset()}) {
        writeAll(m_stage, stageWithTiles(tileset, kCsvGround));
        const StageRun run = playStage(m_folder, m_stage);
        EXPECT_EQ(run.exitCode, 0) << tileset;
        EXPECT_NE(run.out.find("stage_007.tmx: 3 moves"), std::string::npos) << tileset << "\n" << run.out;
        // A zero exit code is not enough, because a run that ends on the problems screen exits
        // with 0 too.
        EXPECT_EQ(run.out.find("cannot be built"), std::string::npos) << tileset << "\n" << run.out;
    }
}

// What the board's builder says is what the designer reads, on stdout and on the screen.
TEST_F(StageRunTest, AFileTheBoardCannotUseSaysWhy) {
    // The last case appends 4 << 20 = 4194304 spaces to a valid map, so the file exceeds the limit
    // by exactly the length of the fixture.
    const struct {
        std::string text;
        const char* line;
    } cases[] = {
        {stageWithTiles("<tileset firstgid=\"1\" source=\"gone.tsx\"/>", kCsvGround),
         "stage_007.tmx: tileset 'gone.tsx' not found\n"},
        {"{ \"type\": \"map\", \"tiledversion\": \"1.8.2\" }",
         "stage_007.tmx: JSON maps are not read: save as TMX"},
        {"", "stage_007.tmx: the file is empty"},
        {readAll(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx") + std::string(4u << 20, ' '),
         "bytes, more than the 4194304 bytes a stage file may hold"},
    };
    for (const auto& c : cases) {
        writeAll(m_stage, c.text);
        // Each case looks for the same screenshot name, so one left by the case before would hide
        // a missing one.
        fs::remove_all(m_folder / "shots");
        const StageRun run =
            playStage(m_folder, m_stage, "--shots-dir '" + (m_folder / "shots").string() + "'");
        EXPECT_EQ(run.exitCode, 0) << c.line;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
        // The reason itself has to be in the output, not a pointer to some other place.
        EXPECT_EQ(run.out.find("see the log"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("stage select"), std::string::npos) << "no way back to promise" << run.out;
        EXPECT_TRUE(fs::exists(m_folder / "shots" / "001-StageProblemsLayer.png")) << c.line;
    }
}

}  // namespace
