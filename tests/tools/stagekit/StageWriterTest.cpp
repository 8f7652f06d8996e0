/*
 * Checks the maps StageWriter builds from a puzzle, mostly on one small sample board. The notation
 * is turned a quarter against the map: a notation row becomes a map column counted from the right,
 * and a notation column becomes a map row counted from the top. A stage map carries goal, enemy,
 * block and grid groups, a hint map just the pieces in their solved position. StageCheck reads
 * both kinds back, which ties the written objects to the puzzle.
 */
#include "stagekit/StageWriter.h"

#include <gtest/gtest.h>

#include <set>

#include "stagekit/Notation.h"
#include "stagekit/StageCheck.h"

namespace stagekit {
namespace {

Puzzle samplePuzzle() {
    std::string error;
    Puzzle puzzle = *Notation::parse(
        "oooDDo"
        "oooooo"
        "AAoBoo"
        "oooBoo"
        "ooCCox"
        "oooooo",
        error);
    return puzzle;
}

TEST(StageWriterTest, NamesFilesWithAtLeastThreeDigits) {
    const std::pair<int, const char*> cases[] = {{1, "stage_001.tmx"},
                                                 {7, "stage_007.tmx"},
                                                 {42, "stage_042.tmx"},
                                                 {123, "stage_123.tmx"},
                                                 {1000, "stage_1000.tmx"}};
    for (const auto& [stage, name] : cases) {
        EXPECT_EQ(StageWriter::stageFileName(stage), name);
        EXPECT_EQ(StageWriter::hintFileName(stage), std::string("hint_") + name);
    }
}

TEST(StageWriterTest, LaysTheStageOutAsTheBoardReadsIt) {
    // Not const, because stageMap writes the object ids into the pieces' labels, as the end of
    // this test checks.
    Puzzle puzzle = samplePuzzle();
    const TmxMap map = StageWriter::stageMap(puzzle);
    ASSERT_EQ(map.groups.size(), 4u);
    EXPECT_EQ(map.groups[0].name, "goal");
    EXPECT_EQ(map.groups[1].name, "enemy");
    EXPECT_EQ(map.groups[2].name, "block");
    EXPECT_EQ(map.groups[3].name, "grid");

    const TmxObject& goal = map.groups[0].objects[0];
    EXPECT_EQ(goal.name, "1");
    EXPECT_FLOAT_EQ(goal.rect.x, 160);
    // The lowest cell row starts at -172, so the goal reaches 2 points into it.
    EXPECT_FLOAT_EQ(goal.rect.top(), -170);

    const auto& enemies = map.groups[1].objects;
    ASSERT_EQ(enemies.size(), 4u);
    EXPECT_EQ(enemies[0].name, "0");
    // Notation row 2 is map column 3: 40 + 40 * 3 = 160, plus an inset of 2 on the narrow side.
    // Its columns 0-1 are map rows 5 and 4, so y is -172 + 40 * 4 = -12, with no inset lengthwise.
    EXPECT_FLOAT_EQ(enemies[0].rect.x, 162);
    EXPECT_FLOAT_EQ(enemies[0].rect.y, -12);
    EXPECT_FLOAT_EQ(enemies[0].rect.width, 36);
    EXPECT_FLOAT_EQ(enemies[0].rect.height, 80);
    EXPECT_EQ(enemies[0].properties.at("upndown"), "true");
    // B: horizontal two cells, row 2, columns 2-3.
    EXPECT_EQ(enemies[1].name, "3");
    EXPECT_FLOAT_EQ(enemies[1].rect.x, 120);
    EXPECT_FLOAT_EQ(enemies[1].rect.y, -90);
    EXPECT_FLOAT_EQ(enemies[1].rect.height, 36);
    EXPECT_EQ(enemies[1].properties.at("upndown"), "false");

    const auto& blocks = map.groups[2].objects;
    int walls = 0;
    int visible = 0;
    for (const TmxObject& b : blocks) {
        (b.properties.at("visible") == "true" ? visible : walls) += 1;
    }
    EXPECT_EQ(walls, 23);
    EXPECT_EQ(visible, 1);

    const auto& cells = map.groups[3].objects;
    ASSERT_EQ(cells.size(), 36u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int column = static_cast<int>(i % 6);
        // Names run from the top left: i = 0 is row 5 with y = 28, and i = 35 is row 0, column 5,
        // with y = -172.
        const int row = 5 - static_cast<int>(i / 6);
        EXPECT_EQ(cells[i].name, std::to_string(i + 1));
        EXPECT_FLOAT_EQ(cells[i].rect.x, 40 + 40 * column);
        EXPECT_FLOAT_EQ(cells[i].rect.y, -172 + 40 * row);
    }

    // Every piece is now named by its object id, and every id is used once.
    std::set<int> ids;
    for (const TmxGroup& g : map.groups) {
        for (const TmxObject& o : g.objects) {
            EXPECT_TRUE(ids.insert(o.id).second) << o.id;
        }
    }
    EXPECT_EQ(puzzle.pieces()[0].label, std::to_string(enemies[0].id));
    // C or D has to clear row 2, B then leaves column 3, and the player slides down: 3 moves.
    EXPECT_EQ(StageCheck::check(map).moves, 3);
}

TEST(StageWriterTest, HintHoldsTheSolvedPosition) {
    Puzzle puzzle = samplePuzzle();
    const Puzzle solved = StageWriter::solvedPosition(puzzle);
    EXPECT_TRUE(solved.isSolved());
    const TmxMap hint = StageWriter::hintMap(solved);
    ASSERT_EQ(hint.groups.size(), 1u);
    EXPECT_EQ(hint.groups[0].name, "enemy");
    const auto& objects = hint.groups[0].objects;
    ASSERT_EQ(objects.size(), 5u) << "player, three cars and the visible obstacle; no walls";
    EXPECT_EQ(objects[0].name, "0");
    // The player has come down from row 4 to row 0, 160 points below its start at -12.
    EXPECT_FLOAT_EQ(objects[0].rect.y, -172);
    EXPECT_EQ(objects[4].name, "5");
    std::vector<StageProblem> problems;
    const auto read = StageCheck::readPieces(hint, problems);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(read->canonical(), solved.canonical());
}

TEST(StageWriterTest, SolvedStageHintIsTheStageItself) {
    Puzzle puzzle;
    puzzle.addPiece({0, 3, 0, false, ""});
    puzzle.addPiece({3, 0, 4, false, ""});
    // The player already stands at column 3, row 0, so there is no move to play and the position
    // comes back unchanged.
    EXPECT_EQ(StageWriter::solvedPosition(puzzle).canonical(), puzzle.canonical());
}

}  // namespace
}  // namespace stagekit
