/*
 * Keeps the switch for the physics debug outlines and brings the running board into line with it:
 * `toggle` flips the switch and calls `sync`, which adds or removes one named layer.
 */
#include "PhysicsDebugDrawing.h"

#include "Game/Box2D/PhysicsDebugLayer.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

// Name of the physics debug layer the host adds to the board, and its z-order there (above everything).
constexpr const char* kPhysicsDebugName = "PhysicsDebugLayer";
constexpr int kPhysicsDebugZ = 2000;

}  // namespace

void PhysicsDebugDrawing::toggle() {
    m_isOn = !m_isOn;
    sync();
}

// Looking the layer up by name keeps repeated calls from adding a second one. A new board starts
// without it and needs another call; with no board, only the switch remembers the choice.
void PhysicsDebugDrawing::sync() const {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    auto* game = running ? dynamic_cast<GameScene*>(running->getChildByTag(GameScene::kTagInScene)) : nullptr;
    GameLayer* board = game ? game->getGameLayer() : nullptr;
    if (!board) {
        return;
    }
    engine::Node* layer = board->getChildByName(kPhysicsDebugName);
    if (m_isOn && !layer) {
        if (PhysicsDebugLayer* debug = PhysicsDebugLayer::create()) {
            debug->setName(kPhysicsDebugName);
            board->addChild(debug, kPhysicsDebugZ);
        }
    } else if (!m_isOn && layer) {
        layer->removeFromParent();
    }
}

}  // namespace desktop
