#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Moves the target's position by an offset (points) in a straight line.
class MoveBy : public ActionInterval {
public:
    /// A new autoreleased move by `delta` over `durationSeconds`.
    static MoveBy* create(float durationSeconds, Vec2 delta);

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 m_startPosition;
    Vec2 m_delta;
};

}  // namespace engine
