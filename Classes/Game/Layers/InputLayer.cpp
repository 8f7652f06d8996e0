#include "Game/Layers/InputLayer.h"

#include "Game/Layers/InputLayerDelegate.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/Touch.h"

InputLayer* InputLayer::create() {
    auto* layer = new InputLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool InputLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    m_listener = engine::RefPtr<engine::EventListenerTouchAllAtOnce>(engine::EventListenerTouchAllAtOnce::create());
    m_listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesBegan(touches, event);
    };
    m_listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesMoved(touches, event);
    };
    m_listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        onTouchesEnded(touches, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(),
                                                                                               this);
    return true;
}

void InputLayer::onExit() {
    if (m_listener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
        m_listener.reset();
    }
    Layer::onExit();
}

void InputLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (const engine::Touch* touch : touches) {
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

void InputLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (const engine::Touch* touch : touches) {
        if (touch->getId() == m_touchId) {
            touchEnded(*touch);
            return;
        }
    }
}

bool InputLayer::touchBegan(const engine::Touch& touch) {
    if (touch.getId() != m_touchId) {
        return false;
    }
    if (m_delegate) {
        m_delegate->touchBegan(touch.getLocation());
    }
    return true;
}

bool InputLayer::touchMoved(const engine::Touch& touch) {
    if (touch.getId() != m_touchId) {
        return false;
    }
    if (m_delegate) {
        m_delegate->touchMoved(touch.getLocation());
    }
    return true;
}

bool InputLayer::touchEnded(const engine::Touch& touch) {
    if (touch.getId() != m_touchId) {
        return false;
    }
    if (m_delegate) {
        m_delegate->touchEnded(touch.getLocation());
    }
    return true;
}
