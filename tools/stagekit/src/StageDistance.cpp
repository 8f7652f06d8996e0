/*
 * Reduces puzzles to texts of cell marks and compares those texts to find stages that look alike
 * or that appear midway through another's solution. stageShape solves a puzzle and records its
 * start and the position after each move. compareSet then works on the recorded texts alone, so
 * comparing more pairs costs no further solving.
 */
#include "stagekit/StageDistance.h"

#include <algorithm>
#include <unordered_map>

#include "stagekit/Solver.h"

namespace stagekit {

// Cars are marked by direction only, and pieces that cannot move stay '.', the same as empty
// cells.
std::string cellClasses(const Puzzle& puzzle) {
    std::string text(kGridSize * kGridSize, '.');
    for (const Piece& p : puzzle.pieces()) {
        if (!isMovableType(p.type)) {
            continue;
        }
        const char mark = p.type == 0 ? 'P' : isVerticalType(p.type) ? 'V' : 'H';
        for (const auto& [c, r] : pieceCells(p)) {
            if (c >= 0 && c < kGridSize && r >= 0 && r < kGridSize) {
                // The text begins with the top row while row 0 is the bottom one: in a grid of 6,
                // column 2 of row 5 is index 2 and column 0 of row 0 is index 30.
                text[static_cast<std::size_t>((kGridSize - 1 - r) * kGridSize + c)] = mark;
            }
        }
    }
    return text;
}

// Surplus characters of the longer text count as differences, so "PV." against "PH" gives 2.
int cellDistance(const std::string& a, const std::string& b) {
    int n = 0;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n + static_cast<int>(std::max(a.size(), b.size()) - common);
}

StageShape stageShape(const Puzzle& puzzle) {
    StageShape shape;
    shape.start = cellClasses(puzzle);
    Solver solver(puzzle);
    const Solution solution = solver.solve();
    std::uint64_t state = solver.startState();
    for (const Move& move : solution.moves) {
        // Moves must be replayed in order, each on the state the previous one left. The start
        // itself is not part of path.
        state = solver.apply(state, move);
        shape.path.push_back(cellClasses(solver.decode(state)));
    }
    return shape;
}

// The result counts moves from 1, which leaves 0 free to mean that b's start is not on a's path.
int tailMove(const StageShape& a, const StageShape& b) {
    const auto at = std::find(a.path.begin(), a.path.end(), b.start);
    return at == a.path.end() ? 0 : static_cast<int>(at - a.path.begin()) + 1;
}

int nearestDistance(const std::string& start, const std::vector<std::string>& others) {
    int nearest = -1;
    for (const std::string& other : others) {
        const int d = cellDistance(start, other);
        nearest = nearest < 0 ? d : std::min(nearest, d);
    }
    return nearest;
}

SetReport compareSet(const std::vector<StageShape>& shapes, int threshold) {
    SetReport report;
    report.nearest.assign(shapes.size(), -1);
    // Starts by their cells, so each solution position is looked up once rather than against every stage.
    std::unordered_multimap<std::string, std::size_t> starts;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        starts.emplace(shapes[i].start, i);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Starting at i + 1 visits each pair once, so the distance is entered for both stages. A
        // lone stage keeps -1.
        for (std::size_t k = i + 1; k < shapes.size(); ++k) {
            const int d = cellDistance(shapes[i].start, shapes[k].start);
            for (std::size_t at : {i, k}) {
                int& nearest = report.nearest[at];
                nearest = nearest < 0 ? d : std::min(nearest, d);
            }
            if (d < threshold) {
                report.nearPairs.push_back({i, k, d, 0});
            }
        }
        const auto& path = shapes[i].path;
        for (std::size_t move = 0; move < path.size(); ++move) {
            const auto [from, to] = starts.equal_range(path[move]);
            for (auto it = from; it != to; ++it) {
                // A stage's own start is no tail of itself.
                if (it->second != i) {
                    report.tails.push_back({i, it->second,
                                            cellDistance(shapes[i].start, shapes[it->second].start),
                                            static_cast<int>(move) + 1});
                }
            }
        }
    }
    return report;
}

}  // namespace stagekit
