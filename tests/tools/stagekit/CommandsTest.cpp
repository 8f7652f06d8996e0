/*
 * Runs the kit's commands inside the test process and judges them by exit status, output text and
 * error text. The inputs are fixture files, committed stages and short board strings; tests that
 * write work in a temporary folder and pass the files of one command to the next, such as write,
 * then check, then render. Status 0 is success, 1 means the kit found a problem or no answer, and
 * 2 means the call or the puzzle could not be taken. Files made here must be closed before a
 * command reads them. Several tests end by removing files by name, which also proves what was
 * written.
 */
#include "stagekit/Commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDirectory.h"
#include "stagekit/Notation.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageWriter.h"

namespace stagekit {
namespace {

std::string fixture(const std::string& name) {
    return std::string(ZENTROVA_FIXTURE_DIR) + "/stagekit/" + name;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Calls runCommand with string streams in place of the console. The arguments start with the
// command's name, not a program name. An exception that escapes the command fails the test instead
// of becoming a status.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// Read six characters to a row, AA starts in the third row and B stands in its way. B cannot leave
// that row until C or D makes room, so the shortest answer has three slides: for example C two
// cells right, B down, then A four cells along to the far edge. The expected counts of 3 moves
// below rest on this layout.
const char* const kBoard = "oooDDooooooxAAoBoooooBooooCCoooooooo";

TEST(CommandsTest, SolveBoardPrintsOneJsonObject) {
    const Outcome r = run({"solve", "--board", kBoard});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json.at("moves"), 3);
    EXPECT_EQ(json.at("counter"), 2) << "the game's counter stops one slide early";
    EXPECT_NE(json.at("note").get<std::string>().find("shows 2"), std::string::npos);
    ASSERT_EQ(json.at("solution").size(), 3u);
    // Only the type is checked for the first step, because either C or D can go first in a
    // three-slide answer. The last step must be the player, so that one is pinned exactly.
    EXPECT_TRUE(json.at("solution")[0].at("piece").is_string());
    EXPECT_EQ(json.at("solution")[2].at("piece"), "A");
    EXPECT_EQ(json.at("solution")[2].at("delta"), -4) << "the player goes down four cells to the bottom row";
    EXPECT_GT(json.at("states").get<int>(), 3);
}

// In a stage file pieces have object ids, so a step names its piece with a JSON number where a
// board string gives a letter.
TEST(CommandsTest, SolveStageNamesPiecesByObjectId) {
    const Outcome r = run({"solve", fixture("good.tmx")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json.at("moves"), 3);
    EXPECT_EQ(json.at("solution")[2].at("piece"), 4) << "object 4 is the player";
}

// In the first board C and E, three cells each, fill the fifth column from end to end. Neither can
// slide, so AA is shut in for good: a well-formed puzzle without an answer, hence status 1.
// Puzzles that cannot be read or placed on the grid, and wrong calls, give 2.
TEST(CommandsTest, SolveFailsClearlyOnUnsolvableOrMalformedPuzzles) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"solve", "--board", "ooooCoooooCoAAooCoooooEoooooEoooooEo"}, 1, "unsolvable"},
        {{"solve", fixture("unsolvable.tmx")}, 1, "unsolvable"},
        {{"solve", "--board", "ooo"}, 2, "36 characters"},
        {{"solve", fixture("overlapping_cars.tmx")}, 2, "overlaps"},
        {{"solve", fixture("car_off_grid.tmx")}, 2, "off the grid"},
        {{"solve", "no/such.tmx"}, 2, "cannot be read"},
        {{"solve"}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A failed solve leaves the output stream empty, so nothing there can be taken for a JSON
        // result.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CommandsTest, CheckPrintsMovesOrEveryProblem) {
    const Outcome good = run({"check", fixture("good.tmx")});
    EXPECT_EQ(good.status, 0);
    EXPECT_NE(good.out.find("good.tmx: 3 moves"), std::string::npos);
    // One bad file does not silence the others: the good stage still gets its line on out, while
    // the bad one's problems go to err with file name and object id. The status speaks for the
    // whole set.
    const Outcome bad = run({"check", fixture("good.tmx"), fixture("cells_bottom_first.tmx")});
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.out.find("good.tmx: 3 moves"), std::string::npos);
    EXPECT_NE(bad.err.find("cells_bottom_first.tmx: object 4: gives the same cell"), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("cells_bottom_first.tmx: object 6:"), std::string::npos) << bad.err;
}

