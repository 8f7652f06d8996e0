/*
 * Runs several finite actions at the same time on one node, lasting as long as the longest of
 * them. Each update turns the overall progress into seconds and from that into each action's own
 * progress. The finished flags, one per action in the same order, keep an action that has ended
 * from being updated or stopped again.
 */
#include "engine/action/Spawn.h"

#include <algorithm>
#include <cassert>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased(new Spawn(), &Spawn::initWithActions, actions);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        assert(action && "null action in a spawn");
        if (!action) {
            continue;
        }
        m_actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    m_isFinished.assign(m_actions.size(), false);
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_isFinished.assign(m_actions.size(), false);
    for (auto& action : m_actions) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_isFinished[i]) {
            m_actions[i]->stop();
            m_isFinished[i] = true;
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    const double now = static_cast<double>(progress) * getDuration();
    const bool isAtEnd = progress >= 1.0f;
    for (std::size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_isFinished[i]) {
            continue;
        }
        FiniteTimeAction* action = m_actions[i].get();
        const double duration = action->getDuration();
        // With durations of 1 s and 2 s, progress 0.75 is 1.5 s: the first action gets update(1)
        // and is stopped, the second gets 0.75.
        if (!isAtEnd && now + kTimeToleranceSeconds < duration) {
            action->update(static_cast<float>(now / duration));
            continue;
        }
        action->update(1.0f);
        // The update may have stopped this spawn, and stop has then already ended this action.
        if (!m_target) {
            return;
        }
        action->stop();
        m_isFinished[i] = true;
    }
}

}  // namespace engine
