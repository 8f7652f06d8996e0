#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// One finger on the screen, from the moment it goes down until it lifts. Locations are window
/// coordinates in points (origin bottom-left, y up).
class Touch : public Ref {
public:
    /// A touch with identifier `id` that went down at `location`.
    Touch(int id, Vec2 location);

    /// The host's identifier of the finger.
    int getId() const { return m_id; }
    /// Where the finger is now.
    Vec2 getLocation() const { return m_location; }
    /// Where the finger was before the last move.
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    /// Where the finger went down.
    Vec2 getStartLocation() const { return m_startLocation; }
    /// Movement of the last move, in points.
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    /// Records a move to `location`.
    void moveTo(Vec2 location);

private:
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

}  // namespace engine
