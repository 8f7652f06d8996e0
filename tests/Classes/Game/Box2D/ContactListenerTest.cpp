/*
 * Steps a small Box2D world to check that the listener holds a pair of fixtures while they touch
 * and drops it when one body is destroyed, and checks separately how two recorded pairs compare.
 */
#include <gtest/gtest.h>

#include "Game/Box2D/ContactListener.h"

namespace {

// Each box is 1 x 1, so centres one unit apart put the faces exactly against each other, which
// Box2D counts as touching.
b2Body* makeBox(b2World& world, b2BodyType type, float x) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, 0.0f);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1.0f);
    return body;
}

TEST(ContactListenerTest, RecordsTouchingPairsAndForgetsThemWhenABodyIsDestroyed) {
    b2World world(b2Vec2(0.0f, 0.0f));
    ContactListener listener;
    world.SetContactListener(&listener);
    b2Body* a = makeBox(world, b2_dynamicBody, 0.0f);
    b2Body* b = makeBox(world, b2_staticBody, 1.0f);
    makeBox(world, b2_staticBody, 2.0f);  // static against static never collides
    world.Step(1.0f / 60.0f, 8, 1);
    ASSERT_EQ(listener.getContacts().size(), 1u);
    const Contact& recorded = listener.getContacts().front();
    // Box2D decides which fixture of a pair comes first, so both orders are accepted.
    EXPECT_TRUE((recorded.fixtureA == a->GetFixtureList() && recorded.fixtureB == b->GetFixtureList()) ||
                (recorded.fixtureA == b->GetFixtureList() && recorded.fixtureB == a->GetFixtureList()));
    // Box2D ends the body's contacts as it destroys it, without another step. The fixtures of the
    // body go too, so the recorded pair must be checked before this line.
    world.DestroyBody(a);
    EXPECT_TRUE(listener.getContacts().empty());
}

TEST(ContactListenerTest, PairsAreEqualOnlyInTheSameOrder) {
    // Made-up addresses are enough because the pointers are compared and not followed.
    b2Fixture* first = reinterpret_cast<b2Fixture*>(0x10);
    b2Fixture* second = reinterpret_cast<b2Fixture*>(0x20);
    EXPECT_TRUE((Contact{first, second} == Contact{first, second}));
    EXPECT_FALSE((Contact{first, second} == Contact{second, first}));
}

}  // namespace
