/*
 * Builds sprite frames, each tying a texture to a pixel rectangle, a rotation flag, an offset and
 * an original size. Both factories go through the same constructor and hand the new object to a
 * RefPtr.
 */
#include "engine/io/SpriteFrame.h"

#include <cassert>

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, Rect rectInPixels, bool rotated,
                                        Vec2 offsetInPixels, Size originalSizeInPixels) {
    assert(texture && "a sprite frame needs a texture");
    return RefPtr<SpriteFrame>::adopt(
        new SpriteFrame(std::move(texture), rectInPixels, rotated, offsetInPixels, originalSizeInPixels));
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
    assert(texture && "a sprite frame needs a texture");
    const Size size = texture->getContentSizeInPixels();
    // The size is read beforehand because the move leaves `texture` unusable; a 64 x 32 texture
    // gives the rectangle (0, 0, 64, 32).
    return create(std::move(texture), Rect({0.0f, 0.0f}, size), false, {}, size);
}

SpriteFrame::SpriteFrame(RefPtr<Texture> texture, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : m_texture(std::move(texture)),
      m_rect(rect),
      m_rotated(rotated),
      m_offset(offset),
      m_originalSize(originalSize) {}

}  // namespace engine
