/*
 * A layer that fills its content rectangle with one colour. The colour passed at creation is split
 * into the node's colour and opacity, and draw() joins them again, so later changes to either show
 * on the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeServices.h"

namespace engine {

LayerColor* LayerColor::create(Color4B color) {
    const Size window = NodeServices::runner().getWinSize();
    return create(color, window.width, window.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createAutoreleased(new LayerColor(), &LayerColor::initWithColor, color, width, height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init(), which sets the window size and would overwrite this one.
    setContentSize(Size{width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size size = getContentSize();
    if (getOpacity() == 0 || size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    // Each corner is transformed on its own, so a turned or scaled layer keeps its true outline.
    renderer.drawSolidQuad({world.apply(Vec2{0.0f, 0.0f}), world.apply(Vec2{size.width, 0.0f}),
                            world.apply(Vec2{size.width, size.height}), world.apply(Vec2{0.0f, size.height})},
                           Color4B{getColor(), getOpacity()});
}

}  // namespace engine
