#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Renderer;
class SpriteFrame;
class Texture;

/// A rectangle of a texture placed in a node's space: corners in points and texture coordinates
/// (0 to 1, origin top-left of the texture), in the order bottom-left, bottom-right, top-left, top-right.
struct TexturedQuad {
    std::array<Vec2, 4> corners;  ///< in node points
    std::array<Vec2, 4> uvs;      ///< texture coordinates of the same corners
};

/// The quad of `destination` (node points) showing the region `sourceInPixels` (origin top-left, size of
/// the upright picture) of a texture of `textureSize` pixels; `rotated` when the region is stored turned
/// 90° clockwise (it then covers height × width pixels of the texture).
TexturedQuad makeTextureQuad(const Rect& destination, const Rect& sourceInPixels, Size textureSize,
                             bool rotated);

/// The quad of a sprite frame in its sprite's space: the trimmed part placed at its offset inside the
/// original size, pixels divided by `contentScaleFactor`; flips mirror it about the original size's centre.
TexturedQuad makeFrameQuad(const SpriteFrame& frame, float contentScaleFactor, bool flippedX, bool flippedY);

/// Draws one quad with `texture`, corners mapped by `world`, all vertices of `color`: as a `QuadBatch` of
/// that quad alone draws it, without gathering anything.
void drawTexturedQuad(Renderer& renderer, const AffineTransform& world, const Texture* texture, Color4B color,
                      const TexturedQuad& quad);

/// Quads of one texture gathered and handed to the renderer as one triangle list.
class QuadBatch {
public:
    /// Adds a quad.
    void add(const TexturedQuad& quad);
    /// Number of quads added.
    std::size_t size() const { return m_quads.size(); }
    /// Forgets every quad.
    void clear() { m_quads.clear(); }
    /// Draws every quad with `texture`, corners mapped by `world`, all vertices of `color`.
    void draw(Renderer& renderer, const AffineTransform& world, const Texture* texture, Color4B color) const;

private:
    std::vector<TexturedQuad> m_quads;
};

}  // namespace engine
