#pragma once

namespace desktop {

class RunLoop;

/// Runs `loop` headless: fixed frames of `loop.frameSeconds()`, no drawing but the screenshots, as fast
/// as it goes, until a quit, the frame limit or the end of the run. Returns the process exit code.
int runHeadless(RunLoop& loop);

}  // namespace desktop
