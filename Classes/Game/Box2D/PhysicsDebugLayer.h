#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

/// Draws the outlines of the board's physics bodies over the board, for debugging. Add it as a child
/// of a `GameLayer` (above everything, e.g. z 2000); it draws the bodies of its parent's world and
/// nothing when its parent is not a board. No screen creates it; hosts show it on request.
class PhysicsDebugLayer : public engine::Layer {
public:
    /// Outline colours by body type.
    static constexpr engine::Color4B kStaticColor{0, 200, 80, 255};
    static constexpr engine::Color4B kDynamicColor{230, 60, 60, 255};
    static constexpr engine::Color4B kKinematicColor{60, 120, 230, 255};
    static constexpr engine::Color4B kDisabledColor{140, 140, 140, 255};
    /// Width of an outline, in points.
    static constexpr float kLineWidth = 1.0f;

    /// A new autoreleased layer, or null.
    static PhysicsDebugLayer* create();

    /// One batch of outline quads per body with fixtures, in the world's body order.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& world) override;

protected:
    PhysicsDebugLayer() = default;
};
