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
#include "engine/render/sdl/SdlRenderer.h"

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

    // A new launch whose decodes ahead (started by the second title frame) finish during that frame, the
    // title then drawn for half a second (the renderer keeps the finished decodes in those frames).
    void prepare() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        m_run.reset();
        m_renderer = engine::SdlRenderer::createOffscreen(m_error);
        m_run = std::make_unique<GameRun>();
        engine::Director::getInstance()->setRenderer(m_renderer.get());
        m_run->harness().step(2);
        engine::Director::getInstance()->getDecodeAhead().finishAll();
        m_run->harness().step(kTitleFrames - 2);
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

// A drawn frame of a game screen still under its help overlay (the dimmer, the help pictures and the
// blinking "tap to start" over the board): what the opening frame draws, without the opening.
class HelpOverlayFrameLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        m_renderer = engine::SdlRenderer::createOffscreen(error);
        if (!m_run.isLaunched() || !m_renderer) {
            error = "the game did not launch, or there is no renderer: " + error;
            return false;
        }
        engine::Director::getInstance()->setRenderer(m_renderer.get());
        if (!m_run.openStage(stageWithMostPieces(), false)) {
            error = "the stage with the most pieces has no board";
            return false;
        }
        m_run.harness().step(kTitleFrames);
        return true;
    }

    void run() override { m_run.harness().step(); }

    ~HelpOverlayFrameLoop() override { engine::Director::getInstance()->setRenderer(nullptr); }

private:
    GameRun m_run;
    std::unique_ptr<engine::SdlRenderer> m_renderer;
};

void HelpOverlayFrame(benchmark::State& state) {
    HelpOverlayFrameLoop loop;
    std::string error;
    timeLoop(state, loop, loop.setUp(error), error);
}
BENCHMARK(HelpOverlayFrame)->Unit(benchmark::kMillisecond);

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
    if (name == "HelpOverlayFrame") {
        auto loop = std::make_unique<HelpOverlayFrameLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    return nullptr;
}

}  // namespace bench
