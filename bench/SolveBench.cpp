// The stage kit's optimal solver on all 200 stages against a plain breadth-first search over
// 36-character board strings in a string-keyed hash set.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchStages.h"
#include "stagekit/Solver.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageWriter.h"

namespace {

struct StagePuzzle {
    int stage = 0;
    stagekit::Puzzle puzzle;
};

// A stage that fails to load is skipped, so the position in the list need not match the stage.
// That is why the number is kept beside the puzzle.
std::vector<StagePuzzle> loadPuzzles() {
    std::vector<StagePuzzle> puzzles;
    for (int stage = 1; stage <= bench::kStageCount; ++stage) {
        std::string error;
        const auto map = stagekit::TmxFile::read(bench::stagePath(stage), error);
        std::vector<stagekit::StageProblem> problems;
        if (map) {
            if (auto puzzle = stagekit::StageCheck::readPieces(*map, problems)) {
                puzzles.push_back({stage, std::move(*puzzle)});
            }
        }
    }
    return puzzles;
}

// Loaded on the first call and kept until the program ends. The vector doesn't change afterwards,
// so pointers to its entries, as handed out by hardestStage and allStages, stay valid.
const std::vector<StagePuzzle>& puzzles() {
    static const std::vector<StagePuzzle> loaded = loadPuzzles();
    return loaded;
}

// The textbook search: the board is a string with one letter per piece ('#' for pieces that never
// move, '.' for free cells), cell index row × 6 + column with rows from the bottom; every position
// reached is kept as a string.
class NaiveSolver {
public:
    struct Result {
        int moves = -1;  // -1 when unsolvable
        std::size_t states = 0;
    };

    // Draws the pieces onto the board string. Letters follow the count of movable pieces so far,
    // so a fixed piece uses none up: movable, fixed, movable gives 'a', '#', 'b'.
    explicit NaiveSolver(const stagekit::Puzzle& puzzle) {
        m_start.assign(stagekit::kGridSize * stagekit::kGridSize, '.');
        const auto& pieces = puzzle.pieces();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const stagekit::Piece& p = pieces[i];
            const bool isMovable = stagekit::isMovableType(p.type);
            const char letter = isMovable ? static_cast<char>('a' + m_cars.size()) : '#';
            const bool isVertical = stagekit::isVerticalType(p.type);
            // A piece grows to the right or upwards from its own cell. A vertical one of length 2
            // at column 2, row 3 fills cells 3 × 6 + 2 = 20 and 26.
            for (int k = 0; k < stagekit::pieceLength(p.type); ++k) {
                const int column = isVertical ? p.column : p.column + k;
                const int row = isVertical ? p.row + k : p.row;
                m_start[static_cast<std::size_t>(stagekit::cellBit(column, row))] = letter;
            }
            if (isMovable) {
                m_cars.push_back({letter, isVertical, stagekit::pieceLength(p.type)});
                // Type 0 marks the piece that has to reach the bottom row; isSolved looks for its
                // letter.
                if (p.type == 0) {
                    m_player = letter;
                }
            }
        }
    }

