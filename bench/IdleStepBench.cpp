// One engine step of a screen standing still, on every screen: what a still picture costs each vsync.
// "IdleStep/SCREEN" is the step alone (the scheduler, the actions, the screen's own updates), as the
// desktop host runs it before drawing; "IdleFrame/SCREEN" is the step with a renderer set, as the phone's
// tick runs it: the frame is recorded, found to be the one on the surface and not drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "BenchStages.h"
#include "Scenes/EndingScene.h"
#include "Scenes/GameMode.h"
#include "Scenes/GameScene.h"
#include "Scenes/SelectScene.h"
#include "engine/app/Director.h"

namespace bench {

namespace {

// Long enough for every screen's opening animations to have ended.
constexpr int kSettleFrames = 600;

const char* const kScreens[] = {"Title", "Select", "Board", "Pause", "Result"};

class IdleStepLoop : public BenchLoop {
public:
    IdleStepLoop(std::string screen, bool isDrawing) : m_screen(std::move(screen)), m_isDrawing(isDrawing) {}

    bool setUp(std::string& error) {
        if (!m_run.isLaunched() || !open()) {
            error = "the " + m_screen + " screen did not open";
            return false;
        }
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(m_isDrawing ? &m_run.harness().getRenderer() : nullptr);
        m_run.harness().step(kSettleFrames);
        if (m_isDrawing && director->mainLoop(m_run.harness().getFrameSeconds())) {
            error = "the " + m_screen + " screen does not stand still";
            return false;
        }
        return true;
    }

    void run() override { m_run.harness().step(); }

    ~IdleStepLoop() override { engine::Director::getInstance()->setRenderer(&m_run.harness().getRenderer()); }

private:
    bool open() {
        engine::Director* director = engine::Director::getInstance();
        if (m_screen == "Title") {
            return true;
        }
        if (m_screen == "Select") {
            director->replaceScene(SelectScene::createScene(kGameModeNormal, true));
            return true;
        }
        if (m_screen == "Result") {
            director->replaceScene(EndingScene::createScene(kGameModeNormal, 1, true, 1));
            return true;
        }
        if (!m_run.openStage(stageWithMostPieces(), true)) {
            return false;
        }
        if (m_screen == "Pause") {
            m_run.scene()->pauseGame(false);
        }
        return true;
    }

    GameRun m_run;
    std::string m_screen;
    bool m_isDrawing;
};

void registerIdleBenchmarks() {
    for (const bool isDrawing : {false, true}) {
        for (const char* screen : kScreens) {
            const std::string name = std::string(isDrawing ? "IdleFrame/" : "IdleStep/") + screen;
            benchmark::RegisterBenchmark(name.c_str(), [screen, isDrawing](benchmark::State& state) {
                IdleStepLoop loop(screen, isDrawing);
                std::string error;
                timeLoop(state, loop, loop.setUp(error), error);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

// Registered when the program loads, as BENCHMARK registers.
[[maybe_unused]] const bool kRegistered = [] {
    registerIdleBenchmarks();
    return true;
}();

}  // namespace

std::unique_ptr<BenchLoop> makeIdleStepLoop(const std::string& name, std::string& error) {
    for (const bool isDrawing : {false, true}) {
        const std::string prefix = isDrawing ? "IdleFrame/" : "IdleStep/";
        for (const char* screen : kScreens) {
            if (name == prefix + screen) {
                auto loop = std::make_unique<IdleStepLoop>(screen, isDrawing);
                return loop->setUp(error) ? std::move(loop) : nullptr;
            }
        }
    }
    return nullptr;
}

}  // namespace bench
