#pragma once

#include "engine/action/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Sets the target's position at once.
class Place : public ActionInstant {
public:
    /// A new autoreleased placement at `position` (parent coordinates, points).
    static Place* create(Vec2 position);

    /// Second construction phase of `create`.
    bool initWithPosition(Vec2 position);
    void update(float progress) override;

private:
    Vec2 m_position;
};

}  // namespace engine
