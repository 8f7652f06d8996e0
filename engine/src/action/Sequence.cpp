/*
 * Runs finite actions one after another on one node. Initialising adds up the durations and notes
 * where each action begins; update turns the overall progress into seconds and drives the current
 * action, moving on through as many as have come due. An action is started only when its turn
 * comes, after the one before it has been stopped.
 */
#include "engine/action/Sequence.h"

#include <cassert>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased(new Sequence(), &Sequence::initWithActions, actions);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        assert(action && "null action in a sequence");
        if (!action) {
            continue;
        }
        m_actions.emplace_back(action);
        m_startSeconds.push_back(total);
        total += action->getDuration();
    }
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_isCurrentStarted = false;
}

void Sequence::stop() {
    if (m_isCurrentStarted && m_current < m_actions.size()) {
        m_actions[m_current]->stop();
    }
    m_isCurrentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    const double now = static_cast<double>(progress) * getDuration();
    const bool isAtEnd = progress >= 1.0f;
    // With durations of 1 s and 3 s, progress 0.5 is 2 s: the first action gets update(1) and is
    // stopped, the second starts and gets (2 - 1) / 3. A zero-length action goes straight to
    // update(1), so nothing is divided by zero. At progress 1 the remaining actions are run to
    // their ends, whatever the rounding of the sums.
    while (m_current < m_actions.size() && m_target) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_isCurrentStarted) {
            action->startWithTarget(m_target);
            m_isCurrentStarted = true;
        }
        const double start = m_startSeconds[m_current];
        const double duration = action->getDuration();
        if (!isAtEnd && now + kTimeToleranceSeconds < start + duration) {
            action->update(static_cast<float>((now - start) / duration));
            return;
        }
        action->update(1.0f);
        // The call may have stopped this sequence (its node removed with cleanup, say); then nothing
        // after it may run.
        if (!m_target) {
            return;
        }
        action->stop();
        m_isCurrentStarted = false;
        ++m_current;
    }
}

}  // namespace engine
