#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

/// Removes the target from its parent at once (by default with cleanup, which also ends this action).
class RemoveSelf : public ActionInstant {
public:
    /// A new autoreleased removal.
    static RemoveSelf* create(bool cleanup = true);

    /// Second construction phase of `create`.
    bool initWithCleanup(bool cleanup);
    void update(float progress) override;

private:
    bool m_isCleanup = true;
};

}  // namespace engine