// Binary mode keeps line endings as they are, so two files can be compared byte for byte. A file
// that cannot be opened gives an empty string and no test failure.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the next command opens it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The designer's loop: check warns of a missing hint, hint writes it, an edit makes it stale.
TEST(CommandsTest, HintRebuildsTheHintThatCheckFindsMissingOrStale) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    const std::string stage = dir + "ramp.tmx";
    writeText(stage, readText(fixture("good.tmx")));
    const Outcome missing = run({"check", stage});
    EXPECT_EQ(missing.status, 0) << "a warning, not a problem";
    // The whole error text is compared, so a second warning or a changed path would fail here as
    // well.
    EXPECT_EQ(missing.err, stage +
                               ": warning: has no hint file: the hint button would show nothing "
                               "(stagekit hint FILE writes one)\n");

    const Outcome hint = run({"hint", stage});
    ASSERT_EQ(hint.status, 0) << hint.err;
    EXPECT_EQ(hint.out, dir + "hint_ramp.tmx: the solved position of 3 moves\n");
    // An empty error text shows that check looks for the hint under the very name that hint has
    // just written.
    EXPECT_EQ(run({"check", stage}).err, "");

    const std::string committed = std::string(ZENTROVA_ASSET_DIR) + "/stages/";
    // The stage now holds another puzzle while hint_ramp.tmx still shows the old one solved. This
    // is how a hint goes stale: the file exists but no longer fits.
    writeText(stage, readText(committed + "stage_120.tmx"));
    EXPECT_NE(run({"check", stage}).err.find("ramp.tmx: warning: its hint does not show this stage solved"),
              std::string::npos);
    ASSERT_EQ(run({"hint", stage}).status, 0);
    EXPECT_EQ(run({"check", stage}).err, "");
    // The stage is called ramp here and stage_120 in the assets, so equal bytes also mean that the
    // stage's name leaves no trace in its hint. A change in how hints are written needs the
    // committed hints written again, or this fails.
    EXPECT_EQ(readText(dir + "hint_ramp.tmx"), readText(committed + "hint_stage_120.tmx"))
        << "the same file as the committed hint";

    const std::string broken = dir + "broken.tmx";
    writeText(broken, readText(fixture("unsolvable.tmx")));
    const Outcome refused = run({"hint", broken});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("broken.tmx: no hint written"), std::string::npos) << refused.err;
    // An unsolvable stage has no solved position to show, and the refusal must not leave an empty
    // or partial hint behind.
    EXPECT_FALSE(std::ifstream(dir + "hint_broken.tmx").good());
    EXPECT_EQ(run({"hint"}).status, 2);
    for (const char* name : {"ramp.tmx", "hint_ramp.tmx", "broken.tmx"}) {
        std::remove((dir + name).c_str());
    }
}

// A tileset file, or a tileset's picture, that the game would not find beside the stage.
TEST(CommandsTest, CheckNamesTheTilesetFilesThatAreNotBesideTheStage) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    std::string text = readText(fixture("good.tmx"));
    // The tilesets go in straight after the closing bracket of the map's opening tag. One is an
    // outside file, the other is embedded and names a picture in a subfolder, so both kinds of
    // reference are covered.
    text.insert(text.find('>', text.find("<map")) + 1,
                "\n <tileset firstgid=\"1\" source=\"lot.tsx\"/>\n <tileset firstgid=\"3\" name=\"own\" "
                "tilewidth=\"8\" tileheight=\"8\"><image source=\"art/own.png\" width=\"8\" "
                "height=\"8\"/></tileset>");
    writeText(dir + "ramp.tmx", text);
    const Outcome missing = run({"check", dir + "ramp.tmx"});
    // Unlike a missing hint, which is only a warning, a missing tileset file or picture is a
    // problem and sets the status.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("ramp.tmx: names 'lot.tsx', which is not in the stage's folder"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("ramp.tmx: names 'art/own.png', which is not in the stage's folder"),
              std::string::npos)
        << missing.err;
    // Being there is enough: a tileset without content and a picture of zero bytes satisfy the
    // check. The stage still has no hint, but that warning leaves the status at 0.
    writeText(dir + "lot.tsx", "<tileset/>");
    std::filesystem::create_directory(dir + "art");
    writeText(dir + "art/own.png", "");
    EXPECT_EQ(run({"check", dir + "ramp.tmx"}).status, 0);
    std::filesystem::remove_all(dir + "art");
    for (const char* name : {"ramp.tmx", "lot.tsx"}) {
        std::remove((dir + name).c_str());
    }
}

TEST(CommandsTest, CheckOverASetReportsNearPairsAndTails) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    // kBoard and the same one cell further on its optimal path (its tail), and a copy of the first.
    ASSERT_EQ(run({"write", "--board", kBoard, "--stage", "1", "--out", dir}).status, 0);
    // CC has moved from characters 26-27 to 28-29, the first slide of a shortest answer. Two cells
    // were emptied and two filled, which makes the 4 differing cells reported below, and the stage
    // starts 1 move into the other's solution.
    ASSERT_EQ(run({"write", "--board", "oooDDooooooxAAoBoooooBooooooCCoooooo", "--stage", "2", "--out", dir})
                  .status,
              0);
    const Outcome set = run({"check", dir + "stage_001.tmx", dir + "stage_002.tmx", fixture("good.tmx")});
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("stage_001.tmx and stage_002.tmx: 4 cells apart, fewer than 6"), std::string::npos)
        << set.err;
    EXPECT_NE(set.err.find("stage_002.tmx: starts where stage_001.tmx stands after 1 of its"),
              std::string::npos)
        << set.err;
    // The fixture is the same board: fewer than 0 cells apart is nothing.
    const Outcome loose = run({"check", "--distance", "0", dir + "stage_001.tmx", fixture("good.tmx")});
    // A distance of 0 turns the nearness test off, and identical boards are not reported as tails
    // of each other either.
    EXPECT_EQ(loose.status, 0) << loose.err;
    EXPECT_EQ(run({"check", "--distance", "x", fixture("good.tmx")}).status, 2);

    // With a set folder, render also names the nearest stage on out. The stage being drawn lies in
    // that folder too but must not be reported as its own neighbour.
    const Outcome picture = run({"render", dir + "stage_001.tmx", dir + "near.png", "--set", dir});
    EXPECT_EQ(picture.status, 0) << picture.err;
    EXPECT_NE(picture.out.find("stage_001.tmx: 4 cells from stage_002.tmx"), std::string::npos)
        << picture.out;
    // Each removal must succeed, so the list also shows that write made a hint beside each stage
    // and that render made the picture.
    for (const char* name :
         {"stage_001.tmx", "hint_stage_001.tmx", "stage_002.tmx", "hint_stage_002.tmx", "near.png"}) {
        EXPECT_EQ(std::remove((dir + name).c_str()), 0) << name;
    }
    std::remove(dir.c_str());
}

