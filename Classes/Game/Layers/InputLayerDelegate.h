#pragma once

#include "engine/base/Geometry.h"

/// Where the input layer sends the followed finger, in window points (origin bottom-left, y up).
/// Implemented by the board; the input layer holds a non-owning pointer.
class InputLayerDelegate {
public:
    /// The finger went down at `point`.
    virtual void touchBegan(const engine::Vec2& point) = 0;
    /// The finger moved to `point`.
    virtual void touchMoved(const engine::Vec2& point) = 0;
    /// The finger lifted at `point`.
    virtual void touchEnded(const engine::Vec2& point) = 0;

protected:
    ~InputLayerDelegate() = default;
};
