/*
 * Checks what PhysicsDebugLayer draws by counting the draw calls that the NullRenderer records in
 * headless frames. Outlines are told from sprites by their missing texture, and static from
 * dynamic bodies by their colour. One test adds the layer to a board, the other to the scene
 * outside the board, where no static outline may appear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <box2d/box2d.h>

#include "BoardTestSupport.h"
#include "Game/Box2D/PhysicsDebugLayer.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/render/null/NullRenderer.h"

namespace {

int callsOfColor(const engine::NullRenderer& renderer, engine::Color4B color) {
    int count = 0;
    for (const auto& call : renderer.getDrawCalls()) {
        count += call.texture == nullptr && call.color == color ? 1 : 0;
    }
    return count;
}

TEST(PhysicsDebugLayerTest, DrawsOneOutlinePerBodyOverTheBoard) {
    boardtest::BoardEnvironment env;
    ASSERT_NE(env.openStage(1), nullptr);
    GameLayer* board = env.board();
    board->addChild(PhysicsDebugLayer::create(), 2000);
    env.harness().step();
    const engine::NullRenderer& renderer = env.harness().getRenderer();
    // Player, three enemies and 24 blocks; the ground body has no fixtures.
    EXPECT_EQ(callsOfColor(renderer, PhysicsDebugLayer::kStaticColor), 28);
    // Pieces stay static until a finger takes one, so a board at rest has no dynamic outline.
    EXPECT_EQ(callsOfColor(renderer, PhysicsDebugLayer::kDynamicColor), 0);
    const engine::Rect player = board->getPlayer()->getSprite()->getBoundingBox();
    bool found = false;
    for (const auto& call : renderer.getDrawCalls()) {
        const engine::Rect& b = call.bounds;
        if (call.texture == nullptr && std::fabs(b.getMidX() - player.getMidX()) < 0.01f &&
            std::fabs(b.getMidY() - player.getMidY()) < 0.01f) {
            found = true;
            // The line is centred on the shape's edge: half its width lies outside on each side,
            // which adds one whole width to the bounds.
            EXPECT_NEAR(b.size.width, player.size.width + PhysicsDebugLayer::kLineWidth, 0.01f);
            EXPECT_NEAR(b.size.height, player.size.height + PhysicsDebugLayer::kLineWidth, 0.01f);
            // Each edge is a quad of two triangles, six indices, so eight edges give 48.
            EXPECT_EQ(call.indexCount, 8u * 6u) << "eight edges of the octagon";
        }
    }
    EXPECT_TRUE(found) << "an outline around the player car";

    env.harness().touchBegan(0, boardtest::centreOf(*board->getPlayer()));
    env.harness().step();
    EXPECT_EQ(callsOfColor(renderer, PhysicsDebugLayer::kDynamicColor), 1) << "the dragged car";
}

TEST(PhysicsDebugLayerTest, DrawsNothingOutsideABoard) {
    boardtest::BoardEnvironment env;
    ASSERT_NE(env.openStage(1), nullptr);
    env.scene()->addChild(PhysicsDebugLayer::create(), 2000);
    env.harness().step();
    const engine::NullRenderer& renderer = env.harness().getRenderer();
    EXPECT_EQ(callsOfColor(renderer, PhysicsDebugLayer::kStaticColor), 0);
}

}  // namespace
