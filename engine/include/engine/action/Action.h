#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Something that changes a node over time; run with `Node::runAction`, driven by the `ActionManager`.
/// An action object runs on one node at a time; reusing it after it finished restarts it.
class Action : public Ref {
public:
    /// Tag of actions that were given none.
    static constexpr int kInvalidTag = -1;

    /// Binds the action to `target` (not owned) and resets its progress.
    virtual void startWithTarget(Node* target);
    /// Ends the action; the target is forgotten.
    virtual void stop();
    /// Advances the action by `dt` seconds of frame time.
    virtual void step(float dt) = 0;
    /// Applies the state at `progress`, from 0 (start) to 1 (end).
    virtual void update(float progress);
    /// True once the action has nothing more to do.
    virtual bool isDone() const;

    /// The node the action currently runs on, or null.
    Node* getTarget() const { return m_target; }
    /// The node the action was last started on, or null (kept after `stop`).
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;

private:
    int m_tag = kInvalidTag;
};

}  // namespace engine
