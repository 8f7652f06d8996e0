/*
 * Takes a snapshot of a Box2D world as plain definitions and rebuilds it as often as asked. The
 * constructor copies the bodies, their fixtures and one mouse joint, whose two ends are stored as
 * positions in the body list instead of pointers. build replays the definitions into a given world
 * in their first order, and makeWorld does so in a new one. The snapshot holds no pointers into
 * the source world, which may be gone by then.
 */
#include "WorldCopy.h"

#include <algorithm>
#include <map>

namespace bench {

WorldCopy::WorldCopy(b2World& world) {
    std::map<const b2Body*, std::size_t> indexOf;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        indexOf[body] = m_bodies.size();
        // What isn't set below, such as the user data, keeps Box2D's default.
        BodyCopy copy;
        copy.def.type = body->GetType();
        copy.def.position = body->GetPosition();
        copy.def.angle = body->GetAngle();
        copy.def.linearVelocity = body->GetLinearVelocity();
        copy.def.angularVelocity = body->GetAngularVelocity();
        copy.def.linearDamping = body->GetLinearDamping();
        copy.def.angularDamping = body->GetAngularDamping();
        copy.def.allowSleep = body->IsSleepingAllowed();
        copy.def.awake = body->IsAwake();
        copy.def.fixedRotation = body->IsFixedRotation();
        copy.def.bullet = body->IsBullet();
        copy.def.enabled = body->IsEnabled();
        copy.def.gravityScale = body->GetGravityScale();
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            FixtureCopy f;
            f.def.density = fixture->GetDensity();
            f.def.friction = fixture->GetFriction();
            f.def.restitution = fixture->GetRestitution();
            f.def.isSensor = fixture->IsSensor();
            f.def.filter = fixture->GetFilterData();
            const b2Shape* shape = fixture->GetShape();
            // The shape is copied by value into the member for its kind. A shape that isn't a
            // circle is taken to be a polygon.
            f.isCircle = shape->GetType() == b2Shape::e_circle;
            if (f.isCircle) {
                f.circle = *static_cast<const b2CircleShape*>(shape);
            } else {
                f.polygon = *static_cast<const b2PolygonShape*>(shape);
            }
            copy.fixtures.push_back(f);
        }
        std::reverse(copy.fixtures.begin(), copy.fixtures.end());
        m_bodies.push_back(std::move(copy));
    }
    // Box2D lists bodies and fixtures newest first; keep the order they were made in.
    for (auto& [body, index] : indexOf) {
        // Turns newest-first positions into creation order: of 5 bodies, the newest goes from 0 to
        // 4. It has to happen before the joint looks up its ends.
        index = m_bodies.size() - 1 - index;
    }
    std::reverse(m_bodies.begin(), m_bodies.end());
    for (b2Joint* joint = world.GetJointList(); joint; joint = joint->GetNext()) {
        // The first mouse joint in the list is kept; other joints are left out.
        if (joint->GetType() != e_mouseJoint) {
            continue;
        }
        auto* mouse = static_cast<b2MouseJoint*>(joint);
        m_joint = std::make_unique<JointCopy>();
        m_joint->def.target = mouse->GetTarget();
        m_joint->def.maxForce = mouse->GetMaxForce();
        m_joint->def.stiffness = mouse->GetStiffness();
        m_joint->def.damping = mouse->GetDamping();
        m_joint->def.collideConnected = mouse->GetCollideConnected();
        m_joint->bodyA = indexOf.at(mouse->GetBodyA());
        m_joint->bodyB = indexOf.at(mouse->GetBodyB());
        break;
    }
}

std::size_t WorldCopy::fixtureCount() const {
    std::size_t count = 0;
    for (const BodyCopy& body : m_bodies) {
        count += body.fixtures.size();
    }
    return count;
}

// Returns the new mouse joint, owned by the given world, or null if the snapshot has none.
b2MouseJoint* WorldCopy::build(b2World& world) const {
    std::vector<b2Body*> made;
    made.reserve(m_bodies.size());
    for (const BodyCopy& copy : m_bodies) {
        b2Body* body = world.CreateBody(&copy.def);
        for (const FixtureCopy& f : copy.fixtures) {
            b2FixtureDef def = f.def;
            // The shape pointer is set on a local definition at the last moment, as the stored
            // shapes moved while the vectors grew. CreateFixture clones the shape.
            def.shape = f.isCircle ? static_cast<const b2Shape*>(&f.circle) : &f.polygon;
            body->CreateFixture(&def);
        }
        made.push_back(body);
    }
    if (!m_joint) {
        return nullptr;
    }
    b2MouseJointDef def = m_joint->def;
    // made follows the order of m_bodies, so a stored position leads to the matching new body.
    def.bodyA = made[m_joint->bodyA];
    def.bodyB = made[m_joint->bodyB];
    return static_cast<b2MouseJoint*>(world.CreateJoint(&def));
}

std::unique_ptr<b2World> WorldCopy::makeWorld(b2MouseJoint** joint) const {
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(false);
    // Forces now last across steps until ClearForces is called, which is up to whoever steps the
    // world.
    world->SetAutoClearForces(false);
    b2MouseJoint* made = build(*world);
    // The joint is an optional extra result; it belongs to the returned world and dies with it.
    if (joint) {
        *joint = made;
    }
    return world;
}

}  // namespace bench
