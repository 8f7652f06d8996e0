/*
 * Fades to another scene by raising a coloured overlay to full opacity, changing the scene drawn
 * beneath it and lowering the overlay again. The transition is itself the running scene meanwhile:
 * it holds both scenes, enters the incoming one in onEnter and visits whichever is showing. When
 * the actions end, finish asks the runner to replace it, and handOver, called from onExit, closes
 * the outgoing scene. Event dispatch stays disabled from onEnter until handOver.
 */
#include "engine/scene/TransitionFade.h"

#include <cassert>

#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NodeServices.h"

namespace engine {

TransitionFade::TransitionFade() = default;

TransitionFade::~TransitionFade() = default;

TransitionFade* TransitionFade::create(float durationSeconds, Scene* scene, Color3B color) {
    return createAutoreleased(new TransitionFade(), &TransitionFade::initWithDuration, durationSeconds, scene,
                              color);
}

bool TransitionFade::initWithDuration(float durationSeconds, Scene* scene, Color3B color) {
    assert(scene && "a transition needs a scene to go to");
    if (!scene || !Scene::init()) {
        return false;
    }
    m_inScene = RefPtr<Scene>(scene);
    m_durationSeconds = durationSeconds > 0.0f ? durationSeconds : 0.0f;
    m_overlay = RefPtr<LayerColor>(LayerColor::create(Color4B{color, 0}));
    addChild(m_overlay.get(), 1);
    return true;
}

void TransitionFade::onEnter() {
    // The director calls this while the scene being replaced is still its running scene.
    Scene* running = NodeServices::runner().getRunningScene();
    // Without this test the transition could hold a reference to itself and visit itself without
    // end.
    if (running != this) {
        m_outScene = RefPtr<Scene>(running);
    }
    Scene::onEnter();
    getEventDispatcher()->setEnabled(false);
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
    m_inScene->onEnter();
    // With no outgoing scene there is nothing to fade from, so the incoming one shows at once.
    m_isShowingIncoming = !m_outScene;
    const float half = m_durationSeconds * 0.5f;
    m_overlay->runAction(
        Sequence::create(FadeTo::create(half, 255), CallFunc::create(this, &TransitionFade::showIncoming),
                         FadeTo::create(half, 0), CallFunc::create(this, &TransitionFade::finish)));
}

void TransitionFade::showIncoming() {
    m_isShowingIncoming = true;
}

void TransitionFade::finish() {
    // If something else already runs, replacing it here would throw out a scene this transition
    // does not own.
    if (NodeServices::runner().getRunningScene() == this) {
        NodeServices::runner().replaceScene(m_inScene.get());
    }
}

void TransitionFade::handOver() {
    if (m_isHandedOver) {
        return;
    }
    // Set before the callbacks below, so that a nested or later call does not end the outgoing
    // scene twice.
    m_isHandedOver = true;
    m_isShowingIncoming = true;
    if (m_outScene) {
        m_outScene->onExit();
        m_outScene->cleanup();
        m_outScene.reset();
    }
    m_inScene->onEnterTransitionDidFinish();
    getEventDispatcher()->setEnabled(true);
}

void TransitionFade::onExit() {
    // Done here and not in finish, so that a transition replaced halfway still closes the outgoing
    // scene and enables events again.
    handOver();
    Scene::onExit();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    Scene* shown = m_isShowingIncoming ? m_inScene.get() : m_outScene.get();
    if (shown) {
        shown->visit(renderer, parentToWorld);
    }
    // Visits the overlay after the shown scene, which puts it on top.
    Scene::visit(renderer, parentToWorld);
}

}  // namespace engine
