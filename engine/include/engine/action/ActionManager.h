#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

/// Runs actions on nodes; the director schedules its `update` on the scheduler at system priority, so an
/// engine pause stops every action. Targets are not owned (a node removes its actions when it dies) but
/// are kept alive while their actions step. Actions are retained until they are done or removed.
///
/// Targets step in the order they first got an action, actions of a target in the order they were run.
/// An action added during `update` is first stepped in the next one; a removed action or target is never
/// stepped again, not even later in the same update.
class ActionManager {
public:
    /// A manager without actions.
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target` and retains it until it is done or removed.
    void addAction(Action* action, Node* target);
    /// Removes `action` wherever it runs.
    void removeAction(Action* action);
    /// Removes the first action of `target` with `tag`.
    void removeActionByTag(int tag, const Node* target);
    /// Removes every action of `target`.
    void removeAllActionsFromTarget(const Node* target);
    /// Removes every action of every target.
    void removeAllActions();
    /// The first running action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// Number of actions running (or waiting for their first step) on `target`.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Number of those that end on their own: all but endless repeats.
    std::size_t getNumberOfEndingActionsInTarget(const Node* target) const;

    /// Stops stepping `target`'s actions until `resumeTarget` (also those added later).
    void pauseTarget(const Node* target);
    /// Lifts the paused mark of `target`.
    void resumeTarget(const Node* target);
    /// True while `target` carries the paused mark.
    bool isTargetPaused(const Node* target) const;

    /// Steps every action of every unpaused target by `dt` seconds and removes those that are done.
    void update(float dt);

private:
    struct Running {
        RefPtr<Action> action;
        bool isRemoved = false;
    };
    struct Element {
        Node* target = nullptr;
        std::vector<Running> actions;
    };

    Element* find(const Node* target) const;
    void compact();

    std::vector<std::unique_ptr<Element>> m_elements;
    std::unordered_map<const Node*, Element*> m_byTarget;
    std::unordered_set<const Node*> m_pausedTargets;
    bool m_isUpdating = false;
};

}  // namespace engine
