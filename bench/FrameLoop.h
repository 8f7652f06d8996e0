#pragma once

#include <memory>
#include <string>

namespace bench {

/// One of the frame benchmarks as a loop of frames, so that the same frames can run under Google
/// Benchmark's clock and under callgrind's instruction count.
class FrameLoop {
public:
    virtual ~FrameLoop() = default;
    /// Runs one frame.
    virtual void frame() = 0;
    /// Fixed physics steps run per frame so far.
    virtual double stepsPerFrame() const = 0;
};

/// The loop of the frame benchmark `name` ("BoardFrame", "BoardFrameDrawn", "RawWorldStep"), set up and
/// ready; null with `error` set when it cannot be made.
std::unique_ptr<FrameLoop> makeFrameLoop(const std::string& name, std::string& error);

}  // namespace bench
