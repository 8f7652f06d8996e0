#include "engine/render/FrameGate.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Texture.h"
#include "engine/render/null/NullRenderer.h"

namespace engine {
namespace {

// A frame of two draws: a textured quad and an untextured triangle.
struct FrameContent {
    FrameSetup setup;
    const Texture* texture = nullptr;
    std::vector<Vertex> quad{{{0, 0}, {0, 1}, {10, 20, 30, 255}},
                             {{8, 0}, {1, 1}, {10, 20, 30, 255}},
                             {{8, 8}, {1, 0}, {10, 20, 30, 255}},
                             {{0, 8}, {0, 0}, {10, 20, 30, 255}}};
    std::vector<std::uint16_t> quadIndices{0, 1, 2, 0, 2, 3};
    std::vector<Vertex> triangle{
        {{1, 1}, {}, {200, 0, 0, 128}}, {{5, 1}, {}, {200, 0, 0, 128}}, {{3, 4}, {}, {200, 0, 0, 128}}};
    bool hasTriangle = true;

    void drawInto(Renderer& renderer) const {
        renderer.drawTriangles(texture, quad.data(), quad.size(), quadIndices.data(), quadIndices.size());
        if (hasTriangle) {
            static constexpr std::uint16_t kIndices[3] = {0, 1, 2};
            renderer.drawTriangles(nullptr, triangle.data(), triangle.size(), kIndices, 3);
        }
    }
};

bool presentFrame(FrameGate& gate, Renderer& target, const FrameContent& content) {
    content.drawInto(gate.record(content.setup));
    return gate.present(target);
}

class FrameGateTest : public ::testing::Test {
protected:
    RefPtr<Texture> texture = Texture::createWithPixels("a", 1, 1, {1, 2, 3, 4});
    RefPtr<Texture> otherTexture = Texture::createWithPixels("b", 1, 1, {1, 2, 3, 4});
    FrameContent content;
    FrameGate gate;
    NullRenderer target;

