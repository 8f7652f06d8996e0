/*
 * Judges a stage map by rebuilding the puzzle from its objects and comparing each object with the
 * geometry the board expects. check() first drops objects it cannot judge, then readPieces() turns
 * the "enemy" and "block" groups into a Puzzle, and the goal, walls and grid cells are measured
 * against that puzzle. Faults are appended to one list of problems and reading goes on where it
 * can, so one run reports many of them. The solver runs last and only when that list is still
 * empty. hintProblem() uses the same reader to compare a hint map with the solved position of its
 * stage.
 */
#include "stagekit/StageCheck.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "stagekit/Solver.h"
#include "stagekit/StageWriter.h"

namespace stagekit {

namespace {

constexpr float kTolerance = 0.01f;
constexpr float kCellMargin = 3;  // the board's margin in getCurrentCell

// Compares within a tolerance because the coordinates are floats. Callers that care only about
// size pass rects with x and y set to 0.
bool sameRect(const MapRect& a, const MapRect& b) {
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance &&
           std::fabs(a.width - b.width) < kTolerance && std::fabs(a.height - b.height) < kTolerance;
}

// Accepts an optional minus sign and then digits only, so "+1", " 1" and "1a" give nothing, while
// "007" gives 7.
std::optional<int> parseInt(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t i = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits, and the loop below would let it through.
    if (i == text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return std::nullopt;
        }
    }
    // A name of more digits than an int holds is no name of the board's (stoi would throw).
    errno = 0;
    // errno is cleared first because strtoll sets it only on failure and an older ERANGE would be
    // taken for this one. The INT_MIN and INT_MAX test catches numbers that fit a long long but
    // not an int.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::string sizeText(const MapRect& r) {
    auto number = [](float v) {
        std::string s = std::to_string(v);
        // std::to_string writes six decimals: 37.500000 becomes "37.5" and 100.000000 becomes
        // "100.", which then loses its point. The point stops the erase, so the zeros of 100
        // itself stay.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
        return s;
    };
    return number(r.width) + " x " + number(r.height);
}

// Rounds to the nearest cell instead of truncating, so a tiny float error below a boundary does
// not drop an index. With cells of 40 points, 79.99 gives 2 and -40 gives -1. An offset far from
// the lattice still gets an index, so callers compare the resulting rect with the original.
int nearestIndex(float value) {
    return static_cast<int>(std::lround(value / StageGeometry::kCell));
}

bool insideGrid(int column, int row) {
    return column >= 0 && column < kGridSize && row >= 0 && row < kGridSize;
}

// The cell a block object sits on, or nothing when it is not one cell on the cell lattice.
std::optional<std::pair<int, int>> blockCell(const MapRect& r) {
    const int column = nearestIndex(r.x - StageGeometry::kGridLeft);
    const int row = nearestIndex(r.y - StageGeometry::kGridBottom);
    // Rounding finds a cell for any rect; this comparison rejects one that is shifted or of
    // another size. Indexes outside the grid, such as row -1, are valid results, since the wall
    // blocks stand there.
    if (!sameRect(r, StageGeometry::cellRect(column, row))) {
        return std::nullopt;
    }
    return std::make_pair(column, row);
}

// Turns a piece label back into the object id readPieces() made it from. A label that is no
// integer gives 0, the id also used for problems that belong to no single object.
int labelId(const std::string& label) {
    return parseInt(label).value_or(0);
}

void add(std::vector<StageProblem>& problems, int id, std::string reason) {
    problems.push_back({id, std::move(reason)});
}

// A car dropped on a layer of its own: it has the property only pieces have.
bool looksLikeCar(const TmxObject& o) {
    return o.properties.count("upndown") != 0;
}

std::string templateProblem(const TmxObject& o) {
    return "is an instance of the template '" + o.templateFile +
           "', whose objects are not read: detach it (Tiled: Detach Template)";
}

// The map without the objects that cannot be judged where they stand (template instances, cars on
// another layer than "enemy"), each of them named once in `problems`.
TmxMap withoutStrayObjects(const TmxMap& map, std::vector<StageProblem>& problems) {
    // Works on a copy, so objects can be moved out of it while the caller's map stays as it was.
    TmxMap kept = map;
    for (TmxGroup& group : kept.groups) {
        std::vector<TmxObject> objects;
        for (TmxObject& o : group.objects) {
            if (!o.templateFile.empty()) {
                add(problems, o.id, templateProblem(o));
            } else if (group.name != "enemy" && looksLikeCar(o)) {
                add(problems, o.id,
                    "is a car (it has an \"upndown\" property) on the layer \"" + group.name +
                        "\"; cars belong on the layer \"enemy\"");
            } else {
                objects.push_back(std::move(o));
            }
        }
        group.objects = std::move(objects);
    }
    return kept;
}

}  // namespace