    // Breadth-first search in which a slide over several free cells counts as one move. Boards
    // leave the queue in order of depth, so the first solved board found has the fewest moves. If
    // the queue runs dry first, moves stays -1.
    Result solve() const {
        Result result;
        // The start counts as seen, so sliding a piece back never queues it again.
        std::unordered_set<std::string> seen{m_start};
        if (isSolved(m_start)) {
            result.moves = 0;
            result.states = 1;
            return result;
        }
        std::deque<std::pair<std::string, int>> queue{{m_start, 0}};
        while (!queue.empty() && result.moves < 0) {
            // The entry is copied, not referenced, because pop_front destroys it while board is
            // still needed below.
            const auto [board, depth] = queue.front();
            queue.pop_front();
            for (const Car& car : m_cars) {
                // find returns the lowest index with the letter. Indices grow to the right and
                // upwards, so this is the piece's leftmost or lowest cell, the one cellAt counts
                // from.
                const std::size_t first = board.find(car.letter);
                const int column = static_cast<int>(first) % stagekit::kGridSize;
                const int row = static_cast<int>(first) / stagekit::kGridSize;
                for (int step = -1; step <= 1 && result.moves < 0; step += 2) {
                    std::string next;
                    // Has no end condition of its own: the slide goes on one cell at a time until
                    // the wall or an occupied cell breaks it.
                    for (int shift = step;; shift += step) {
                        // The leading cell is the only one to test, as the cells behind it were
                        // passed at smaller shifts. For length 3 at column 1, the first step right
                        // gives lead 3 and tests column 4; the first step left gives lead -1 and
                        // tests column 0.
                        const int lead = (step > 0 ? car.length - 1 : 0) + shift;
                        const int c = car.isVertical ? column : column + lead;
                        const int r = car.isVertical ? row + lead : row;
                        if (c < 0 || c >= stagekit::kGridSize || r < 0 || r >= stagekit::kGridSize ||
                            board[static_cast<std::size_t>(stagekit::cellBit(c, r))] != '.') {
                            break;
                        }
                        // Built anew from the unmoved board for every shift. The old cells are
                        // cleared before the new ones are written because they can overlap: length
                        // 3 moved by 1 shares two cells.
                        next = board;
                        for (int k = 0; k < car.length; ++k) {
                            next[static_cast<std::size_t>(cellAt(column, row, car, k))] = '.';
                        }
                        for (int k = 0; k < car.length; ++k) {
                            next[static_cast<std::size_t>(cellAt(column, row, car, k + shift))] = car.letter;
                        }
                        // A known board is skipped without ending the slide, since a longer slide
                        // in the same direction may still reach a new one.
                        if (!seen.insert(next).second) {
                            continue;
                        }
                        // Tested when the board is found, not when it leaves the queue, which
                        // spares expanding the rest of the current depth. The changed move count
                        // also ends the loops around this one.
                        if (isSolved(next)) {
                            result.moves = depth + 1;
                            break;
                        }
                        queue.emplace_back(next, depth + 1);
                    }
                }
            }
        }
        // Counts the start and, if reached, the solved board, in line with the 1 reported for a
        // start that is already solved.
        result.states = seen.size();
        return result;
    }

private:
    struct Car {
        char letter;
        bool isVertical;
        int length;
    };

    // along may be negative or exceed the length, as solve passes k + shift to get the cells after
    // a slide.
    static int cellAt(int column, int row, const Car& car, int along) {
        return car.isVertical ? stagekit::cellBit(column, row + along)
                              : stagekit::cellBit(column + along, row);
    }

    // The player car stands in the bottom row when its lowest cell does.
    bool isSolved(const std::string& board) const {
        // Indices 0 to 5 are the bottom row. A letter that is absent gives npos, which is far
        // larger, so the board counts as unsolved.
        return board.find(m_player) < static_cast<std::size_t>(stagekit::kGridSize);
    }

    std::string m_start;
    std::vector<Car> m_cars;
    char m_player = 'a';
};

// The stage whose optimal solve discovers the most positions, found once.
const StagePuzzle* hardestStage() {
    // The lambda runs once, solving every loaded puzzle; later calls return the kept pointer. It
    // is null if no puzzle was loaded, so callers check haveAllStages first.
    static const StagePuzzle* hardest = [] {
        const StagePuzzle* best = nullptr;
        std::size_t most = 0;
        for (const StagePuzzle& entry : puzzles()) {
            stagekit::Solver solver(entry.puzzle);
            const std::size_t states = solver.solve().states;
            // The strict comparison keeps the earlier stage on a tie.
            if (states > most) {
                most = states;
                best = &entry;
            }
        }
        return best;
    }();
    return hardest;
}

