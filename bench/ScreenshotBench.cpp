// The encode of one screenshot: the game screen of the stage with the most pieces, drawn by the software
// renderer at the frame benchmarks' 640 × 1138 pixels and read back, written as PNG bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "BenchStages.h"
#include "engine/app/Director.h"
#include "engine/render/PngWriter.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace bench {

namespace {

constexpr int kSettleFrames = 30;

// setUp does all the work that is not to be measured: it launches the game, draws the stage and
// keeps the picture read back. run then touches only m_screen, so a round costs one encode and no
// drawing.
class ScreenshotEncodeLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        if (!m_run.isLaunched()) {
            error = "the game did not launch";
            return false;
        }
        std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(error);
        if (!renderer) {
            return false;
        }
        // Set before the stage is opened, so that the opening and the settling frames are drawn
        // into the surface that readPixels takes the picture from.
        engine::Director::getInstance()->setRenderer(renderer.get());
        if (!m_run.openStage(stageWithMostPieces())) {
            error = "the stage with the most pieces has no board";
            return false;
        }
        m_run.harness().step(kSettleFrames);
        m_screen = renderer->readPixels();
        // The director was given a bare pointer, and the renderer is destroyed when this method
        // returns; m_screen is all that run needs from it.
        engine::Director::getInstance()->setRenderer(nullptr);
        if (!m_screen.isValid()) {
            error = "the renderer read back no picture";
            return false;
        }
        return true;
    }

    void run() override {
        m_bytes = engine::encodePng(m_screen);
        benchmark::DoNotOptimize(m_bytes.data());
    }

    std::size_t bytes() const { return m_bytes.size(); }

private:
    GameRun m_run;
    engine::Image m_screen;
    // Replaced by each run, so bytes() gives the size of the last encode, not a sum over the
    // rounds.
    std::vector<std::uint8_t> m_bytes;
};

void ScreenshotEncode(benchmark::State& state) {
    ScreenshotEncodeLoop loop;
    std::string error;
    if (timeLoop(state, loop, loop.setUp(error), error)) {
        state.counters["bytes"] = static_cast<double>(loop.bytes());
    }
}
BENCHMARK(ScreenshotEncode)->Unit(benchmark::kMillisecond);

}  // namespace

std::unique_ptr<BenchLoop> makeScreenshotLoop(const std::string& name, std::string& error) {
    if (name == "ScreenshotEncode") {
        auto loop = std::make_unique<ScreenshotEncodeLoop>();
        // A failed setUp gives null with the reason in error; an unknown name gives null too, but
        // leaves error untouched.
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    return nullptr;
}

}  // namespace bench
