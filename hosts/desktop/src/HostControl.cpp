/*
 * Keeps the process-wide instance, constructed on first use, and clears its state for tests.
 */
#include "HostControl.h"

namespace desktop {

HostControl& HostControl::getInstance() {
    static HostControl instance;
    return instance;
}

void HostControl::reset() {
    m_isQuitRequested = false;
    m_isDebugDrawing = false;
    m_requests.clear();
}

}  // namespace desktop
