/*
 * Keeps the running actions grouped by target and steps them once per `update`. Each target has
 * one heap-allocated element, reached in order through `m_elements` and by address through
 * `m_byTarget`; both must list the same elements. Removing an action only flags and stops it, and
 * `compact` erases flagged entries later. While an update runs, `compact` does nothing, so actions
 * may add or remove others without shifting the indices of the loops. Paused targets are kept in a
 * separate set and are skipped.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/action/Action.h"
#include "engine/action/RepeatForever.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

// During an update the element found may hold nothing but flagged actions, so callers must check
// `isRemoved` on each entry.
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    assert(action && target && "addAction needs an action and a target");
    assert((!action || !action->getTarget()) && "action already runs on a node");
    if (!action || !target) {
        return;
    }
    Element* element = find(target);
    if (!element) {
        // The element lives on the heap, so the pointer kept in `m_byTarget` stays valid when the
        // vector grows.
        m_elements.push_back(std::make_unique<Element>());
        element = m_elements.back().get();
        element->target = target;
        m_byTarget[target] = element;
    }
    for (const Running& running : element->actions) {
        assert((running.isRemoved || running.action.get() != action) && "action already runs on this target");
        (void)running;
    }
    // The action is listed before it starts, so a lookup or removal made from within its start
    // already finds it.
    element->actions.push_back(Running{RefPtr<Action>(action), false});
    action->startWithTarget(target);
}

// Searches every element, since only the action is given. An action that is not listed or is
// already flagged is ignored.
void ActionManager::removeAction(Action* action) {
    for (auto& element : m_elements) {
        for (Running& running : element->actions) {
            if (!running.isRemoved && running.action.get() == action) {
                // Flagged before the stop, so a nested removal from inside `stop` does not stop it
                // a second time.
                running.isRemoved = true;
                running.action->stop();
                compact();
                // Must leave the loops here: `compact` may have erased the entries they walk over.
                return;
            }
        }
    }
}

// Removes only the first live action with this tag, in the order they were added; others with the
// same tag keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Element* element = find(target)) {
        for (Running& running : element->actions) {
            if (!running.isRemoved && running.action->getTag() == tag) {
                running.isRemoved = true;
                running.action->stop();
                compact();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (Element* element = find(target)) {
        // Flag first, then stop: a stop may call back into the manager.
        std::vector<RefPtr<Action>> stopped;
        for (Running& running : element->actions) {
            if (!running.isRemoved) {
                running.isRemoved = true;
                // The copied reference keeps the action alive through its stop, even if a nested
                // call compacts the list.
                stopped.push_back(running.action);
            }
        }
        for (const RefPtr<Action>& action : stopped) {
            action->stop();
        }
        compact();
    }
}

// Collects the targets first, because each removal may compact `m_elements` and would upset a loop
// over it.
void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (const auto& element : m_elements) {
        targets.push_back(element->target);
    }
    for (const Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = find(target)) {
        for (const Running& running : element->actions) {
            if (!running.isRemoved && running.action->getTag() == tag) {
                return running.action.get();
            }
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) {
        return 0;
    }
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const Running& r) { return !r.isRemoved; }));
}

// Counts the live actions that can come to an end. Only the listed action itself is checked for
// `RepeatForever`, not what it may wrap.
std::size_t ActionManager::getNumberOfEndingActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(element->actions.begin(), element->actions.end(), [](const Running& r) {
            return !r.isRemoved && !dynamic_cast<const RepeatForever*>(r.action.get());
        }));
}

// The mark is held by address, apart from the actions: it also covers actions added later and
// stays after they are gone, until `resumeTarget`.
void ActionManager::pauseTarget(const Node* target) {
    m_pausedTargets.insert(target);
}

void ActionManager::resumeTarget(const Node* target) {
    m_pausedTargets.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return m_pausedTargets.count(target) != 0;
}

void ActionManager::update(float dt) {
    assert(!m_isUpdating && "ActionManager::update is not reentrant");
    m_isUpdating = true;
    // Elements added during this update lie past this count and are first stepped in the next one.
    // Indices are used because the vector may grow; none are erased meanwhile.
    const std::size_t elementCount = m_elements.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        Element& element = *m_elements[e];
        const bool hasLiveAction = std::any_of(element.actions.begin(), element.actions.end(),
                                               [](const Running& r) { return !r.isRemoved; });
        // A target without live actions may already be gone, so it is not touched at all.
        if (!hasLiveAction || isTargetPaused(element.target)) {
            continue;
        }
        // Keeps the target alive while its actions step, even if one of them removes it from the tree.
        RefPtr<Node> keepTarget(element.target);
        // Fixed before stepping. With actions A and B the count is 2: a C added by A lands at
        // index 2 and waits for the next update, while a B removed by A stays at index 1 and is
        // skipped by its flag.
        const std::size_t actionCount = element.actions.size();
        for (std::size_t a = 0; a < actionCount; ++a) {
            // The pause is checked again for each action, since an earlier one may have paused the
            // target in this same loop.
            if (element.actions[a].isRemoved || isTargetPaused(element.target)) {
                continue;
            }
            RefPtr<Action> action = element.actions[a].action;
            action->step(dt);
            // The element may have grown during the step; index again rather than keep a reference.
            Running& running = element.actions[a];
            // An action removed during its own step was already stopped by the removal, so it must
            // not be stopped again here.
            if (!running.isRemoved && action->isDone()) {
                running.isRemoved = true;
                action->stop();
            }
        }
    }
    m_isUpdating = false;
    // Erases whatever was flagged during the loop; the flag must be cleared first or this call
    // would do nothing.
    compact();
}

// Erases flagged actions, then elements left without any. It returns early during an update, whose
// final call catches up.
void ActionManager::compact() {
    if (m_isUpdating) {
        return;
    }
    for (auto& element : m_elements) {
        auto& actions = element->actions;
        actions.erase(
            std::remove_if(actions.begin(), actions.end(), [](const Running& r) { return r.isRemoved; }),
            actions.end());
    }
    auto isEmpty = [](const std::unique_ptr<Element>& e) { return e->actions.empty(); };
    // The map entries go first, while the elements still exist to give their targets; otherwise
    // the map would keep dangling pointers.
    for (const auto& element : m_elements) {
        if (isEmpty(element)) {
            m_byTarget.erase(element->target);
        }
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(), isEmpty), m_elements.end());
}

}  // namespace engine
