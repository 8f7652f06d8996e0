#pragma once

#include <string>
#include <vector>

#include "RunReport.h"

namespace desktop {

/// What the running application may ask of the desktop host: to quit, and requests that the real
/// device's host would carry out (sharing, rankings, advertisements), which the desktop only records for
/// the run report. One per process, used from the main thread.
class HostControl {
public:
    /// The process-wide instance.
    static HostControl& getInstance();

    /// Asks the host to end the run after the current frame.
    void requestQuit() { m_isQuitRequested = true; }
    bool isQuitRequested() const { return m_isQuitRequested; }
    /// Records a request to the host, in order, with its arguments.
    void recordRequest(RecordedCall request) { m_requests.push_back(std::move(request)); }
    const std::vector<RecordedCall>& getRequests() const { return m_requests; }
    /// Whether the physics debug drawing was switched on with its key.
    bool isDebugDrawing() const { return m_isDebugDrawing; }
    void setDebugDrawing(bool enabled) { m_isDebugDrawing = enabled; }
    /// Back to the state of a fresh run (for tests).
    void reset();

private:
    HostControl() = default;

    bool m_isQuitRequested = false;
    bool m_isDebugDrawing = false;
    std::vector<RecordedCall> m_requests;
};

}  // namespace desktop
