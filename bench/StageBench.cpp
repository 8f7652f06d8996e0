// Building a board from its files against the raw work of the same kind: pugixml's parse of the files
// the board reads and the same Box2D bodies and fixtures made directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include "BenchGame.h"
#include "BenchStages.h"
#include "Game/Layers/GameLayer.h"
#include "WorldCopy.h"
#include "engine/base/AutoreleasePool.h"

namespace bench {

namespace {

// One board built and let go, as a game screen does with it.
bool buildBoard(int stage) {
    GameLayer* board = GameLayer::create(kGameModeNormal, nullptr, stage);
    benchmark::DoNotOptimize(board);
    engine::AutoreleasePool::current().drain();
    return board != nullptr;
}

void StageLoad(benchmark::State& state) {
    GameRun run;
    const int stage = stageWithMostPieces();
    if (!run.isLaunched() || !buildBoard(stage)) {
        state.SkipWithError("the board of the stage with the most pieces cannot be built");
        return;
    }
    for (auto _ : state) {
        buildBoard(stage);
    }
    state.SetLabel("stage " + std::to_string(stage));
}
BENCHMARK(StageLoad)->Unit(benchmark::kMicrosecond);

void RawStageBuild(benchmark::State& state) {
    std::vector<std::string> files;
    std::unique_ptr<WorldCopy> copy;
    const int stage = stageWithMostPieces();
    {
        GameRun run;
        GameLayer* board = nullptr;
        files = filesReadBy([&] { board = GameLayer::create(kGameModeNormal, nullptr, stage); }, "");
        if (!run.isLaunched() || !board) {
            state.SkipWithError("the board of the stage with the most pieces cannot be built");
            return;
        }
        copy = std::make_unique<WorldCopy>(*board->getWorld());
        engine::AutoreleasePool::current().drain();
    }
    for (auto _ : state) {
        for (const std::string& file : files) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file(file.c_str()));
        }
        std::unique_ptr<b2World> world = copy->makeWorld();
        benchmark::DoNotOptimize(world.get());
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bodies"] = static_cast<double>(copy->bodyCount());
    state.counters["fixtures"] = static_cast<double>(copy->fixtureCount());
    state.SetLabel("stage " + std::to_string(stage));
}
BENCHMARK(RawStageBuild)->Unit(benchmark::kMicrosecond);

void StageLoadAll(benchmark::State& state) {
    GameRun run;
    if (!run.isLaunched()) {
        state.SkipWithError("the game did not launch");
        return;
    }
    for (auto _ : state) {
        for (int stage = 1; stage <= kStageCount; ++stage) {
            if (!buildBoard(stage)) {
                state.SkipWithError(("stage " + std::to_string(stage) + " has no board").c_str());
                return;
            }
        }
    }
}
BENCHMARK(StageLoadAll)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench
