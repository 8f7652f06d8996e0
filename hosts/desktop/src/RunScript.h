#pragma once

#include <cstdint>
#include <vector>

#include "CommandLine.h"
#include "InputScript.h"

namespace desktop {

/// The events a run dispatches at their times: the input script's lines and the `--shot-at` shots, in
/// time order.
class RunScript {
public:
    /// Reads `options.scriptFile` (when there is one) and adds `options.shotsAt`. Returns the process
    /// exit code: ExitOk, or ExitBadScript after one line on stderr.
    int read(const HostOptions& options);

    /// Every event, in time order.
    const std::vector<ScriptEvent>& getEvents() const { return m_events; }
    /// The next event due before frame `frame` at `framesPerSecond`, taken off the script; null when none
    /// is due yet.
    const ScriptEvent* takeDue(std::int64_t frame, double framesPerSecond);

private:
    std::vector<ScriptEvent> m_events;
    std::size_t m_nextEvent = 0;
};

}  // namespace desktop
