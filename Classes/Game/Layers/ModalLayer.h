#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

/// Base of the overlays that block the screen below them: while on screen it claims and swallows every
/// touch that begins anywhere, so nothing beneath reacts. Subclasses decide what a tap does by overriding
/// `onTouchBegan` and close themselves with `menuCloseCallBack`.
class ModalLayer : public engine::Layer {
public:
    /// A new autoreleased modal layer, or null when initialisation fails.
    static ModalLayer* create();

    /// Sets the window metrics and registers the swallowing single-touch listener.
    bool init() override;
    /// Claims every touch (returns true), so it goes no further.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Unregisters the touch listener, then leaves the screen.
    void onExit() override;
    /// Removes the layer from its parent with clean-up (its actions and scheduled callbacks stop).
    virtual void menuCloseCallBack();

protected:
    ModalLayer() = default;
    ~ModalLayer() override = default;

    /// The window size at initialisation, in points.
    engine::Size winSize;
    /// The window centre, in points.
    engine::Vec2 center;
};