    void SetUp() override {
        content.texture = texture.get();
        content.setup.framePixels = Size(640, 960);
    }
};

TEST_F(FrameGateTest, FirstFrameIsDrawnThenTheSameFrameIsNot) {
    EXPECT_TRUE(gate.mustDraw());
    EXPECT_TRUE(presentFrame(gate, target, content));
    EXPECT_FALSE(gate.mustDraw());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(presentFrame(gate, target, content));
    }
    EXPECT_EQ(target.getFrameCount(), 1u);
    EXPECT_EQ(target.getTotalDrawCalls(), 2u);
    // Each frame left out is still a frame to the target, for its work that draws nothing.
    EXPECT_EQ(target.getStillFrameCount(), 3u);
}

// Every part of a frame that a renderer reads, changed alone, makes the frame drawn again.
TEST_F(FrameGateTest, AnyChangeToWhatTheRendererReadsIsDrawn) {
    const std::vector<std::pair<std::string, std::function<void(FrameContent&)>>> changes = {
        {"frame size", [](FrameContent& c) { c.setup.framePixels.height = 961; }},
        {"points to pixels", [](FrameContent& c) { c.setup.pointsToPixels.tx = 0.5f; }},
        {"points to pixels scale", [](FrameContent& c) { c.setup.pointsToPixels.d = -1.0f; }},
        {"clear colour", [](FrameContent& c) { c.setup.clearColor.g = 1; }},
        {"texture", [this](FrameContent& c) { c.texture = otherTexture.get(); }},
        {"untextured", [](FrameContent& c) { c.texture = nullptr; }},
        {"position x", [](FrameContent& c) { c.quad[2].position.x = 8.001f; }},
        {"position y", [](FrameContent& c) { c.triangle[2].position.y = 4.25f; }},
        {"texture coordinate", [](FrameContent& c) { c.quad[1].uv.y = 0.999f; }},
        {"colour", [](FrameContent& c) { c.triangle[0].color.b = 1; }},
        {"alpha", [](FrameContent& c) { c.quad[3].color.a = 254; }},
        {"index", [](FrameContent& c) { c.quadIndices[5] = 1; }},
        {"more vertices", [](FrameContent& c) { c.quad.push_back(c.quad[0]); }},
        {"fewer indices", [](FrameContent& c) { c.quadIndices.resize(3); }},
        {"a draw fewer", [](FrameContent& c) { c.hasTriangle = false; }},
    };
    for (const auto& [name, change] : changes) {
        FrameGate fresh;
        ASSERT_TRUE(presentFrame(fresh, target, content));
        ASSERT_FALSE(presentFrame(fresh, target, content));
        FrameContent changed = content;
        change(changed);
        EXPECT_TRUE(presentFrame(fresh, target, changed)) << name;
        EXPECT_FALSE(presentFrame(fresh, target, changed)) << name << ", again";
        EXPECT_TRUE(presentFrame(fresh, target, content)) << name << ", undone";
    }
}

// The same vertices split into other draws give other batches: not the same frame.
TEST_F(FrameGateTest, TheSameVerticesInOtherDrawsAreAnotherFrame) {
    content.hasTriangle = false;
    ASSERT_TRUE(presentFrame(gate, target, content));
    Renderer& recording = gate.record(content.setup);
    recording.drawTriangles(texture.get(), content.quad.data(), 4, content.quadIndices.data(), 3);
    recording.drawTriangles(texture.get(), content.quad.data() + 4, 0, content.quadIndices.data() + 3, 3);
    EXPECT_TRUE(gate.present(target));
}

TEST_F(FrameGateTest, InvalidateDrawsTheNextFrameOnce) {
    ASSERT_TRUE(presentFrame(gate, target, content));
    gate.invalidate();
    EXPECT_TRUE(gate.mustDraw());
    EXPECT_TRUE(presentFrame(gate, target, content));
    EXPECT_FALSE(presentFrame(gate, target, content));
}

TEST_F(FrameGateTest, ReplayHandsTheTargetExactlyTheRecordedDraws) {
    NullRenderer direct;
    direct.beginFrame(content.setup);
    content.drawInto(direct);
    direct.endFrame();
    ASSERT_TRUE(presentFrame(gate, target, content));
    EXPECT_FALSE(target.isInFrame());
    ASSERT_EQ(target.getDrawCalls().size(), direct.getDrawCalls().size());
    for (std::size_t i = 0; i < direct.getDrawCalls().size(); ++i) {
        const NullRenderer::DrawCall& expected = direct.getDrawCalls()[i];
        const NullRenderer::DrawCall& replayed = target.getDrawCalls()[i];
        EXPECT_EQ(replayed.texture, expected.texture);
        EXPECT_EQ(replayed.vertexCount, expected.vertexCount);
        EXPECT_EQ(replayed.indexCount, expected.indexCount);
        EXPECT_EQ(replayed.bounds, expected.bounds);
        EXPECT_EQ(replayed.color, expected.color);
    }
    EXPECT_EQ(target.getLastFrameSetup().framePixels, content.setup.framePixels);
}

// A texture of the presented frame stays alive, so another one can never take its address and pass
// for it; it is let go once a frame without it is presented.
TEST_F(FrameGateTest, HoldsThePresentedFramesTexturesUntilTheyLeaveIt) {
    Texture* raw = otherTexture.get();
    content.texture = raw;
    ASSERT_TRUE(presentFrame(gate, target, content));
    EXPECT_EQ(raw->getReferenceCount(), 2u);
    ASSERT_FALSE(presentFrame(gate, target, content));
    EXPECT_EQ(raw->getReferenceCount(), 2u);
    content.texture = texture.get();
    ASSERT_TRUE(presentFrame(gate, target, content));
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    EXPECT_EQ(texture->getReferenceCount(), 2u);
}

}  // namespace
}  // namespace engine
