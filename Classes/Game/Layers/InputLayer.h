#pragma once

#include <vector>

#include "engine/scene/Layer.h"

class InputLayerDelegate;

namespace engine {
class Event;
class Touch;
}  // namespace engine

/// A transparent full-window layer that takes every touch of the screen in batches and hands one
/// finger, the one that went down last, to its delegate (the board) in window points. A cancelled touch
/// counts as lifted.
class InputLayer : public engine::Layer {
public:
    /// A new autoreleased input layer without a delegate, or null.
    static InputLayer* create();

    bool init() override;
    void onExit() override;

    /// The board to feed (not owned; null makes every touch a no-op).
    void setDelegate(InputLayerDelegate* delegate) { m_delegate = delegate; }
    InputLayerDelegate* getDelegate() const { return m_delegate; }
    /// The identifier of the followed finger, −1 before the first one.
    int getTouchId() const { return m_touchId; }

    /// Batch handlers: every finger that goes down is forwarded and the last becomes the followed one;
    /// moves and ends are forwarded for the followed finger only; a cancel is forwarded as its lift.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    /// Per-touch steps: forward `touch` when it is the followed finger; false otherwise.
    bool touchBegan(const engine::Touch& touch);
    bool touchMoved(const engine::Touch& touch);
    bool touchEnded(const engine::Touch& touch);

protected:
    InputLayer() = default;

private:
    /// Calls `step` of the delegate with the touch's location when `touch` is the followed finger.
    bool forward(const engine::Touch& touch, void (InputLayerDelegate::*step)(const engine::Vec2&));

    engine::Size m_winSize;
    engine::Vec2 m_center;
    InputLayerDelegate* m_delegate = nullptr;
    int m_touchId = -1;
};
