/*
 * Blocks what lies beneath by claiming touches with a swallowing listener. init registers it, and
 * closing through menuCloseCallBack takes the layer off its parent, which leads to onExit and the
 * listener's removal.
 */
#include "Game/Layers/ModalLayer.h"

#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"

ModalLayer* ModalLayer::create() {
    return engine::createAutoreleased(new ModalLayer(), &ModalLayer::init);
}

bool ModalLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    winSize = engine::Director::getInstance()->getWinSize();
    center = engine::Vec2{winSize.width * 0.5f, winSize.height * 0.5f};

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Through the virtual hook, so that a subclass's override decides.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    // Swallowing applies to claimed touches, so an override of onTouchBegan that returns false
    // lets that touch through.
    listener->setSwallowTouches(true);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setTouchListener(listener);
    return true;
}

bool ModalLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void ModalLayer::onExit() {
    if (auto* listener = getTouchListener()) {
        getEventDispatcher()->removeEventListener(listener);
    }
    Layer::onExit();
}

void ModalLayer::menuCloseCallBack() {
    // The parent may hold the last reference to the layer, so callers should use no member after
    // this.
    removeFromParentAndCleanup(true);
}
