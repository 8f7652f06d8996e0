/*
 * Turns texture regions and sprite frames into textured quads, and draws a stored list of them as
 * indexed triangles. makeFrameQuad works out where a trimmed frame sits inside its original
 * picture, then leaves corners and texture coordinates to makeTextureQuad. Both keep one corner
 * order, which draw's indices depend on: min-min, max-min, min-max, max-max. A batch holds
 * untransformed quads; transform, texture and colour are given at draw time, so the same batch can
 * be drawn repeatedly.
 */
#include "engine/render/QuadBatch.h"

#include <utility>

#include "engine/io/SpriteFrame.h"
#include "engine/render/Renderer.h"

namespace engine {

TexturedQuad makeTextureQuad(const Rect& destination, const Rect& sourceInPixels, Size textureSize,
                             bool rotated) {
    TexturedQuad quad;
    quad.corners = {Vec2(destination.getMinX(), destination.getMinY()),
                    Vec2(destination.getMaxX(), destination.getMinY()),
                    Vec2(destination.getMinX(), destination.getMaxY()),
                    Vec2(destination.getMaxX(), destination.getMaxY())};
    // The divisions below need a positive size; without one the quad keeps its corners and its
    // default coordinates.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        return quad;
    }
    const float left = sourceInPixels.getMinX() / textureSize.width;
    const float top = sourceInPixels.getMinY() / textureSize.height;
    if (!rotated) {
        const float right = sourceInPixels.getMaxX() / textureSize.width;
        const float bottom = sourceInPixels.getMaxY() / textureSize.height;
        // Texture rows run downward while the destination's y runs up, so the lower corners take
        // the bottom coordinate.
        quad.uvs = {Vec2(left, bottom), Vec2(right, bottom), Vec2(left, top), Vec2(right, top)};
        return quad;
    }
    // Stored turned clockwise: the picture's top edge is the stored region's right edge.
    const float right = (sourceInPixels.getMinX() + sourceInPixels.size.height) / textureSize.width;
    // Width and height change places in the stored region: a 30 by 50 picture at (10, 20) fills 50
    // by 30 texels, up to x 60 and y 50.
    const float bottom = (sourceInPixels.getMinY() + sourceInPixels.size.width) / textureSize.height;
    quad.uvs = {Vec2(left, top), Vec2(left, bottom), Vec2(right, top), Vec2(right, bottom)};
    return quad;
}

TexturedQuad makeFrameQuad(const SpriteFrame& frame, float contentScaleFactor, bool flippedX, bool flippedY) {
    const Rect& rect = frame.getRectInPixels();
    const Size original = frame.getOriginalSizeInPixels();
    const Vec2 offset = frame.getOffsetInPixels();
    // The trimmed part's bottom-left corner inside the original picture, y up.
    Vec2 origin((original.width - rect.size.width) * 0.5f + offset.x,
                (original.height - rect.size.height) * 0.5f + offset.y);
    // Mirroring swaps the empty margins: a 40 wide part at 40 in a 100 wide original moves to 100
    // - 40 - 40 = 20.
    if (flippedX) {
        origin.x = original.width - origin.x - rect.size.width;
    }
    if (flippedY) {
        origin.y = original.height - origin.y - rect.size.height;
    }
    const Rect destination(origin / contentScaleFactor, rect.size / contentScaleFactor);
    const Texture* texture = frame.getTexture();
    const Size textureSize = texture ? texture->getContentSizeInPixels() : Size();
    TexturedQuad quad = makeTextureQuad(destination, rect, textureSize, frame.isRotated());
    // The corners stay in place and the coordinates trade sides. This also holds for rotated
    // frames, since the swap goes by corner and not by texture axis.
    if (flippedX) {
        std::swap(quad.uvs[0], quad.uvs[1]);
        std::swap(quad.uvs[2], quad.uvs[3]);
    }
    if (flippedY) {
        std::swap(quad.uvs[0], quad.uvs[2]);
        std::swap(quad.uvs[1], quad.uvs[3]);
    }
    return quad;
}

void QuadBatch::add(const TexturedQuad& quad) {
    m_quads.push_back(quad);
}

void QuadBatch::draw(Renderer& renderer, const AffineTransform& world, const Texture* texture,
                     Color4B color) const {
    if (m_quads.empty()) {
        return;
    }
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(m_quads.size() * 4);
    indices.reserve(m_quads.size() * 6);
    // 16-bit indices reach 16384 quads per call; longer batches go in several calls.
    constexpr std::size_t kQuadsPerCall = 65536 / 4;
    for (std::size_t first = 0; first < m_quads.size(); first += kQuadsPerCall) {
        vertices.clear();
        indices.clear();
        const std::size_t end = std::min(m_quads.size(), first + kQuadsPerCall);
        for (std::size_t q = first; q < end; ++q) {
            // The last quad of a full call starts at 65532, so its highest index is 65535 and
            // still fits.
            const auto base = static_cast<std::uint16_t>(vertices.size());
            for (std::size_t k = 0; k < 4; ++k) {
                Vertex vertex;
                vertex.position = world.apply(m_quads[q].corners[k]);
                vertex.uv = m_quads[q].uvs[k];
                vertex.color = color;
                vertices.push_back(vertex);
            }
            // Two triangles sharing the edge between corners 1 and 2.
            for (std::uint16_t index : {0, 1, 2, 2, 1, 3}) {
                indices.push_back(static_cast<std::uint16_t>(base + index));
            }
        }
        renderer.drawTriangles(texture, vertices.data(), vertices.size(), indices.data(), indices.size());
    }
}

}  // namespace engine
