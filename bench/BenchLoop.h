#pragma once

#include <memory>
#include <string>

namespace bench {

/// One benchmark's unit of work (a frame, a stage load) as a loop, so that the same work can run under
/// Google Benchmark's clock and under callgrind's instruction count.
class BenchLoop {
public:
    virtual ~BenchLoop() = default;
    /// Runs the unit of work once.
    virtual void run() = 0;
};

/// The loop of "BoardFrame", "BoardFrameDrawn" or "RawWorldStep", set up; null otherwise, with `error`
/// set when the name is one of these.
std::unique_ptr<BenchLoop> makeFrameLoop(const std::string& name, std::string& error);
/// The loop of "StageLoad" or "RawStageBuild", set up; null otherwise, with `error` set when the name is
/// one of these.
std::unique_ptr<BenchLoop> makeStageLoop(const std::string& name, std::string& error);

}  // namespace bench
