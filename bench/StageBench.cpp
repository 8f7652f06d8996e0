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
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"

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
        // A first load fills the body-file cache, as the repeated loads of StageLoad find it; the
        // second is recorded: the files it parses, and those it only compares with the kept bytes.
        GameLayer* board = GameLayer::create(kGameModeNormal, nullptr, m_stage);
        auto recorder = std::make_shared<RecordingFileSystem>();
        engine::FileUtils::getInstance().setFileSystem(recorder);
        GameLayer* again = GameLayer::create(kGameModeNormal, nullptr, m_stage);
        engine::FileUtils::getInstance().setFileSystem(std::make_shared<engine::DiskFileSystem>());
        if (!run.isLaunched() || !board || !again) {
            error = "the board of stage " + std::to_string(m_stage) + " cannot be built";
            return false;
        }
        const std::vector<std::string>& compared = recorder->comparisons();
        for (const std::string& file : recorder->reads()) {
            if (std::find(compared.begin(), compared.end(), file) == compared.end()) {
                m_parsed.push_back(file);
            }
        }
        for (const std::string& file : compared) {
            m_compared.emplace_back(file, m_disk.read(file).value_or(engine::FileBytes()));
        }
        m_copy = std::make_unique<WorldCopy>(*board->getWorld());
        engine::AutoreleasePool::current().drain();
        return true;
    }

    void run() override {
        for (const std::string& file : m_parsed) {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file(file.c_str()));
        }
        for (const auto& [file, bytes] : m_compared) {
            benchmark::DoNotOptimize(m_disk.holds(file, bytes));
        }
        std::unique_ptr<b2World> world = m_copy->makeWorld();
        benchmark::DoNotOptimize(world.get());
    }

    const WorldCopy& copy() const { return *m_copy; }
    std::size_t fileCount() const { return m_parsed.size() + m_compared.size(); }

private:
    int m_stage = stageWithMostPieces();
    std::vector<std::string> m_parsed;
    std::vector<std::pair<std::string, engine::FileBytes>> m_compared;
    engine::DiskFileSystem m_disk;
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
