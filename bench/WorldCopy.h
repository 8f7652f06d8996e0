#pragma once

#include <memory>
#include <vector>

#include <box2d/box2d.h>

namespace bench {

/// Everything Box2D needs to make a world's bodies, fixtures and mouse joint again, taken from a live
/// world: the raw work a board's world stands for, without the board around it.
class WorldCopy {
public:
    /// Copies the bodies (type, place, flags), their fixtures (shape, density, friction, filter) and the
    /// first mouse joint of `world`.
    explicit WorldCopy(b2World& world);

    /// Makes the copied bodies, fixtures and joint in `world`, in the same order. Returns the joint, or
    /// null when the copied world had none.
    b2MouseJoint* build(b2World& world) const;
    /// A new world like the board's (no gravity, sleeping on, continuous physics and force clearing
    /// off) holding the copy.
    std::unique_ptr<b2World> makeWorld(b2MouseJoint** joint = nullptr) const;

    /// Bodies copied.
    std::size_t bodyCount() const { return m_bodies.size(); }
    /// Fixtures copied.
    std::size_t fixtureCount() const;

private:
    struct FixtureCopy {
        b2FixtureDef def;
        b2PolygonShape polygon;
        b2CircleShape circle;
        bool isCircle = false;
    };
    struct BodyCopy {
        b2BodyDef def;
        std::vector<FixtureCopy> fixtures;
    };
    struct JointCopy {
        b2MouseJointDef def;
        std::size_t bodyA = 0;
        std::size_t bodyB = 0;
    };

    std::vector<BodyCopy> m_bodies;
    std::unique_ptr<JointCopy> m_joint;
};

}  // namespace bench
