#include "engine/render/QuadBatch.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/io/SpriteFrame.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Keeps every vertex and index it is handed.
class CapturingRenderer : public Renderer {
public:
    void beginFrame(const FrameSetup&) override {}
    void endFrame() override {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override {
        textures.push_back(texture);
        this->vertices.insert(this->vertices.end(), vertices, vertices + vertexCount);
        this->indices.insert(this->indices.end(), indices, indices + indexCount);
    }
    std::vector<const Texture*> textures;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(QuadBatchTest, UprightRegionMapsCornersToItsTexels) {
    const TexturedQuad quad = makeTextureQuad(Rect(1, 2, 3, 4), Rect(10, 20, 30, 40), Size(100, 200), false);
    expectNear(quad.corners[0], Vec2(1, 2));
    expectNear(quad.corners[3], Vec2(4, 6));
    expectNear(quad.uvs[0], Vec2(0.1f, 0.3f));  // bottom-left: left edge, bottom of the region
    expectNear(quad.uvs[1], Vec2(0.4f, 0.3f));
    expectNear(quad.uvs[2], Vec2(0.1f, 0.1f));  // top-left: top of the region
    expectNear(quad.uvs[3], Vec2(0.4f, 0.1f));
}

TEST(QuadBatchTest, RotatedRegionIsTurnedBackUpright) {
    // A 30 × 40 picture stored turned clockwise covers 40 × 30 texels at (10, 20).
    const TexturedQuad quad = makeTextureQuad(Rect(0, 0, 30, 40), Rect(10, 20, 30, 40), Size(100, 100), true);
    expectNear(quad.uvs[2], Vec2(0.5f, 0.2f));  // picture's top-left is the stored top-right
    expectNear(quad.uvs[3], Vec2(0.5f, 0.5f));  // top-right is the stored bottom-right
    expectNear(quad.uvs[1], Vec2(0.1f, 0.5f));  // bottom-right is the stored bottom-left
    expectNear(quad.uvs[0], Vec2(0.1f, 0.2f));  // bottom-left is the stored top-left
}

TEST(QuadBatchTest, TrimmedFrameSitsAtItsOffsetInPoints) {
    RefPtr<Texture> texture =
        Texture::createWithPixels("t.png", 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    // A 20 × 10 trimmed part of a 40 × 40 picture, its centre 4 px right and 6 px up of the picture's.
    RefPtr<SpriteFrame> frame =
        SpriteFrame::create(texture, Rect(0, 0, 20, 10), false, Vec2(4, 6), Size(40, 40));
    const TexturedQuad quad = makeFrameQuad(*frame, 2.0f, false, false);
    expectNear(quad.corners[0], Vec2((10 + 4) / 2.0f, (15 + 6) / 2.0f));
    expectNear(quad.corners[3], Vec2((30 + 4) / 2.0f, (25 + 6) / 2.0f));

    const TexturedQuad flipped = makeFrameQuad(*frame, 2.0f, true, false);
    // Mirrored about the picture's centre: the part now starts 40 - 14 - 20 = 6 px from the left.
    expectNear(flipped.corners[0], Vec2(6 / 2.0f, (15 + 6) / 2.0f));
    expectNear(flipped.uvs[0], quad.uvs[1]);
    expectNear(flipped.uvs[3], quad.uvs[2]);
}

TEST(QuadBatchTest, DrawsTwoTrianglesPerQuadThroughTheWorldTransform) {
    QuadBatch batch;
    batch.add(makeTextureQuad(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Size(1, 1), false));
    batch.add(makeTextureQuad(Rect(2, 0, 1, 1), Rect(0, 0, 1, 1), Size(1, 1), false));
    CapturingRenderer renderer;
    const AffineTransform world{0.0f, 1.0f, -1.0f, 0.0f, 10.0f, 0.0f};  // quarter turn, then 10 right
    batch.draw(renderer, world, nullptr, Color4B(1, 2, 3, 4));
    ASSERT_EQ(renderer.vertices.size(), 8u);
    EXPECT_EQ(renderer.indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    expectNear(renderer.vertices[5].position, Vec2(10, 3));
    EXPECT_EQ(renderer.vertices[7].color, Color4B(1, 2, 3, 4));
    EXPECT_EQ(renderer.textures.size(), 1u);
}

}  // namespace
}  // namespace engine
