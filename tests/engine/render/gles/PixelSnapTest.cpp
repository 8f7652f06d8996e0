/*
 * Checks snapRectangles, which edits a vertex array in place, given the indices of a quad and the
 * texture's size. An upright, single-coloured rectangle whose u runs along x moves to whole pixels
 * and texels and ends with nearest 0; a quad that breaks one of those conditions keeps its
 * positions and ends with nearest 255. Both tests build four corners by hand and read the same
 * vertices back.
 */
#include "render/gles/PixelSnap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine::gles {
namespace {

GpuVertex at(float x, float y, float u, float v, std::uint8_t alpha = 255) {
    return GpuVertex{x, y, u, v, 255, 255, 255, alpha, 0, {}};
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

}  // namespace
}  // namespace engine::gles
