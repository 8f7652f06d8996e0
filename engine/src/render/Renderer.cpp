/*
 * Builds untextured quads and triangles from plain corners and passes them to drawTriangles with a
 * null texture.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::drawSolidQuad(const std::array<Vec2, 4>& corners, Color4B color) {
    const Vertex vertices[4] = {
        {corners[0], {}, color}, {corners[1], {}, color}, {corners[2], {}, color}, {corners[3], {}, color}};
    // Both triangles start at corner 0, so the corners must go round the outline, unlike a
    // TexturedQuad's row order.
    static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(nullptr, vertices, 4, kIndices, 6);
}

void Renderer::drawSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    const Vertex vertices[3] = {{a, {}, color}, {b, {}, color}, {c, {}, color}};
    static constexpr std::uint16_t kIndices[3] = {0, 1, 2};
    drawTriangles(nullptr, vertices, 3, kIndices, 3);
}

}  // namespace engine