std::string movesText(int moves) {
    return std::to_string(moves) + (moves == 1 ? " move" : " moves");
}

// Puts "hint_" before the file name and keeps the directory: "a/b/s1.tmx" gives "a/b/hint_s1.tmx",
// and "s1.tmx" gives "hint_s1.tmx". Only '/' counts as a separator.
std::string hintPathFor(const std::string& stagePath) {
    const auto slash = stagePath.find_last_of('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return stagePath.substr(0, name) + "hint_" + stagePath.substr(name);
}

// Returns an empty string when the hint is good.
std::string StageCheck::hintProblem(const Puzzle& stage, const std::optional<TmxMap>& hint) {
    if (!hint) {
        return "has no hint file: the hint button would show nothing (stagekit hint FILE writes one)";
    }
    std::vector<StageProblem> problems;
    const auto solved = readPieces(*hint, problems);
    // Problems found while reading the hint are not passed on one by one; any of them makes the
    // hint count as stale.
    if (!solved || !problems.empty() ||
        solved->canonical() != StageWriter::solvedPosition(stage).canonical()) {
        return "its hint does not show this stage solved: it is stale (stagekit hint FILE writes it again)";
    }
    return {};
}

// Returns the index of the first cell, in the order of the list, that touches the car and passes
// the margin test, or -1. The order of the grid objects therefore decides the result when several
// cells qualify.
int StageCheck::currentCell(const std::vector<TmxObject>& cells, const MapRect& car) {
    const bool vertical = car.width < car.height;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const MapRect& cell = cells[i].rect;
        if (!cell.intersects(car)) {
            continue;
        }
        // A vertical car is judged by its lower half, a horizontal one by its right half. For a
        // vertical car from y 0 to 80 the limit is 40 - 3 = 37, so a cell at y 0 passes and one at
        // y 40 does not. For a horizontal car from x 0 to 80 the cell's right edge must lie beyond
        // 43.
        if (vertical ? cell.y < car.y + car.height / 2 - kCellMargin
                     : cell.right() > car.x + car.width / 2 + kCellMargin) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns nothing only when the "enemy" group is missing. Otherwise the puzzle holds just the
// objects that could be placed, so it may be incomplete, and callers must look at `problems`
// before relying on it.
std::optional<Puzzle> StageCheck::readPieces(const TmxMap& map, std::vector<StageProblem>& problems) {
    const TmxGroup* enemy = map.group("enemy");
    if (enemy == nullptr) {
        return std::nullopt;
    }
    Puzzle puzzle;
    std::map<int, const TmxObject*> firstOfType;
    for (const TmxObject& o : enemy->objects) {
        // check() has already removed template instances; this test serves hintProblem(), which
        // passes its map unfiltered.
        if (!o.templateFile.empty()) {
            add(problems, o.id, templateProblem(o));
            continue;
        }
        const auto type = parseInt(o.name);
        if (!type || *type < 0 || *type > 5) {
            add(problems, o.id, "name '" + o.name + "' is not a piece type (0 player, 1 to 5)");
            continue;
        }
        const auto upndown = o.properties.find("upndown");
        // A missing or contradicting "upndown" is reported, but the piece is still read, because
        // its direction comes from its type. Type 5 is exempt from the direction test.
        if (upndown == o.properties.end()) {
            add(problems, o.id, "has no \"upndown\" property");
        } else if (*type != 5 && TmxFile::readBool(upndown->second) != isVerticalType(*type)) {
            add(problems, o.id,
                "\"upndown\" is " + upndown->second + " but type " + o.name + " moves " +
                    (isVerticalType(*type) ? "up and down" : "left and right"));
        }
        // emplace leaves an existing entry alone, so this yields the first object of the type, or
        // `o` itself when it is the first. Later objects are compared with that one by size only.
        const auto first = firstOfType.emplace(*type, &o).first->second;
        if (first != &o &&
            !sameRect({0, 0, first->rect.width, first->rect.height}, {0, 0, o.rect.width, o.rect.height})) {
            add(problems, o.id,
                "is " + sizeText(o.rect) + " but object " + std::to_string(first->id) +
                    " of the same type is " + sizeText(first->rect));
        }
        Piece piece;
        piece.type = *type;
        piece.label = std::to_string(o.id);
        const bool vertical = isVerticalType(*type);
        // A movable piece is inset across its direction of travel: in x when vertical, in y when
        // horizontal. The inset is taken off before the nearest cell is computed.
        const float insetX = isMovableType(*type) && vertical ? StageGeometry::kInset : 0;
        const float insetY = isMovableType(*type) && !vertical ? StageGeometry::kInset : 0;
        piece.column = nearestIndex(o.rect.x - insetX - StageGeometry::kGridLeft);
        piece.row = nearestIndex(o.rect.y - insetY - StageGeometry::kGridBottom);
        const MapRect expected = StageGeometry::pieceRect(piece);
        // Size is tested before position, so a piece of the wrong size is not also reported as
        // misaligned.
        if (!sameRect({0, 0, expected.width, expected.height}, {0, 0, o.rect.width, o.rect.height})) {
            add(problems, o.id,
                "is " + sizeText(o.rect) + " points, a type " + o.name + " piece is " + sizeText(expected));
            continue;
        }
        if (!sameRect(expected, o.rect)) {
            add(problems, o.id, "is not aligned to the cells");
            continue;
        }
        puzzle.addPiece(piece);
    }
    if (const TmxGroup* block = map.group("block")) {
        for (const TmxObject& o : block->objects) {
            const auto visible = o.properties.find("visible");
            if (visible == o.properties.end()) {
                add(problems, o.id, "has no \"visible\" property");
                continue;
            }
            const auto cell = blockCell(o.rect);
            if (!cell) {
                add(problems, o.id, "is not one cell (40 x 40) on the cells");
                continue;
            }
            // Blocks around the grid are walls, not pieces; check() examines them separately.
            if (!insideGrid(cell->first, cell->second)) {
                continue;
            }
            if (!TmxFile::readBool(visible->second)) {
                add(problems, o.id, "is an invisible block inside the grid");
                continue;
            }
            Piece piece;
            // A block inside the grid takes part in the puzzle as a type 5 piece marked isBlock.
            piece.type = 5;
            piece.isBlock = true;
            piece.column = cell->first;
            piece.row = cell->second;
            piece.label = std::to_string(o.id);
            puzzle.addPiece(piece);
        }
    }
    return puzzle;
}

StageReport StageCheck::check(const TmxMap& file) {
    StageReport report;
    // A reference into the report, so each early return below carries the problems found so far.
    auto& problems = report.problems;
    const TmxMap map = withoutStrayObjects(file, problems);
    for (const char* name : {"goal", "enemy", "block", "grid"}) {
        if (map.group(name) == nullptr) {
            add(problems, 0, std::string("the object group \"") + name + "\" is missing");
        }
    }
    report.puzzle = readPieces(map, problems);
    // Without the "enemy" group there is nothing to measure the rest against; the loop above has
    // already reported it missing.
    if (!report.puzzle) {
        return report;
    }
    const Puzzle& puzzle = *report.puzzle;
    for (const std::string& problem : puzzle.problems()) {
        // Puzzle problems start "piece ID: ..." when they concern one piece.
        const std::string prefix = "piece ";
        int id = 0;
        std::string reason = problem;
        if (problem.rfind(prefix, 0) == 0) {
            // For example, "piece 12: overlaps piece 7" gives id 12 and, after the loop below, the
            // reason "overlaps object 7". The + 2 skips the colon and the space.
            const auto colon = problem.find(':');
            id = labelId(problem.substr(prefix.size(), colon - prefix.size()));
            reason = problem.substr(colon + 2);
        }
        for (std::size_t at = reason.find("piece "); at != std::string::npos;
             at = reason.find("piece ", at)) {
            reason.replace(at, 6, "object ");
        }
        add(problems, id, reason);
    }

    const int playerIndex = puzzle.playerIndex();
    // The goal and wall checks below follow the column the player really stands in; this default
    // serves only when there is no player.
    int exitColumn = StageGeometry::kPlayerColumn;
    if (playerIndex >= 0) {
        const Piece& player = puzzle.pieces()[static_cast<std::size_t>(playerIndex)];
        exitColumn = player.column;
        if (player.column != StageGeometry::kPlayerColumn) {
            add(problems, labelId(player.label),
                "the player car must stand in column " + std::to_string(StageGeometry::kPlayerColumn) +
                    ", above the lot's exit");
        }
    }

    if (const TmxGroup* goal = map.group("goal")) {
        int goals = 0;
        for (const TmxObject& o : goal->objects) {
            const auto name = parseInt(o.name);
            // Name 1 marks the goal. Name 2 is checked for its height, and any other name, integer
            // or not, for its width.
            if (name && *name == 1) {
                ++goals;
                const MapRect expected = StageGeometry::goalRect(exitColumn);
                // The horizontal fit is tested first, so the second message appears only when the
                // column is right and the vertical fit is wrong.
                if (std::fabs(o.rect.x - expected.x) >= kTolerance ||
                    std::fabs(o.rect.width - expected.width) >= kTolerance) {
                    add(problems, o.id, "the goal is not under the player's column");
                } else if (!sameRect(o.rect, expected)) {
                    add(problems, o.id,
                        "the goal must fill the exit gap with its top 2 points above the grid's bottom");
                }
                // Reported when the count reaches 2, so a third goal adds no further message of
                // this kind.
                if (goals == 2) {
                    add(problems, o.id, "a second goal object named 1");
                }
            } else if (name && *name == 2 && o.rect.height != 0) {
                add(problems, o.id,
                    "gives a bodyExtraHeight of " + sizeText(o.rect) + "; the geometry wants height 0");
            } else if ((!name || *name != 2) && o.rect.width != 0) {
                add(problems, o.id,
                    "gives a bodyExtraWidth of " + sizeText(o.rect) + "; the geometry wants width 0");
            }
        }
        if (goals == 0) {
            add(problems, 0, "no goal object named 1");
        }
    }

    if (const TmxGroup* block = map.group("block")) {
        std::set<std::pair<int, int>> walls;
        for (const TmxObject& o : block->objects) {
            // Blocks that are not one cell on the lattice are skipped silently, as readPieces()
            // has already reported them.
            if (const auto cell = blockCell(o.rect)) {
                walls.insert(*cell);
                if (cell->first == exitColumn && cell->second == -1) {
                    add(problems, o.id, "closes the exit under the player's column");
                }
            }
        }
        // Each i checks one cell on the top, bottom, left and right side, leaving out the exit gap
        // in row -1. The four corners are not required, as no straight move out of the grid passes
        // through them.
        for (int i = 0; i < kGridSize; ++i) {
            for (const auto& cell : {std::make_pair(i, kGridSize), std::make_pair(i, -1),
                                     std::make_pair(-1, i), std::make_pair(kGridSize, i)}) {
                if (walls.count(cell) == 0 && !(cell.first == exitColumn && cell.second == -1)) {
                    add(problems, 0,
                        "no wall block at column " + std::to_string(cell.first) + ", row " +
                            std::to_string(cell.second) + ": cars could leave the grid");
                }
            }
        }
    }

    if (const TmxGroup* grid = map.group("grid")) {
        for (const TmxObject& o : grid->objects) {
            if (!parseInt(o.name)) {
                add(problems, o.id, "cell name '" + o.name + "' is not an integer");
            }
        }
        // Tries each movable piece at every place its length allows along its own line, ignoring
        // the other pieces. Each place must be covered by grid cells and give a cell of its own in
        // currentCell().
        for (const Piece& piece : puzzle.pieces()) {
            if (!isMovableType(piece.type)) {
                continue;
            }
            const bool vertical = isVerticalType(piece.type);
            const int len = pieceLength(piece.type);
            std::map<int, int> placeOfCell;
            // The last place is kGridSize - len, where the piece's far end touches the edge of the
            // grid.
            for (int pos = 0; pos + len <= kGridSize; ++pos) {
                Piece at = piece;
                (vertical ? at.row : at.column) = pos;
                const std::string where = (vertical ? "row " : "column ") + std::to_string(pos);
                bool covered = true;
                for (const auto& [c, r] : pieceCells(at)) {
                    bool found = false;
                    for (const TmxObject& o : grid->objects) {
                        found = found || sameRect(o.rect, StageGeometry::cellRect(c, r));
                    }
                    covered = covered && found;
                }
                if (!covered) {
                    add(problems, labelId(piece.label),
                        "resting at " + where + " is not covered by grid cells");
                    continue;
                }
                const int cell = currentCell(grid->objects, StageGeometry::pieceRect(at));
                if (cell < 0) {
                    add(problems, labelId(piece.label),
                        "resting at " + where + " is on no cell by the board's rule");
                    continue;
                }
                // Keyed by cell, so a failed insert means an earlier place of this piece already
                // gave that cell, and it->second is that place. The map is new for each piece, so
                // different pieces may share a cell.
                const auto [it, fresh] = placeOfCell.emplace(cell, pos);
                if (!fresh) {
                    const TmxObject& o = grid->objects[static_cast<std::size_t>(cell)];
                    add(problems, labelId(piece.label),
                        "gives the same cell (object " + std::to_string(o.id) + ") resting at " + where +
                            " and at " + (vertical ? "row " : "column ") + std::to_string(it->second));
                }
            }
        }
    }

    // The solver's answer means something only for a stage that was read completely and correctly.
    if (!problems.empty()) {
        return report;
    }
    Solver solver(puzzle);
    const Solution solution = solver.solve();
    if (!solution.isSolvable) {
        add(problems, 0,
            "unsolvable: no solved position among " + std::to_string(solution.states) + " reachable ones");
        return report;
    }
    // Solvable with no moves means the starting position is already solved, which is reported as a
    // problem too.
    if (solution.moves.empty()) {
        add(problems, 0, "the player car already stands at the exit: the stage is solved before a move");
        return report;
    }
    // Set only when the stage passed every check, so the earlier returns leave it at its initial
    // value.
    report.moves = static_cast<int>(solution.moves.size());
    return report;
}

}  // namespace stagekit
