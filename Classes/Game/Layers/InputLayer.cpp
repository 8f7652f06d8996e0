/*
 * Feeds one finger's movements to the delegate as window points. init registers a batch listener
 * whose callbacks lead to the batch handlers; these pick out the followed finger by m_touchId, and
 * each step then goes through forward, which checks the identifier again and copes with a missing
 * delegate. onExit takes the listener away again.
 */
#include "Game/Layers/InputLayer.h"

#include "Game/Layers/InputLayerDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/Touch.h"

InputLayer* InputLayer::create() {
    return engine::createAutoreleased(new InputLayer(), &InputLayer::init);
}

bool InputLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    engine::EventListenerTouchAllAtOnce* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesBegan(touches, event);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesMoved(touches, event);
    };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesEnded(touches, event);
    };
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesCancelled(touches, event);
    };
    setTouchListener(listener);
    // The listener's callbacks hold a bare pointer to this layer, so the registration must not
    // outlast it; onExit ends it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    return true;
}

void InputLayer::onExit() {
    if (engine::EventListener* listener = getTouchListener()) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        // Cleared so that a second onExit finds no listener to remove.
        setTouchListener(nullptr);
    }
    Layer::onExit();
}

void InputLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (const engine::Touch* touch : touches) {
        // Must come before touchBegan, since forward drops a touch whose identifier is not the
        // followed one. If fingers 3 and 4 go down in one batch, both are reported to the
        // delegate, but afterwards just the moves of 4 are.
        m_touchId = touch->getId();
        touchBegan(*touch);
    }
}

void InputLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (const engine::Touch* touch : touches) {
        if (touch->getId() == m_touchId) {
            touchMoved(*touch);
            return;
        }
    }
}

// The lift leaves m_touchId as it is, so getTouchId keeps naming the lifted finger until another
// one goes down.
void InputLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (const engine::Touch* touch : touches) {
        if (touch->getId() == m_touchId) {
            touchEnded(*touch);
            return;
        }
    }
}

// The system took the touch away (a call, the notification shade, palm rejection): for the board that
// finger has lifted, or its car would stay wherever the drag left it.
void InputLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    onTouchesEnded(touches, event);
}

bool InputLayer::touchBegan(const engine::Touch& touch) {
    return forward(touch, &InputLayerDelegate::touchBegan);
}

bool InputLayer::touchMoved(const engine::Touch& touch) {
    return forward(touch, &InputLayerDelegate::touchMoved);
}

bool InputLayer::touchEnded(const engine::Touch& touch) {
    return forward(touch, &InputLayerDelegate::touchEnded);
}

// The result says whether the touch was the followed finger, not whether anyone received it:
// without a delegate it is still true. Calling through `step` is a virtual call, so the delegate's
// own override runs.
bool InputLayer::forward(const engine::Touch& touch, void (InputLayerDelegate::*step)(const engine::Vec2&)) {
    if (touch.getId() != m_touchId) {
        return false;
    }
    if (m_delegate) {
        (m_delegate->*step)(touch.getLocation());
    }
    return true;
}
