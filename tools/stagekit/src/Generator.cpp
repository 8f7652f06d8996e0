/*
 * Searches for hard puzzles by hill climbing: it changes one piece at a time and keeps a change
 * unless the climbing value drops. A board is worth the largest number of moves found in its whole
 * cluster of reachable states, so what gets recorded is the hardest arrangement of that cluster,
 * not the board that was mutated. The player car stays at index 0 throughout, because the mutation
 * step picks its victim from index 1 up.
 */
#include "stagekit/Generator.h"

#include <unordered_set>

#include "Random.h"
#include "stagekit/Notation.h"
#include "stagekit/Solver.h"
#include "stagekit/StageDistance.h"

namespace stagekit {

namespace {

constexpr int kPlayerColumn = 3;

// Type weights: two-cell cars are commoner than three-cell ones; fixed pieces are rare.
int randomType(Random& random) {
    // Cumulative limits turn one roll into shares of 30, 15, 30, 19 and 6 percent for types 1 to
    // 5; a roll of 80, for example, falls between 75 and 94 and gives type 4.
    const int roll = random.below(100);
    if (roll < 30) {
        return 1;
    }
    if (roll < 45) {
        return 2;
    }
    if (roll < 75) {
        return 3;
    }
    if (roll < 94) {
        return 4;
    }
    return 5;
}

int fixedCount(const Puzzle& set) {
    int n = 0;
    for (const Piece& p : set.pieces()) {
        n += p.type == 5 ? 1 : 0;
    }
    return n;
}

// Places a piece of a random type somewhere free; false when the tries run out.
bool addRandomPiece(Puzzle& set, Random& random) {
    // The piece is added first and judged by problems() on the whole set, then taken off again if
    // anything is wrong. A failed call therefore leaves the set as it was, which mutate() relies
    // on. A type 5 roll beyond the limit of two also uses up a try.
    for (int attempt = 0; attempt < 40; ++attempt) {
        Piece piece;
        piece.type = randomType(random);
        if (piece.type == 5 && fixedCount(set) >= 2) {
            continue;
        }
        const int len = pieceLength(piece.type);
        const bool vertical = isVerticalType(piece.type);
        // The range shrinks only along the piece's own direction, so it can't stick out: on a grid
        // of 6, a two-cell horizontal car gets columns 0 to 4 and rows 0 to 5.
        piece.column = random.below(vertical ? kGridSize : kGridSize - len + 1);
        piece.row = random.below(vertical ? kGridSize - len + 1 : kGridSize);
        piece.isBlock = piece.type == 5 && random.below(2) == 0;
        set.addPiece(piece);
        if (set.problems().empty()) {
            return true;
        }
        set.pieces().pop_back();
    }
    return false;
}

Puzzle freshSet(const GeneratorOptions& options, Random& random) {
    std::string error;
    // A usable start string makes each restart begin from the same board; an empty or unparsable
    // one falls through to a random set.
    if (auto start = Notation::parse(options.from, error); start && !options.from.empty()) {
        return *start;
    }
    Puzzle set;
    Piece player;
    player.type = 0;
    player.column = kPlayerColumn;
    player.row = 2 + random.below(3);
    set.addPiece(player);
    // Both limits are included: 8 and 11 give 8 + below(4), so 8 to 11. The result can hold fewer
    // pieces, since a failed addRandomPiece() is not repeated. maxPieces must not be less than
    // minPieces, or the bound is not positive.
    const int count = options.minPieces + random.below(options.maxPieces - options.minPieces + 1);
    for (int i = 0; i < count; ++i) {
        addRandomPiece(set, random);
    }
    return set;
}

void mutate(Puzzle& set, const GeneratorOptions& options, Random& random) {
    auto& pieces = set.pieces();
    const int others = static_cast<int>(pieces.size()) - 1;
    const int kind = random.below(3);
    // With only the player left, adding is the sole option, as below(0) would divide by zero. Kind
    // 0 on a full board falls through to the replacement at the end.
    if ((kind == 0 && others < options.maxPieces) || others == 0) {
        addRandomPiece(set, random);
        return;
    }
    const auto victim = static_cast<std::size_t>(1 + random.below(others));
    if (kind == 1) {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(victim));
        return;
    }
    const Piece saved = pieces[victim];
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(victim));
    if (!addRandomPiece(set, random)) {
        // Goes back to its old index, so a failed replacement leaves the piece order unchanged
        // too.
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(victim), saved);
    }
}

}  // namespace

int Generator::score(const Puzzle& set, Puzzle* hardest) const {
    // Has to come before the Solver, whose constructor requires a well-formed puzzle.
    if (!set.problems().empty()) {
        return -1;
    }
    Solver solver(set);
    const Cluster cluster = solver.explore(m_options.maxStates);
    if (cluster.isTruncated || cluster.maxDistance < 0) {
        return -1;
    }
    // Turns down boards with a car that can't move in any reachable state. Fixed pieces are
    // skipped because their flag stays false.
    for (std::size_t i = 0; i < set.pieces().size(); ++i) {
        if (isMovableType(set.pieces()[i].type) && !cluster.pieceMoves[i]) {
            return -1;
        }
    }
    if (hardest != nullptr) {
        *hardest = solver.decode(cluster.states[cluster.farthest]);
    }
    return cluster.maxDistance;
}

// Lowers the value of boards that resemble one in the avoid list, by kAvoidPenalty for each cell
// short of kDistinctCells: two cells short costs twice the penalty. A negative score returns
// before hardest is read, since score() does not fill it in then.
int Generator::climbValue(int moves, const Puzzle& hardest) const {
    if (moves < 0 || m_options.avoid.empty()) {
        return moves;
    }
    const int nearest = nearestDistance(cellClasses(hardest), m_options.avoid);
    return nearest < kDistinctCells ? moves - kAvoidPenalty * (kDistinctCells - nearest) : moves;
}

std::vector<FoundPuzzle> Generator::run(const std::function<void(int, int)>& progress) {
    // One generator feeds each random choice in turn, so an extra draw anywhere changes all that
    // follows for the same seed.
    Random random(m_options.seed);
    std::vector<FoundPuzzle> found;
    std::unordered_set<std::string> seen;
    Puzzle current = freshSet(m_options, random);
    Puzzle hardest;
    int currentScore = climbValue(score(current, &hardest), hardest);
    int stale = 0;
    int best = -1;
    for (int iteration = 1; iteration <= m_options.iterations; ++iteration) {
        if (stale >= m_options.restartAfter) {
            current = freshSet(m_options, random);
            currentScore = climbValue(score(current, &hardest), hardest);
            stale = 0;
        }
        Puzzle candidate = current;
        mutate(candidate, m_options, random);
        const int moves = score(candidate, &hardest);
        const int s = climbValue(moves, hardest);
        // Equality with the raw move count means no penalty was applied, so boards too near an
        // avoided one can steer the climb but are not recorded.
        if (moves >= m_options.minMoves && s == moves) {
            const std::string key = hardest.canonical();
            if (seen.insert(key).second) {
                found.push_back(
                    {moves, Notation::format(hardest), key, static_cast<int>(hardest.pieces().size()) - 1});
            }
        }
        if (s > currentScore) {
            stale = 0;
        } else {
            ++stale;
        }
        // Equal values are accepted too, which lets the search drift across plateaus; they still
        // count as stale, so a long drift ends in a restart.
        if (s >= currentScore) {
            current = std::move(candidate);
            currentScore = s;
        }
        best = std::max(best, s);
        if (progress && iteration % 100 == 0) {
            progress(iteration, best);
        }
    }
    return found;
}

}  // namespace stagekit
