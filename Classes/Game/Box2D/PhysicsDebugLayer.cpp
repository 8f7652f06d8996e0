/*
 * Traces the fixtures of a Box2D world as thin coloured quads laid over the board. The draw call
 * takes the world from the parent layer on each frame and walks its body list; each fixture
 * becomes a ring of points in board coordinates, and each side of that ring becomes two triangles
 * in window coordinates. The vertex and index lists are refilled for each body and handed to the
 * renderer as one batch. Nothing in the world is changed.
 */
#include "Game/Box2D/PhysicsDebugLayer.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "Game/Box2D/PhysicsScale.h"
#include "Game/Layers/GameLayer.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/render/Renderer.h"

namespace {

// Sides of the polygon that stands in for a circle: 16 gives one corner every 22.5 degrees.
constexpr int kCircleSegments = 16;

// Enabled is tested before the type, so a disabled dynamic body shows in the disabled colour, not
// the dynamic one.
engine::Color4B colorOf(const b2Body& body) {
    if (!body.IsEnabled()) {
        return PhysicsDebugLayer::kDisabledColor;
    }
    switch (body.GetType()) {
        case b2_dynamicBody:
            return PhysicsDebugLayer::kDynamicColor;
        case b2_kinematicBody:
            return PhysicsDebugLayer::kKinematicColor;
        default:
            return PhysicsDebugLayer::kStaticColor;
    }
}

// Appends the quad of the segment a–b, `width` points wide, in window points.
void addSegment(engine::Vec2 a, engine::Vec2 b, float width, engine::Color4B color,
                std::vector<engine::Vertex>& vertices, std::vector<std::uint16_t>& indices) {
    const engine::Vec2 along = b - a;
    const float length = along.length();
    // Two equal points have no direction, and the division by the length below would fail.
    if (length <= 0.0f) {
        return;
    }
    // A perpendicular of half the width: for a segment along (10, 0) and width 1 it is (0, 10) *
    // 0.05 = (0, 0.5), so the quad reaches half a point to each side.
    const engine::Vec2 side = engine::Vec2{-along.y, along.x} * (width * 0.5f / length);
    // Indices count from the start of the current batch, so both lists must be cleared together.
    const auto first = static_cast<std::uint16_t>(vertices.size());
    for (const engine::Vec2& corner : {a - side, b - side, b + side, a + side}) {
        vertices.push_back(engine::Vertex{corner, engine::Vec2{}, color});
    }
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        indices.push_back(static_cast<std::uint16_t>(first + i));
    }
}

// The outline of one fixture as points of the body's world, in board points.
std::vector<engine::Vec2> outlineOf(const b2Fixture& fixture, const b2Transform& transform) {
    std::vector<b2Vec2> local;
    // Shapes other than polygons and circles leave the list empty, and their fixtures are not
    // drawn.
    const b2Shape* shape = fixture.GetShape();
    if (shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        local.assign(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
    } else if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        for (int i = 0; i < kCircleSegments; ++i) {
            const float angle = 2.0f * b2_pi * static_cast<float>(i) / kCircleSegments;
            local.push_back(circle->m_p + circle->m_radius * b2Vec2(std::cos(angle), std::sin(angle)));
        }
    }
    std::vector<engine::Vec2> points;
    for (const b2Vec2& v : local) {
        // Fixture corners are relative to the body; the transform rotates and then moves them into
        // world metres before the change to points.
        const b2Vec2 w = b2Mul(transform, v);
        points.push_back(engine::Vec2{w.x * kPointsPerMeter, w.y * kPointsPerMeter});
    }
    return points;
}

}  // namespace

PhysicsDebugLayer* PhysicsDebugLayer::create() {
    return engine::createAutoreleased(new PhysicsDebugLayer(), &PhysicsDebugLayer::init);
}

void PhysicsDebugLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& world) {
    // The cast gives null both without a parent and under a parent of another kind, so one test
    // below covers all cases.
    const auto* board = dynamic_cast<const GameLayer*>(getParent());
    b2World* physics = board ? board->getWorld() : nullptr;
    if (!physics) {
        return;
    }
    // The layer sits at the board's origin, so its own transform maps board points to the window.
    const engine::AffineTransform& boardToWorld = world;
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    for (b2Body* body = physics->GetBodyList(); body; body = body->GetNext()) {
        vertices.clear();
        indices.clear();
        const engine::Color4B color = colorOf(*body);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const std::vector<engine::Vec2> points = outlineOf(*fixture, body->GetTransform());
            for (std::size_t i = 0; i < points.size(); ++i) {
                // The remainder closes the ring: with 4 points, side 3 joins point 3 to point 0.
                // Points are mapped to the window before the width is applied, so a scaled board
                // keeps its line width.
                addSegment(boardToWorld.apply(points[i]), boardToWorld.apply(points[(i + 1) % points.size()]),
                           kLineWidth, color, vertices, indices);
            }
        }
        // A body without drawable fixtures, such as the board's ground body, adds nothing.
        if (!indices.empty()) {
            renderer.drawTriangles(nullptr, vertices.data(), vertices.size(), indices.data(), indices.size());
        }
    }
}
