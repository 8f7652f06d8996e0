#pragma once

#include "engine/scene/Layer.h"

namespace engine {

/// A layer that fills its content rectangle with one colour; the alpha is the node's opacity.
class LayerColor : public Layer {
public:
    /// A new autoreleased layer of `color` covering the whole window.
    static LayerColor* create(Color4B color);
    /// A new autoreleased layer of `color` and size `width` x `height` points.
    static LayerColor* create(Color4B color, float width, float height);

    /// Sets colour, opacity and size.
    bool initWithColor(Color4B color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace engine
