/*
 * Times the stage kit's solver over the full set of stage maps. The maps are read and turned into
 * puzzles before the timed loop starts, so an iteration covers just building a solver per puzzle
 * and running it. The state and move totals grow over all iterations, and the counters are worked
 * out from the state total once the loop has ended.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "stagekit/Solver.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageWriter.h"

namespace {

std::vector<stagekit::Puzzle> loadStages() {
    std::vector<stagekit::Puzzle> puzzles;
    for (int stage = 1; stage <= 200; ++stage) {
        std::string error;
        const auto map = stagekit::TmxFile::read(
            std::string(ZENTROVA_ASSET_DIR) + "/stages/" + stagekit::StageWriter::stageFileName(stage),
            error);
        std::vector<stagekit::StageProblem> problems;
        if (map) {
            if (auto puzzle = stagekit::StageCheck::readPieces(*map, problems)) {
                puzzles.push_back(std::move(*puzzle));
            }
        }
    }
    return puzzles;
}

// Optimal solve of all 200 committed stages, one after the other.
void SolveAllStages(benchmark::State& state) {
    const std::vector<stagekit::Puzzle> puzzles = loadStages();
    // loadStages leaves out a map that can't be read or turned into pieces, so a short list is the
    // sign that something failed.
    if (puzzles.size() != 200) {
        state.SkipWithError("the 200 stages are not all readable");
        return;
    }
    std::size_t states = 0;
    std::size_t moves = 0;
    for (auto _ : state) {
        for (const stagekit::Puzzle& puzzle : puzzles) {
            stagekit::Solver solver(puzzle);
            const stagekit::Solution solution = solver.solve();
            states += solution.states;
            moves += solution.moves.size();
        }
    }
    benchmark::DoNotOptimize(moves);
    // The total spans all iterations: 3 passes of 1000 states each report 1000 here.
    state.counters["states"] =
        benchmark::Counter(static_cast<double>(states) / static_cast<double>(state.iterations()));
    state.counters["states_per_second"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(SolveAllStages)->Unit(benchmark::kMillisecond);

}  // namespace
