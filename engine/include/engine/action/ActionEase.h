#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Base of easing actions: runs an inner action of the same duration with its progress reshaped by
/// `ease`, which maps 0 to 0 and 1 to 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

    /// The eased action (retained).
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    /// Wraps `action` (retained).
    bool initWithAction(ActionInterval* action);
    /// The reshaped progress.
    virtual float ease(float progress) const = 0;

private:
    RefPtr<ActionInterval> m_inner;
};

}  // namespace engine
