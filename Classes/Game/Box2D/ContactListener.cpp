/*
 * Keeps a live list of touching fixture pairs: begin callbacks append, end callbacks erase one
 * match, and the collision response stays Box2D's own because the solve callbacks do nothing.
 */
#include "Game/Box2D/ContactListener.h"

#include <algorithm>

void ContactListener::BeginContact(b2Contact* contact) {
    m_contacts.push_back(Contact{contact->GetFixtureA(), contact->GetFixtureB()});
}

void ContactListener::EndContact(b2Contact* contact) {
    const Contact ended{contact->GetFixtureA(), contact->GetFixtureB()};
    const auto found = std::find(m_contacts.begin(), m_contacts.end(), ended);
    if (found != m_contacts.end()) {
        m_contacts.erase(found);
    }
}

void ContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void ContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
