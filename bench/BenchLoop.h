#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchStages.h"

namespace engine {
class Renderer;
}

namespace bench {

/// One benchmark's unit of work (a frame, a stage load) as a loop, so that the same work can run under
/// Google Benchmark's clock and under callgrind's instruction count.
class BenchLoop {
public:
    virtual ~BenchLoop() = default;
    /// Runs the unit of work once.
    virtual void run() = 0;
    /// True when each run needs `prepare()` first.
    virtual bool preparesEachRun() const { return false; }
    /// Brings back the state one run starts from; not part of what is measured.
    virtual void prepare() {}
};

/// Times `loop.run()` as the benchmark `state` when `isReady`, labelled with the stage with the most
/// pieces; otherwise skips the benchmark with `error`. Returns `isReady`.
template <typename Loop>
bool timeLoop(benchmark::State& state, Loop& loop, bool isReady, const std::string& error) {
    if (!isReady) {
        state.SkipWithError(error.c_str());
        return false;
    }
    for (auto _ : state) {
        if (loop.preparesEachRun()) {
            state.PauseTiming();
            loop.prepare();
            state.ResumeTiming();
        }
        loop.run();
    }
    state.SetLabel("stage " + std::to_string(stageWithMostPieces()));
    return true;
}

/// The loop of "BoardFrame", "BoardFrameDrawn" or "RawWorldStep", set up; null otherwise, with `error`
/// set when the name is one of these.
std::unique_ptr<BenchLoop> makeFrameLoop(const std::string& name, std::string& error);
/// BoardFrameDrawn's loop (the board's frame while a car is dragged) drawn by `renderer`, which the
/// caller keeps and which stays the director's until the caller takes it back; null with `error` when
/// the drag cannot be set up.
std::unique_ptr<BenchLoop> makeBoardDragLoop(engine::Renderer& renderer, std::string& error);
/// The loop of "StageLoad" or "RawStageBuild", set up; null otherwise, with `error` set when the name is
/// one of these.
std::unique_ptr<BenchLoop> makeStageLoop(const std::string& name, std::string& error);
/// The loop of "StartUp" (a whole start-up, the host's preparation included) or "RawSheetDecode", set
/// up; null otherwise, with `error` set when the name is one of these.
std::unique_ptr<BenchLoop> makeStartUpLoop(const std::string& name, std::string& error);
/// The loop of "StageOpenFrame" or "HelpOverlayFrame", set up; null otherwise, with `error` set when the
/// name is one of these.
std::unique_ptr<BenchLoop> makeStageOpenLoop(const std::string& name, std::string& error);
/// The loop of "SheetDecode/stb_image", "SheetDecode/libpng" or "SheetDecode/libspng", set up; null
/// otherwise.
std::unique_ptr<BenchLoop> makeDecoderLoop(const std::string& name, std::string& error);
/// The loop of "IdleStep/SCREEN" or "IdleFrame/SCREEN" (SCREEN: Title, Select, Board, Pause or Result),
/// set up; null otherwise, with `error` set when the name is one of these.
std::unique_ptr<BenchLoop> makeIdleStepLoop(const std::string& name, std::string& error);
/// The loop of "ScreenshotEncode", set up; null otherwise, with `error` set when the name is this one.
std::unique_ptr<BenchLoop> makeScreenshotLoop(const std::string& name, std::string& error);

}  // namespace bench
