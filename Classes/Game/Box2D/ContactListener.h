#pragma once

#include <vector>

#include <box2d/box2d.h>

/// Two fixtures that touch, in the order Box2D reported them.
struct Contact {
    b2Fixture* fixtureA = nullptr;  ///< not owned (the world's)
    b2Fixture* fixtureB = nullptr;  ///< not owned (the world's)

    bool operator==(const Contact& other) const {
        return fixtureA == other.fixtureA && fixtureB == other.fixtureB;
    }
};

/// Records every pair of touching fixtures of the board's world, in the order they began touching.
class ContactListener : public b2ContactListener {
public:
    ~ContactListener() override = default;

    /// Appends the pair.
    void BeginContact(b2Contact* contact) override;
    /// Removes the first record of the pair. Box2D also calls it for a touching contact whose body is
    /// destroyed, so no record outlives its fixtures.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// The touching pairs, oldest first.
    const std::vector<Contact>& getContacts() const { return m_contacts; }

private:
    std::vector<Contact> m_contacts;
};
