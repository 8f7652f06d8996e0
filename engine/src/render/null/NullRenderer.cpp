/*
 * Takes the place of a drawing backend by recording what it is asked to draw. beginFrame opens a
 * frame and empties the list of calls, and drawTriangles adds one entry to it for each call.
 * endFrame closes the frame but keeps the list until the next one begins.
 */
#include "engine/render/null/NullRenderer.h"

#include <algorithm>
#include <cassert>

namespace engine {

void NullRenderer::beginFrame(const FrameSetup& setup) {
    assert(!m_isInFrame && "beginFrame twice without endFrame");
    m_isInFrame = true;
    m_lastSetup = setup;
    m_drawCalls.clear();
    ++m_frameCount;
}

void NullRenderer::endFrame() {
    assert(m_isInFrame && "endFrame without beginFrame");
    m_isInFrame = false;
}

void NullRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                                 const std::uint16_t* indices, std::size_t indexCount) {
    assert(m_isInFrame && "drawing outside a frame");
    assert(indexCount % 3 == 0 && "indices must come in triangles");
    DrawCall call;
    call.texture = texture;
    call.vertexCount = vertexCount;
    call.indexCount = indexCount;
    // Without vertices the bounds and colour stay as DrawCall makes them. Corners at (2, 3) and
    // (10, 7) give a rectangle at (2, 3), 8 wide and 4 high.
    if (vertexCount > 0) {
        float minX = vertices[0].position.x, maxX = minX;
        float minY = vertices[0].position.y, maxY = minY;
        for (std::size_t i = 0; i < vertexCount; ++i) {
            minX = std::min(minX, vertices[i].position.x);
            maxX = std::max(maxX, vertices[i].position.x);
            minY = std::min(minY, vertices[i].position.y);
            maxY = std::max(maxY, vertices[i].position.y);
        }
        call.bounds = Rect{minX, minY, maxX - minX, maxY - minY};
        call.color = vertices[0].color;
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        assert(indices[i] < vertexCount && "index out of range");
    }
    (void)indices;
    m_drawCalls.push_back(call);
    ++m_totalDrawCalls;
}

}  // namespace engine
