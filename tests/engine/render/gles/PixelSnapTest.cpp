#include "render/gles/PixelSnap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine::gles {
namespace {

GpuVertex at(float x, float y, float u, float v, std::uint8_t alpha = 255) {
    return GpuVertex{x, y, u, v, 255, 255, 255, alpha, 0, 0, {}};
}

// The quad layout sprites use: corners bottom-left, bottom-right, top-left, top-right.
constexpr std::array<std::uint16_t, 6> kQuad = {0, 1, 2, 2, 1, 3};

TEST(PixelSnapTest, PutsARectangleOnWholePixelsAndTexels) {
    // 10.6 px wide from 3.7, over texels 2.5 to 12.9 of a 16-texel texture.
    std::vector<GpuVertex> vertices = {at(3.7f, 20.4f, 2.5f / 16, 1), at(14.3f, 20.4f, 12.9f / 16, 1),
                                       at(3.7f, 5.2f, 2.5f / 16, 0), at(14.3f, 5.2f, 12.9f / 16, 0)};
    snapRectangles(vertices.data(), kQuad.data(), kQuad.size(), 16, 16);
    // Start and length truncated: x from 3 for 10 pixels, y from 5 for 15; texels from 2 for 10.
    EXPECT_FLOAT_EQ(vertices[0].x, 3.0f);
    // The width 14.3 - 3.7 = 10.6 is cut to 10 and added to the cut start 3. Truncating the right
    // edge by itself would give 14 and a rectangle one pixel wider.
    EXPECT_FLOAT_EQ(vertices[1].x, 13.0f);
    EXPECT_FLOAT_EQ(vertices[2].y, 5.0f);
    EXPECT_FLOAT_EQ(vertices[0].y, 20.0f);
    EXPECT_FLOAT_EQ(vertices[0].u, 2.0f / 16);
    // The texel length is 12.9 - 2.5 = 10.4, cut to 10, so the right edge is 2 + 10 = 12.
    EXPECT_FLOAT_EQ(vertices[3].u, 12.0f / 16);
    for (const GpuVertex& vertex : vertices) {
        EXPECT_EQ(vertex.nearest, 0) << "a blitted rectangle is filtered";
    }
}

TEST(PixelSnapTest, LeavesOtherTrianglesWhereTheyAreSampledAtTheNearestTexel) {
    struct Case {
        const char* what;
        std::vector<GpuVertex> vertices;
    };
    const std::vector<Case> cases = {
        {"turned by a quarter: u runs down the quad",
         {at(3.7f, 20.4f, 0, 0), at(14.3f, 20.4f, 0, 1), at(3.7f, 5.2f, 1, 0), at(14.3f, 5.2f, 1, 1)}},
        {"not axis-aligned",
         {at(3.7f, 20.4f, 0, 1), at(14.3f, 21.4f, 1, 1), at(2.7f, 5.2f, 0, 0), at(13.3f, 6.2f, 1, 0)}},
        {"corners of two colours",
         {at(3.7f, 20.4f, 0, 1), at(14.3f, 20.4f, 1, 1, 100), at(3.7f, 5.2f, 0, 0), at(14.3f, 5.2f, 1, 0)}},
    };
    for (const Case& c : cases) {
        // The call writes into its input, so it gets a copy and the case keeps the untouched
        // positions to compare with.
        std::vector<GpuVertex> vertices = c.vertices;
        snapRectangles(vertices.data(), kQuad.data(), kQuad.size(), 16, 16);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_EQ(vertices[i].x, c.vertices[i].x) << c.what;
            EXPECT_EQ(vertices[i].y, c.vertices[i].y) << c.what;
            EXPECT_EQ(vertices[i].nearest, 255) << c.what;
        }
    }
}

using Bases = std::array<int, 4>;

Bases basesOf(const GpuVertex& vertex) {
    return {vertex.base[0], vertex.base[1], vertex.base[2], vertex.base[3]};
}

// Each quad of its own is measured from its own corners' whole texels; half floats hold every whole
// number to 2048, then only even ones to 4096, multiples of four to 8192.
TEST(PixelSnapTest, MeasuresEachQuadFromItsOwnCornersInTexelsHalfFloatsHold) {
    struct Case {
        float lowU, lowV, highU, highV;  // texels of an 8192 × 8192 texture
        Bases bases;
    };
    const Case cases[] = {
        {10.7f, 3.2f, 42.9f, 20.0f, {10, 3, 42, 20}},
        {2047.5f, 0.0f, 2049.5f, 1.0f, {2047, 0, 2048, 1}},
        {4095.0f, 4093.0f, 4096.0f, 4096.0f, {4094, 4092, 4096, 4096}},
        {0.0f, 0.0f, 4096.0f, 4096.0f, {0, 0, 4096, 4096}},
        {5001.0f, 8190.0f, 5003.0f, 8191.0f, {5000, 8188, 5000, 8188}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowU);
        const float size = 8192.0f;
        // Two quads, one far from the other: each keeps its own bases.
        std::vector<GpuVertex> vertices = {
            at(0, 0, c.lowU / size, c.highV / size), at(8, 0, c.highU / size, c.highV / size),
            at(0, 8, c.lowU / size, c.lowV / size),  at(8, 8, c.highU / size, c.lowV / size),
            at(20, 0, 100.0f / size, 101.0f / size), at(28, 0, 101.0f / size, 101.0f / size),
            at(20, 8, 100.0f / size, 100.0f / size), at(28, 8, 101.0f / size, 100.0f / size)};
        const std::vector<std::uint16_t> indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
        std::vector<std::uint32_t> uses;
        setTexelBases(vertices.data(), vertices.size(), indices.data(), indices.size(), 8192, 8192, uses);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(basesOf(vertices[static_cast<std::size_t>(k)]), c.bases) << "corner " << k;
            EXPECT_EQ(basesOf(vertices[static_cast<std::size_t>(k) + 4]), (Bases{100, 100, 101, 101}));
        }
    }
}

// Triangles that share corners with others must agree on their bases over every corner: all of them take
// the bases of the whole draw. Untextured draws have no texels to measure.
TEST(PixelSnapTest, GivesSharedCornersTheBasesOfTheWholeDraw) {
    // Two quads sharing their middle edge (a strip), and a lone triangle.
    std::vector<GpuVertex> vertices = {
        at(0, 0, 0.0f, 0.5f),    at(8, 0, 0.25f, 0.5f),  at(16, 0, 0.5f, 0.5f),
        at(0, 8, 0.0f, 0.0f),    at(8, 8, 0.25f, 0.0f),  at(16, 8, 0.5f, 0.0f),
        at(30, 0, 0.75f, 0.75f), at(38, 0, 1.0f, 0.75f), at(30, 8, 0.75f, 1.0f)};
    const std::vector<std::uint16_t> indices = {0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5, 6, 7, 8};
    std::vector<std::uint32_t> uses = {7, 7};  // scratch left over from an earlier draw
    setTexelBases(vertices.data(), vertices.size(), indices.data(), indices.size(), 64, 32, uses);
    for (const GpuVertex& vertex : vertices) {
        EXPECT_EQ(basesOf(vertex), (Bases{0, 0, 64, 32}));
    }
    setTexelBases(vertices.data(), vertices.size(), indices.data(), indices.size(), 0, 0, uses);
    for (const GpuVertex& vertex : vertices) {
        EXPECT_EQ(basesOf(vertex), (Bases{0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace engine::gles
