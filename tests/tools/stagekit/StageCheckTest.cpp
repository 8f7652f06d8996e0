/*
 * Tests the rules a stage must meet, mostly by taking a good fixture, breaking one thing in memory
 * or in a file, and looking for the problem that names it. Helpers load a map, find a layer and
 * collect the reasons given for one object. The check returns a report with the problems, the
 * fewest moves and the puzzle it read; moves stays at -1 when the stage is refused. Other tests
 * cover hint files, the rule that assigns a car to a grid cell, and a round trip from a puzzle
 * through the stage writer and back.
 */
#include "stagekit/StageCheck.h"

#include <gtest/gtest.h>

#include "stagekit/StageWriter.h"

namespace stagekit {
namespace {

std::string fixture(const std::string& name) {
    return std::string(ZENTROVA_FIXTURE_DIR) + "/stagekit/" + name;
}

// An unreadable fixture is recorded as a failure and gives an empty report, so the calling test
// goes on and needs its own checks before using the puzzle.
StageReport checkFixture(const std::string& name) {
    std::string error;
    const auto map = TmxFile::read(fixture(name), error);
    EXPECT_TRUE(map.has_value()) << error;
    return map ? StageCheck::check(*map) : StageReport{};
}

// Returns a map of the test's own, so edits stay in memory and the fixture file is never changed.
TmxMap fixtureMap(const std::string& name) {
    std::string error;
    auto map = TmxFile::read(fixture(name), error);
    EXPECT_TRUE(map.has_value()) << error;
    return map ? *map : TmxMap{};
}

// Gives a reference into the map, so edits through it change the map itself. A wrong name fails
// the test but still returns the first group, which requires the map to have at least one.
TmxGroup& groupOf(TmxMap& map, const std::string& name) {
    for (TmxGroup& group : map.groups) {
        if (group.name == name) {
            return group;
        }
    }
    ADD_FAILURE() << "no group " << name;
    return map.groups.front();
}

// Every reason given for one object.
std::vector<std::string> reasonsFor(const StageReport& report, int id) {
    std::vector<std::string> reasons;
    for (const StageProblem& problem : report.problems) {
        if (problem.objectId == id) {
            reasons.push_back(problem.reason);
        }
    }
    return reasons;
}

// A car dragged onto another layer is named as such, once, on each layer it can land on.
TEST(StageCheckTest, ACarOnAnotherLayerIsNamedOnceAsACar) {
    for (const char* layer : {"goal", "block", "grid"}) {
        TmxMap map = fixtureMap("good.tmx");
        TmxGroup& enemy = groupOf(map, "enemy");
        // This has to be a copy: the erase below shifts the later objects down, and a reference
        // would then show another car.
        const TmxObject car = enemy.objects[1];
        enemy.objects.erase(enemy.objects.begin() + 1);
        groupOf(map, layer).objects.push_back(car);
        const auto reasons = reasonsFor(StageCheck::check(map), car.id);
        // Exactly one reason is allowed, so the layer's own rules must not complain about the
        // stray car a second time.
        ASSERT_EQ(reasons.size(), 1u) << layer;
        EXPECT_EQ(reasons[0], std::string("is a car (it has an \"upndown\" property) on the layer \"") +
                                  layer + "\"; cars belong on the layer \"enemy\"");
    }
}

TEST(StageCheckTest, ATemplateInstanceIsNamedAsOne) {
    TmxMap map = fixtureMap("good.tmx");
    TmxObject& car = groupOf(map, "enemy").objects[1];
    car.templateFile = "cars/long.tx";
    // Clearing the name leaves the car without a readable type, yet the template must be the only
    // reason given.
    car.name.clear();
    const auto reasons = reasonsFor(StageCheck::check(map), car.id);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0],
              "is an instance of the template 'cars/long.tx', whose objects are not read: detach it (Tiled: "
              "Detach Template)");
    std::vector<StageProblem> problems;
    // The puzzle is still returned although a problem was added, so callers have to look at both.
    ASSERT_TRUE(StageCheck::readPieces(map, problems).has_value());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, reasons[0]) << "the same for the hint and picture readers";
}

