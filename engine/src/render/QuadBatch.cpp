/*
 * Turns texture regions and sprite frames into textured quads and draws them singly or in batches.
 * `makeFrameQuad` works out where a trimmed picture lies and leaves the texture coordinates to
 * `makeTextureQuad`. Corners and coordinates share one order, bottom-left, bottom-right, top-left,
 * top-right, and both the flips and `kQuadIndices` depend on it. Quads stay in local space until
 * they are drawn, when `writeQuad` applies the world transform to each corner.
 */
#include "engine/render/QuadBatch.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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
    // Avoids a division by zero; the quad keeps its corners and its default texture coordinates.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        return quad;
    }
    // The source rectangle counts y downwards, so its smallest y is the picture's top. A region
    // from x 64 to 96 in a texture 256 wide spans 0.25 to 0.375.
    const float left = sourceInPixels.getMinX() / textureSize.width;
    const float top = sourceInPixels.getMinY() / textureSize.height;
    if (!rotated) {
        const float right = sourceInPixels.getMaxX() / textureSize.width;
        const float bottom = sourceInPixels.getMaxY() / textureSize.height;
        quad.uvs = {Vec2(left, bottom), Vec2(right, bottom), Vec2(left, top), Vec2(right, top)};
        return quad;
    }
    // Stored turned clockwise: the picture's top edge is the stored region's right edge.
    const float right = (sourceInPixels.getMinX() + sourceInPixels.size.height) / textureSize.width;
    // The rectangle's size is that of the upright picture, so width and height trade places in the
    // texture: a 40 by 20 picture occupies a region 20 wide and 40 high.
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
    if (flippedX) {
        // Mirrors the trimmed part within the original picture, not just within itself. With an
        // original width of 100, a part 60 wide at 10 moves to 100 - 10 - 60 = 30.
        origin.x = original.width - origin.x - rect.size.width;
    }
    if (flippedY) {
        origin.y = original.height - origin.y - rect.size.height;
    }
    // Only the destination is scaled to points. The texture coordinates are computed from the
    // pixel rectangle and the pixel size of the texture.
    const Rect destination(origin / contentScaleFactor, rect.size / contentScaleFactor);
    const Texture* texture = frame.getTexture();
    const Size textureSize = texture ? texture->getContentSizeInPixels() : Size();
    TexturedQuad quad = makeTextureQuad(destination, rect, textureSize, frame.isRotated());
    // Exchanges the coordinates of the left and right corners. Since this works on the quad's
    // corners, it holds for rotated frames too.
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

namespace {

// Two triangles that share the diagonal between corners 1 and 2.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

void writeQuad(const TexturedQuad& quad, const AffineTransform& world, Color4B color, Vertex* out) {
    for (std::size_t k = 0; k < 4; ++k) {
        out[k].position = world.apply(quad.corners[k]);
        out[k].uv = quad.uvs[k];
        out[k].color = color;
    }
}

}  // namespace

void drawTexturedQuad(Renderer& renderer, const AffineTransform& world, const Texture* texture, Color4B color,
                      const TexturedQuad& quad) {
    Vertex vertices[4];
    writeQuad(quad, world, color, vertices);
    renderer.drawTriangles(texture, vertices, 4, kQuadIndices, 6);
}

void QuadBatch::draw(Renderer& renderer, const AffineTransform& world, const Texture* texture,
                     Color4B color) const {
    if (m_quads.empty()) {
        return;
    }
    // Kept from call to call: a frame draws many batches, and the renderer keeps none of the pointers.
    thread_local std::vector<Vertex> vertices;
    thread_local std::vector<std::uint16_t> indices;
    // 16-bit indices reach 16384 quads per call; longer batches go in several calls.
    constexpr std::size_t kQuadsPerCall = 65536 / 4;
    // The last quad of a full call has 16383 * 4 + 3 = 65535 as its highest index, the largest
    // that 16 bits hold. A batch of 20000 quads goes out as 16384 and then 3616.
    for (std::size_t first = 0; first < m_quads.size(); first += kQuadsPerCall) {
        const std::size_t count = std::min(m_quads.size(), first + kQuadsPerCall) - first;
        vertices.resize(count * 4);
        indices.resize(count * 6);
        for (std::size_t q = 0; q < count; ++q) {
            writeQuad(m_quads[first + q], world, color, &vertices[q * 4]);
            for (std::size_t k = 0; k < 6; ++k) {
                // `q` restarts at 0 in each call because indices count from the vertices passed
                // with them. Quad 2 gets 8, 9, 10, 10, 9, 11.
                indices[q * 6 + k] = static_cast<std::uint16_t>(q * 4 + kQuadIndices[k]);
            }
        }
        renderer.drawTriangles(texture, vertices.data(), vertices.size(), indices.data(), indices.size());
    }
}

}  // namespace engine