// On failure the error is already set on state, so a caller just returns without entering its
// timed loop.
bool haveAllStages(benchmark::State& state) {
    if (puzzles().size() != static_cast<std::size_t>(bench::kStageCount)) {
        state.SkipWithError("the 200 stages are not all readable");
        return false;
    }
    return true;
}

// Solves `stages` one after the other with `solve`, which returns the positions it discovered, and
// reports them per iteration and per second.
template <typename Solve>
void timeSolves(benchmark::State& state, const std::vector<const StagePuzzle*>& stages, Solve solve) {
    std::size_t states = 0;
    for (auto _ : state) {
        for (const StagePuzzle* entry : stages) {
            states += solve(entry->puzzle);
        }
    }
    // Divides the sum over all iterations back to one pass through the stages.
    state.counters["states"] =
        benchmark::Counter(static_cast<double>(states) / static_cast<double>(state.iterations()));
    state.counters["states_per_second"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}

std::size_t optimalSolve(const stagekit::Puzzle& puzzle) {
    stagekit::Solver solver(puzzle);
    const stagekit::Solution solution = solver.solve();
    // Only the state count is returned, so the moves are marked as used to keep the work behind
    // them.
    benchmark::DoNotOptimize(solution.moves.data());
    return solution.states;
}

std::size_t naiveSolve(const stagekit::Puzzle& puzzle) {
    const NaiveSolver::Result result = NaiveSolver(puzzle).solve();
    benchmark::DoNotOptimize(result.moves);
    return result.states;
}

std::vector<const StagePuzzle*> allStages() {
    std::vector<const StagePuzzle*> stages;
    for (const StagePuzzle& entry : puzzles()) {
        stages.push_back(&entry);
    }
    return stages;
}

void SolveAllStages(benchmark::State& state) {
    if (haveAllStages(state)) {
        timeSolves(state, allStages(), optimalSolve);
    }
}
BENCHMARK(SolveAllStages)->Unit(benchmark::kMillisecond);

void NaiveSolveAllStages(benchmark::State& state) {
    if (!haveAllStages(state)) {
        return;
    }
    // The naive search must agree with the solver, or its speed means nothing.
    for (const StagePuzzle& entry : puzzles()) {
        // Runs ahead of the timed loop, so these solves don't count towards the result.
        stagekit::Solver solver(entry.puzzle);
        const stagekit::Solution solution = solver.solve();
        // Puts both searches on one scale: the number of moves, or -1 for a puzzle without a
        // solution.
        const int expected = solution.isSolvable ? static_cast<int>(solution.moves.size()) : -1;
        if (NaiveSolver(entry.puzzle).solve().moves != expected) {
            state.SkipWithError(
                ("the naive search disagrees on stage " + std::to_string(entry.stage)).c_str());
            return;
        }
    }
    timeSolves(state, allStages(), naiveSolve);
}
BENCHMARK(NaiveSolveAllStages)->Unit(benchmark::kMillisecond);

void SolveHardestStage(benchmark::State& state) {
    if (haveAllStages(state)) {
        // The argument is evaluated before timeSolves starts, so the search for the hardest stage
        // isn't timed.
        timeSolves(state, {hardestStage()}, optimalSolve);
        state.SetLabel("stage " + std::to_string(hardestStage()->stage));
    }
}
BENCHMARK(SolveHardestStage)->Unit(benchmark::kMillisecond);

void NaiveSolveHardestStage(benchmark::State& state) {
    if (haveAllStages(state)) {
        // The choice is cached, so both hardest-stage benchmarks run on the same puzzle and can be
        // compared.
        timeSolves(state, {hardestStage()}, naiveSolve);
        state.SetLabel("stage " + std::to_string(hardestStage()->stage));
    }
}
BENCHMARK(NaiveSolveHardestStage)->Unit(benchmark::kMillisecond);

}  // namespace
