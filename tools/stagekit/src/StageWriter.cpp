/*
 * Builds the two Tiled maps of a stage from a puzzle: the stage map with its goal, enemy, block
 * and grid groups, and a hint map holding only the pieces where the solution leaves them. One id
 * counter runs through all groups of a map, so adding or reordering objects shifts the ids of
 * those that follow. For a hint, the puzzle goes through solvedPosition first and its result to
 * hintMap. stageMap also changes the puzzle it is given, storing object ids as piece labels.
 */
#include "stagekit/StageWriter.h"

#include <cstdio>

namespace stagekit {

namespace {

TmxObject pieceObject(int id, const Piece& piece) {
    TmxObject o;
    o.id = id;
    o.name = std::to_string(piece.type);
    o.type = piece.type == 0 ? "player" : (piece.type == 5 ? "fixed" : "car");
    o.rect = StageGeometry::pieceRect(piece);
    o.properties["upndown"] = TmxFile::boolText(isVerticalType(piece.type));
    return o;
}

TmxObject blockObject(int id, int column, int row, bool visible) {
    TmxObject o;
    o.id = id;
    o.type = visible ? "block" : "wall";
    o.rect = StageGeometry::cellRect(column, row);
    o.properties["visible"] = TmxFile::boolText(visible);
    return o;
}

}  // namespace

TmxMap StageWriter::stageMap(Puzzle& puzzle) {
    TmxMap map;
    int id = 1;
    // Without a player the exit falls back to kPlayerColumn and the enemy group gets no player
    // object.
    const int player = puzzle.playerIndex();
    const int exitColumn =
        player >= 0 ? puzzle.pieces()[static_cast<std::size_t>(player)].column : StageGeometry::kPlayerColumn;

    TmxGroup goal{"goal", {}};
    const MapRect goalRect = StageGeometry::goalRect(exitColumn);
    goal.objects.push_back({id++, "1", "goal", goalRect, {}, {}});
    // This rectangle has no height and the next no width; TmxFile::write leaves out the zero
    // attribute.
    goal.objects.push_back(
        {id++, "2", "bodyExtraHeight", {goalRect.x, goalRect.y, StageGeometry::kCell, 0}, {}, {}});
    goal.objects.push_back(
        {id++, "3", "bodyExtraWidth", {goalRect.x, goalRect.y, 0, StageGeometry::kCell}, {}, {}});
    map.groups.push_back(std::move(goal));

    TmxGroup enemy{"enemy", {}};
    if (player >= 0) {
        Piece& p = puzzle.pieces()[static_cast<std::size_t>(player)];
        // The label is taken before id++ so that both match: the goal used ids 1 to 3, so the
        // player gets 4.
        p.label = std::to_string(id);
        enemy.objects.push_back(pieceObject(id++, p));
    }
    for (Piece& p : puzzle.pieces()) {
        if (p.type != 0 && !p.isBlock) {
            p.label = std::to_string(id);
            enemy.objects.push_back(pieceObject(id++, p));
        }
    }
    map.groups.push_back(std::move(enemy));

    TmxGroup block{"block", {}};
    for (int c = 0; c < kGridSize; ++c) {
        block.objects.push_back(blockObject(id++, c, kGridSize, false));
    }
    for (int r = kGridSize - 1; r >= 0; --r) {
        block.objects.push_back(blockObject(id++, -1, r, false));
        block.objects.push_back(blockObject(id++, kGridSize, r, false));
    }
    // Leaves the wall open at the exit column. A grid of size 6 would get 6 + 12 + 5 = 23 walls.
    for (int c = 0; c < kGridSize; ++c) {
        if (c != exitColumn) {
            block.objects.push_back(blockObject(id++, c, -1, false));
        }
    }
    for (Piece& p : puzzle.pieces()) {
        if (p.isBlock) {
            p.label = std::to_string(id);
            block.objects.push_back(blockObject(id++, p.column, p.row, true));
        }
    }
    map.groups.push_back(std::move(block));

    TmxGroup grid{"grid", {}};
    // Names count from column 0 of the highest row: with size 6, column 2 of row 4 is cell 9.
    int cellName = 1;
    for (int r = kGridSize - 1; r >= 0; --r) {
        for (int c = 0; c < kGridSize; ++c) {
            grid.objects.push_back(
                {id++, std::to_string(cellName++), "cell", StageGeometry::cellRect(c, r), {}, {}});
        }
    }
    map.groups.push_back(std::move(grid));
    return map;
}

TmxMap StageWriter::hintMap(const Puzzle& solved) {
    TmxMap map;
    TmxGroup enemy{"enemy", {}};
    int id = 1;
    const int player = solved.playerIndex();
    if (player >= 0) {
        enemy.objects.push_back(pieceObject(id++, solved.pieces()[static_cast<std::size_t>(player)]));
    }
    for (const Piece& p : solved.pieces()) {
        if (p.type != 0 && !p.isBlock) {
            enemy.objects.push_back(pieceObject(id++, p));
        }
    }
    // Blocks follow the other pieces, the same relative order as in stageMap, where their group
    // comes after the enemy group.
    for (const Piece& p : solved.pieces()) {
        if (p.isBlock) {
            Piece asEnemy = p;
            asEnemy.isBlock = false;
            enemy.objects.push_back(pieceObject(id++, asEnemy));
        }
    }
    map.groups.push_back(std::move(enemy));
    return map;
}

Puzzle StageWriter::solvedPosition(const Puzzle& puzzle) {
    // A puzzle with problems is not handed to the solver; it comes back unsolved, as it was.
    if (!puzzle.problems().empty()) {
        return puzzle;
    }
    Solver solver(puzzle);
    const Solution solution = solver.solve();
    std::uint64_t state = solver.startState();
    for (const Move& move : solution.moves) {
        state = solver.apply(state, move);
    }
    return solver.decode(state);
}

std::string StageWriter::stageFileName(int stage) {
    // At least three digits, as the game names its stage files.
    char name[32];
    // Stage 7 gives stage_007.tmx and stage 1234 gives stage_1234.tmx.
    std::snprintf(name, sizeof name, "stage_%03d.tmx", stage);
    return name;
}

std::string StageWriter::hintFileName(int stage) {
    return "hint_" + stageFileName(stage);
}

}  // namespace stagekit
