/*
 * Turns frame times into progress from 0 to 1: each step adds to the elapsed time and passes the
 * elapsed share of the duration to `update`. The last step passes exactly 1.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float durationSeconds) {
    m_durationSeconds = std::max(0.0f, durationSeconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsedSeconds = 0.0;
    m_isDone = false;
}

void ActionInterval::step(float dt) {
    if (m_isDone) {
        return;
    }
    m_elapsedSeconds += dt;
    // A zero duration ends here on the first step, which keeps the division below away from zero.
    if (m_elapsedSeconds + kTimeToleranceSeconds >= m_durationSeconds) {
        m_isDone = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(m_elapsedSeconds / m_durationSeconds));
}

bool ActionInterval::isDone() const {
    return m_isDone;
}

}  // namespace engine
