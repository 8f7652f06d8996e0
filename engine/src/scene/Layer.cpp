/*
 * A window-sized node with touch handlers that do nothing until a subclass overrides them, plus a
 * slot that holds a reference to its touch listener.
 */
#include "engine/scene/Layer.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventListener.h"
#include "engine/scene/NodeServices.h"

namespace engine {

Layer::Layer() = default;

Layer::~Layer() = default;

Layer* Layer::create() {
    return createAutoreleased(new Layer(), &Layer::init);
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    // The window size is read once here, so a later change of the window does not resize the
    // layer.
    setContentSize(NodeServices::runner().getWinSize());
    return true;
}

// A subclass must override this to return true for a touch it wants to take.
bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}

void Layer::onTouchMoved(Touch*, Event*) {}

void Layer::onTouchEnded(Touch*, Event*) {}

void Layer::onTouchCancelled(Touch*, Event*) {}

void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}

void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

void Layer::setTouchListener(EventListener* listener) {
    m_touchListener = RefPtr<EventListener>(listener);
}

}  // namespace engine
