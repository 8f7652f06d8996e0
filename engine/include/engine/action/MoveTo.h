#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Moves the target's position in a straight line to a point (parent coordinates, points).
class MoveTo : public ActionInterval {
public:
    /// A new autoreleased move to `position` over `durationSeconds`.
    static MoveTo* create(float durationSeconds, Vec2 position);

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 m_startPosition;
    Vec2 m_endPosition;
};

}  // namespace engine
