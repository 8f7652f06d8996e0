/*
 * Runs an inner action a set number of times within one interval, whose length is the inner
 * duration times the count. Each `update` turns progress back into seconds, finishes the rounds
 * that have passed and leaves the current one part-way. Every round starts and stops the inner
 * action anew.
 */
#include "engine/action/Repeat.h"

#include <cassert>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased(new Repeat(), &Repeat::initWithAction, action, times);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    assert(action && "Repeat needs an action");
    m_action = RefPtr<FiniteTimeAction>(action);
    m_times = times;
    const float duration = action ? action->getDuration() * static_cast<float>(times) : 0.0f;
    return ActionInterval::initWithDuration(duration);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_isInnerStarted = false;
}

void Repeat::stop() {
    // Only a round cut off midway still needs its inner action stopped.
    if (m_isInnerStarted) {
        m_action->stop();
        m_isInnerStarted = false;
    }
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    if (!m_action) {
        return;
    }
    const double innerDuration = m_action->getDuration();
    const double now = static_cast<double>(progress) * getDuration();
    const bool isAtEnd = progress >= 1.0f;
    // A long frame may finish several rounds. With 3 rounds of 0.5 s, progress 0.5 is 0.75 s:
    // round one is completed, then round two is started and updated to 0.5.
    while (m_completed < m_times && m_target) {
        if (!m_isInnerStarted) {
            m_action->startWithTarget(m_target);
            m_isInnerStarted = true;
        }
        const double roundStart = innerDuration * m_completed;
        // At the end all remaining rounds are completed whatever rounding says. An inner action of
        // zero length does not get to the division either.
        if (!isAtEnd && now + kTimeToleranceSeconds < roundStart + innerDuration) {
            m_action->update(static_cast<float>((now - roundStart) / innerDuration));
            return;
        }
        m_action->update(1.0f);
        // The inner update may have stopped this whole action, which has then already stopped the
        // inner one.
        if (!m_target) {
            return;
        }
        m_action->stop();
        m_isInnerStarted = false;
        ++m_completed;
    }
}

}  // namespace engine
