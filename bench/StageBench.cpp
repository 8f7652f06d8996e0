// Building a board from its files against the raw work of the same kind: pugixml's parse of the files
// the board reads and the same Box2D bodies and fixtures made directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include "BenchGame.h"
#include "BenchLoop.h"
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

class StageLoadLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        if (!m_run.isLaunched() || !buildBoard(m_stage)) {
            error = "the board of stage " + std::to_string(m_stage) + " cannot be built";
            return false;
        }
        return true;
    }

    void run() override { buildBoard(m_stage); }

private:
    GameRun m_run;
    int m_stage = stageWithMostPieces();
};

// The files the board of the stage reads, parsed, and the bodies and fixtures of its world, made.
class RawStageBuildLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        GameRun run;
        GameLayer* board = nullptr;
        // Every file that the load reads, once each: a load may read a file more than once (the body
        // files, read for their bytes and parsed when they changed), the raw work parses it once.
        for (const std::string& file :
             filesReadBy([&] { board = GameLayer::create(kGameModeNormal, nullptr, m_stage); }, "")) {
            if (std::find(m_files.begin(), m_files.end(), file) == m_files.end()) {
                m_files.push_back(file);
            }
        }
        if (!run.isLaunched() || !board) {
            error = "the board of stage " + std::to_string(m_stage) + " cannot be built";
            return false;
        }
        m_copy = std::make_unique<WorldCopy>(*board->getWorld());
        engine::AutoreleasePool::current().drain();
        return true;
    }

    void run() override {
        for (const std::string& file : m_files) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file(file.c_str()));
        }
        std::unique_ptr<b2World> world = m_copy->makeWorld();
        benchmark::DoNotOptimize(world.get());
    }

    const WorldCopy& copy() const { return *m_copy; }
    std::size_t fileCount() const { return m_files.size(); }

private:
    int m_stage = stageWithMostPieces();
    std::vector<std::string> m_files;
    std::unique_ptr<WorldCopy> m_copy;
};

void StageLoad(benchmark::State& state) {
    StageLoadLoop loop;
    std::string error;
    timeLoop(state, loop, loop.setUp(error), error);
}
BENCHMARK(StageLoad)->Unit(benchmark::kMicrosecond);

void RawStageBuild(benchmark::State& state) {
    RawStageBuildLoop loop;
    std::string error;
    if (timeLoop(state, loop, loop.setUp(error), error)) {
        state.counters["files"] = static_cast<double>(loop.fileCount());
        state.counters["bodies"] = static_cast<double>(loop.copy().bodyCount());
        state.counters["fixtures"] = static_cast<double>(loop.copy().fixtureCount());
    }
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

std::unique_ptr<BenchLoop> makeStageLoop(const std::string& name, std::string& error) {
    if (name == "StageLoad") {
        auto loop = std::make_unique<StageLoadLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    if (name == "RawStageBuild") {
        auto loop = std::make_unique<RawStageBuildLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    return nullptr;
}

}  // namespace bench