TEST(StageCheckTest, AStageSolvedBeforeAMoveIsRefused) {
    TmxMap map = fixtureMap("good.tmx");
    TmxGroup& enemy = groupOf(map, "enemy");
    enemy.objects.resize(1);  // the player alone
    Piece player;
    player.type = 0;
    player.column = StageGeometry::kPlayerColumn;
    player.row = 0;
    // The helper turns column and row into the map rectangle, so the test can place the player by
    // cell. Row 0 is the bottom row, next to the exit.
    enemy.objects[0].rect = StageGeometry::pieceRect(player);
    const StageReport atExit = StageCheck::check(map);
    ASSERT_EQ(atExit.problems.size(), 1u);
    EXPECT_EQ(atExit.problems[0].reason,
              "the player car already stands at the exit: the stage is solved before a move");
    EXPECT_EQ(atExit.moves, -1);

    player.row = 1;  // one slide from the exit: the smallest good stage
    enemy.objects[0].rect = StageGeometry::pieceRect(player);
    const StageReport oneMove = StageCheck::check(map);
    EXPECT_TRUE(oneMove.problems.empty());
    EXPECT_EQ(oneMove.moves, 1);
    EXPECT_EQ(movesText(oneMove.moves), "1 move");
}

TEST(StageCheckTest, MoveCountsReadAsWords) {
    EXPECT_EQ(movesText(0), "0 moves");
    EXPECT_EQ(movesText(1), "1 move");
    EXPECT_EQ(movesText(2), "2 moves");
    // The prefix goes on the file name and not on the folder, so a hint stays beside its stage.
    EXPECT_EQ(hintPathFor("levels/ramp.tmx"), "levels/hint_ramp.tmx");
    EXPECT_EQ(hintPathFor("stage_007.tmx"), "hint_stage_007.tmx");
}

// A hint is good only while it shows the stage it sits beside solved.
TEST(StageCheckTest, AMissingOrStaleHintIsNamed) {
    const StageReport good = checkFixture("good.tmx");
    ASSERT_TRUE(good.puzzle.has_value());
    const TmxMap hint = fixtureMap("good_hint.tmx");
    // An empty string means that the hint is good; otherwise the string is the reason. Passing no
    // map stands for a hint file that does not exist.
    EXPECT_EQ(StageCheck::hintProblem(*good.puzzle, hint), "");
    EXPECT_NE(StageCheck::hintProblem(*good.puzzle, std::nullopt).find("has no hint file"),
              std::string::npos);
    TmxMap stale = hint;
    groupOf(stale, "enemy").objects.pop_back();
    EXPECT_NE(StageCheck::hintProblem(*good.puzzle, stale).find("it is stale"), std::string::npos);
    EXPECT_NE(StageCheck::hintProblem(*good.puzzle, fixtureMap("good.tmx")).find("it is stale"),
              std::string::npos)
        << "the unsolved start is no hint";
}

TEST(StageCheckTest, GoodStagePassesWithItsOptimalCount) {
    const StageReport report = checkFixture("good.tmx");
    // Listing the problems first makes a failing run say why the stage was refused, not only that
    // the move count is wrong.
    for (const auto& p : report.problems) {
        ADD_FAILURE() << p.objectId << ": " << p.reason;
    }
    EXPECT_EQ(report.moves, 3);
}

struct BrokenCase {
    const char* file;
    int objectId;  // the object the problem names; 0 for the file as a whole
    const char* reason;
};

// GoogleTest calls this to show the parameter, so a failure names the fixture file instead of
// dumping the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.file;
}

// Each fixture is good.tmx with one thing broken.
const BrokenCase kBroken[] = {
    {"overlapping_cars.tmx", 6, "overlaps object 5"},
    {"car_off_grid.tmx", 5, "off the grid"},
    {"missing_group.tmx", 0, "the object group \"grid\" is missing"},
    {"missing_upndown.tmx", 7, "has no \"upndown\" property"},
    {"wrong_upndown.tmx", 5, "\"upndown\" is true but type 3 moves left and right"},
    {"two_players.tmx", 0, "exactly one player car, found 2"},
    {"no_goal.tmx", 0, "no goal object named 1"},
    {"goal_off_column.tmx", 1, "the goal is not under the player's column"},
    {"cells_bottom_first.tmx", 4, "gives the same cell"},
    {"unsolvable.tmx", 0, "unsolvable"},
};

class BrokenStageTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStageTest, ReportsTheProblemWithItsObject) {
    const StageReport report = checkFixture(GetParam().file);
    EXPECT_EQ(report.moves, -1);
    bool found = false;
    // One broken thing can lead to several problems, so the others are ignored. The object id and
    // the text must match in the same problem, though; two halves from different ones do not
    // count.
    for (const StageProblem& p : report.problems) {
        found = found ||
                (p.objectId == GetParam().objectId && p.reason.find(GetParam().reason) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected object " << GetParam().objectId << ": " << GetParam().reason;
}

// GoogleTest allows only letters, digits and underscores in a parameter's name, so the extension
// is cut off: no_goal.tmx becomes no_goal. Names must also be unique, so a fixture can be listed
// only once.
INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenStageTest, ::testing::ValuesIn(kBroken), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

TEST(StageCheckTest, FindsMissingWallsAndAClosedExit) {
    std::string error;
    auto map = *TmxFile::read(fixture("good.tmx"), error);
    // The layer is taken by position, so the order of groups in good.tmx matters here. Its first
    // block must be the wall at column 0, row 6, just above the board; the last line of the test
    // pins that through its x.
    auto& blocks = map.groups[2].objects;
    const MapRect removed = blocks.front().rect;
    blocks.erase(blocks.begin());
    TmxObject plug = blocks.back();
    plug.id = 999;
    // Row -1 lies just under the bottom row, in the column where the player leaves the board.
    plug.rect = StageGeometry::cellRect(3, -1);
    blocks.push_back(plug);
    const StageReport report = StageCheck::check(map);
    bool missingWall = false;
    bool closedExit = false;
    // Both problems are looked for in one report, so the check must carry on after the first.
    for (const StageProblem& p : report.problems) {
        missingWall = missingWall || p.reason.find("no wall block at column 0, row 6") != std::string::npos;
        closedExit =
            closedExit || (p.objectId == 999 && p.reason.find("closes the exit") != std::string::npos);
    }
    EXPECT_TRUE(missingWall);
    EXPECT_TRUE(closedExit);
    EXPECT_FLOAT_EQ(removed.x, 40);
}

TEST(StageCheckTest, CurrentCellFollowsTheBoardsRule) {
    std::vector<TmxObject> topFirst;
    std::vector<TmxObject> bottomFirst;
    // The same 36 cells are listed in two orders, because the rule picks the first one that
    // qualifies. Top first, column 1 of row 2 has index (5 - 2) * 6 + 1 = 19. Bottom first, row 1
    // comes earlier and wins with index 7.
    for (int r = 5; r >= 0; --r) {
        for (int c = 0; c < 6; ++c) {
            topFirst.push_back({0, "", "", StageGeometry::cellRect(c, r), {}, {}});
        }
    }
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            bottomFirst.push_back({0, "", "", StageGeometry::cellRect(c, r), {}, {}});
        }
    }
    auto index = [](int c, int r) { return (5 - r) * 6 + c; };
    // A vertical car on rows 2-3 of column 1: rows 1 and 2 qualify, the top-first order gives row 2.
    const MapRect vertical = StageGeometry::pieceRect({1, 1, 2, false, ""});
    EXPECT_EQ(StageCheck::currentCell(topFirst, vertical), index(1, 2));
    EXPECT_EQ(StageCheck::currentCell(bottomFirst, vertical), 1 * 6 + 1);
    // Nudged 2.5 points down (off a boundary, within the margin) it still gives the same cell.
    MapRect nudged = vertical;
    nudged.y -= 2.5f;
    EXPECT_EQ(StageCheck::currentCell(topFirst, nudged), index(1, 2));
    // A horizontal car on columns 2-3 of row 4: columns 3 and 4 qualify, left to right gives column 3.
    const MapRect horizontal = StageGeometry::pieceRect({3, 2, 4, false, ""});
    EXPECT_EQ(StageCheck::currentCell(topFirst, horizontal), index(3, 4));
    // Off every cell: none.
    EXPECT_EQ(StageCheck::currentCell(topFirst, {400, 400, 36, 80}), -1);
}

TEST(StageCheckTest, WrittenStagesOfEveryPieceTypePass) {
    Puzzle puzzle;
    puzzle.addPiece({0, 3, 3, false, ""});
    puzzle.addPiece({4, 1, 1, false, ""});  // horizontal three cells across the player's column
    puzzle.addPiece({2, 5, 0, false, ""});
    puzzle.addPiece({1, 0, 4, false, ""});
    puzzle.addPiece({3, 4, 5, false, ""});
    puzzle.addPiece({5, 0, 0, false, ""});
    puzzle.addPiece({5, 2, 4, true, ""});
    // The puzzle itself must be valid first, so that a problem reported later points to the
    // written map or its check.
    ASSERT_TRUE(puzzle.problems().empty());
    const TmxMap map = StageWriter::stageMap(puzzle);
    const StageReport report = StageCheck::check(map);
    for (const auto& p : report.problems) {
        ADD_FAILURE() << p.objectId << ": " << p.reason;
    }
    // The three-cell car on row 1 covers columns 1 to 3 and blocks the player on its way down
    // column 3. It has to slide away before the player can reach the exit, which makes two moves
    // the least possible.
    EXPECT_GE(report.moves, 2);
    ASSERT_TRUE(report.puzzle.has_value());
    // The puzzle read back is compared in canonical form, so the trip through the map must keep
    // the position intact.
    EXPECT_EQ(report.puzzle->canonical(), puzzle.canonical());
}

}  // namespace
}  // namespace stagekit