TEST(CommandsTest, HelpListsTheCommandsAndTellsEachOne) {
    for (const char* word : {"--help", "-h", "help"}) {
        const Outcome all = run({word});
        EXPECT_EQ(all.status, 0) << word;
        EXPECT_NE(all.out.find("stagekit render FILE.tmx OUT.png [--set DIR]"), std::string::npos) << word;
    }
    const Outcome one = run({"help", "check"});
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.out.find("its tail"), std::string::npos) << one.out;
    // Asking after the command and asking through help must give the same text.
    EXPECT_EQ(run({"stages", "--help"}).out, run({"help", "stages"}).out);
    const Outcome unknown = run({"help", "fly"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no command 'fly'"), std::string::npos);
}

TEST(CommandsTest, WriteGivesAStageThatChecksAndRendersAndBodiesAreWritten) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    const Outcome w = run({"write", "--board", kBoard, "--stage", "42", "--out", dir});
    ASSERT_EQ(w.status, 0) << w.err;
    // The stage number is padded to three digits in the file name: 42 becomes 042.
    const std::string stage = dir + "stage_042.tmx";
    const std::string hint = dir + "hint_stage_042.tmx";
    EXPECT_NE(w.out.find("stage_042.tmx"), std::string::npos);
    EXPECT_EQ(run({"check", stage}).status, 0);
    // A hint is a map in the same format as a stage, so render takes it unchanged.
    const Outcome picture = run({"render", hint, dir + "hint.png"});
    EXPECT_EQ(picture.status, 0) << picture.err;
    EXPECT_EQ(run({"bodies", "--out", dir}).status, 0);
    std::ifstream body(dir + "main_enemy_4_body.plist");
    EXPECT_TRUE(body.good());
    for (const std::string& file : {stage, hint, dir + "hint.png"}) {
        EXPECT_EQ(std::remove(file.c_str()), 0) << file;
    }
    for (const char* kind : {"player", "enemy_1", "enemy_2", "enemy_3", "enemy_4", "enemy_5"}) {
        EXPECT_EQ(std::remove((dir + "main_" + kind + "_body.plist").c_str()), 0) << kind;
    }
    // Removing a directory succeeds only when it is empty, so any extra file left by write, render
    // or bodies would fail here.
    EXPECT_EQ(std::remove(dir.c_str()), 0) << "only the files written are left";
    EXPECT_EQ(run({"write", "--board", "oooooooooooooooooooooooooooooooooooo", "--stage", "1"}).status, 2);
    EXPECT_EQ(run({"write", "--board", kBoard}).status, 2);
}

// Stages to add to a set: numbered after it, hard enough, and none near one of its stages.
TEST(CommandsTest, StagesToAddAreNumberedOnAndKeptAwayFromTheSet) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    const std::string committed = std::string(ZENTROVA_ASSET_DIR) + "/stages";
    const std::string pool = dir + "add.pool";
    {
        // The inner block closes the pool file before the stages command reads it. Each line
        // starts with the move count and the board.
        std::ofstream out(pool);
        out << "3 " << kBoard << " 4\n";
        for (const int stage : {120, 150}) {
            std::string error;
            const auto map = TmxFile::read(committed + "/" + StageWriter::stageFileName(stage), error);
            ASSERT_TRUE(map.has_value()) << error;
            const StageReport report = StageCheck::check(*map);
            // A stage with problems may have no puzzle, so this has to hold before the puzzle is
            // dereferenced below.
            ASSERT_TRUE(report.problems.empty());
            out << report.moves << " " << Notation::format(*report.puzzle) << " 9\n";
        }
    }
    // Of the three puzzles in the pool the 3-move one falls under the limit of 4, which leaves
    // exactly the two asked for. They become 201 and 202.
    const Outcome added =
        run({"stages", "--out", dir, "--count", "2", "--first", "201", "--min-moves", "4", pool});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("wrote stages 201 to 202 into " + dir), std::string::npos) << added.out;
    EXPECT_FALSE(std::ifstream(dir + "stage_001.tmx").good());
    // Checking the two together also applies the nearness and tail rules, so status 0 says the
    // chosen stages are far enough apart.
    const Outcome check = run({"check", dir + "stage_201.tmx", dir + "stage_202.tmx"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out.find(": 3 moves"), std::string::npos) << "the 3-move puzzle is left out";

    // Both remaining puzzles were copied from the committed stages. Avoiding that folder rules
    // them out, which is why the count in the message is 0.
    const Outcome away =
        run({"stages", "--out", dir, "--count", "1", "--min-moves", "4", "--avoid", committed, pool});
    EXPECT_EQ(away.status, 1);
    EXPECT_NE(
        away.err.find("only 0 distinct puzzles of 4 moves or more away from the stages of " + committed),
        std::string::npos)
        << away.err;
    EXPECT_EQ(run({"stages", "--out", dir, "--first", "0", pool}).status, 2);
    for (const char* name : {"stage_201.tmx", "hint_stage_201.tmx", "stage_202.tmx", "hint_stage_202.tmx",
                             "STAGES.md", "add.pool"}) {
        EXPECT_EQ(std::remove((dir + name).c_str()), 0) << name;
    }
}

