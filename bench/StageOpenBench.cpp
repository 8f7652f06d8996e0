// The drawn frame in which a stage's game screen opens, after the title has run long enough for the
// pictures decoded ahead to be ready (as when a player goes through the title and stage select).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "BenchStages.h"
#include "engine/app/Director.h"
#include "engine/io/DecodeAhead.h"
#include "engine/render/SdlRenderer.h"

namespace bench {

namespace {

constexpr int kTitleFrames = 30;

class StageOpenFrameLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        prepare();
        if (!m_run->isLaunched() || !m_renderer) {
            error = "the game did not launch, or there is no renderer: " + m_error;
            return false;
        }
        return true;
    }

    bool preparesEachRun() const override { return true; }

    // A new launch, its title drawn for half a second, the decodes ahead finished.
    void prepare() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        m_run.reset();
        m_renderer = engine::SdlRenderer::createOffscreen(m_error);
        m_run = std::make_unique<GameRun>();
        engine::Director::getInstance()->setRenderer(m_renderer.get());
        m_run->harness().step(kTitleFrames);
        engine::DecodeAhead::finishAll();
    }

    void run() override { benchmark::DoNotOptimize(m_run->openStage(m_stage, false)); }

    ~StageOpenFrameLoop() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        m_run.reset();
    }

private:
    int m_stage = stageWithMostPieces();
    std::unique_ptr<GameRun> m_run;
    std::unique_ptr<engine::SdlRenderer> m_renderer;
    std::string m_error;
};

void StageOpenFrame(benchmark::State& state) {
    StageOpenFrameLoop loop;
    std::string error;
    timeLoop(state, loop, loop.setUp(error), error);
}
BENCHMARK(StageOpenFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

std::unique_ptr<BenchLoop> makeStageOpenLoop(const std::string& name, std::string& error) {
    if (name == "StageOpenFrame") {
        auto loop = std::make_unique<StageOpenFrameLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    return nullptr;
}

}  // namespace bench