TEST(CommandsTest, StagesNeedsEnoughDistinctPuzzles) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    const std::string pool = dir + "small.pool";
    {
        std::ofstream out(pool);
        out << "3 " << kBoard << " 4\n";
    }
    // The pool holds one puzzle, so a request for two is refused, and the same pool then serves a
    // request for one.
    const Outcome r = run({"stages", "--out", dir, "--count", "2", pool});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("only 1 distinct"), std::string::npos) << r.err;
    const Outcome one = run({"stages", "--out", dir, "--count", "1", pool});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(run({"check", dir + "stage_001.tmx"}).status, 0);
    std::ifstream summary(dir + "STAGES.md");
    EXPECT_TRUE(summary.good());
    for (const char* name : {"stage_001.tmx", "hint_stage_001.tmx", "STAGES.md", "small.pool"}) {
        std::remove((dir + name).c_str());
    }
    // A second stage left over from the refused run would keep the folder from being removed.
    EXPECT_EQ(std::remove(dir.c_str()), 0) << "only the files written are left";
}

TEST(CommandsTest, GenerateIsDeterministicFromItsSeed) {
    const std::vector<std::string> args = {
        "generate", "--seed", "9", "--iterations", "60", "--pieces", "6-10", "--max-states", "3000"};
    const Outcome a = run(args);
    const Outcome b = run(args);
    ASSERT_EQ(a.status, 0) << a.err;
    // Without this, two empty outputs would pass the comparison below and prove nothing about the
    // seed.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(run({"generate", "--pieces", "9-3"}).status, 2);
    EXPECT_EQ(run({"generate", "--iterations", "many"}).status, 2);
}

// Inputs past what the kit can take: each a clear line and a status that is not 0, never an uncaught
// exception or a file that looks like success.
TEST(CommandsTest, InputsBeyondReasonFailClearly) {
    const testsupport::TempDirectory folder;
    const std::string dir = folder.path() + "/";
    // The last stage number is 2 to the power 32 plus 1. Cut down to 32 bits it would turn into 1
    // and quietly write stage 1, so it must be refused before any narrowing. The same oversized
    // object name gives 1 from check, which reports it as a finding, and 2 from solve, which has
    // no puzzle to work on.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"check", fixture("name_beyond_int.tmx")}, 1, "object 5:"},
        {{"solve", fixture("name_beyond_int.tmx")}, 2, "object 5:"},
        {{"generate", "--iterations", "1000000000000000000"},
         2,
         "--iterations wants a whole number from 0 to"},
        {{"generate", "--seed", "3", "--iterations", "2", "--max-states", "500", "--min-moves", "400"},
         1,
         "found no puzzle of at least 400 moves"},
        {{"write", "--board", "ooooCoooooCoAAooCoooooEoooooEoooooEo", "--stage", "7", "--out", dir},
         1,
         "the board has no solution; nothing written"},
        {{"write", "--board", kBoard, "--stage", "4294967297", "--out", dir}, 2, "usage"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Both write cases were pointed at this folder, so its removal shows that neither left a file.
    EXPECT_EQ(std::remove(dir.c_str()), 0) << "nothing was written";
}

}  // namespace
}  // namespace stagekit
