#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/io/Texture.h"

namespace engine {

/// One picture of an atlas: where it lies in its texture and how it was trimmed. All values are pixels
/// of the texture (divide by the content scale factor for points).
class SpriteFrame : public Ref {
public:
    /// A frame of `texture` (kept alive by the frame). `rectInPixels` is the region in the texture as
    /// drawn, i.e. before undoing a rotation: a rotated frame's rect has width and height of the stored
    /// (turned) region swapped back, as atlas files list it. `offsetInPixels` is the centre of the trimmed
    /// part relative to the centre of the original picture (y up); `originalSizeInPixels` the untrimmed size.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, Rect rectInPixels, bool rotated,
                                      Vec2 offsetInPixels, Size originalSizeInPixels);
    /// A frame covering the whole texture, untrimmed.
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);

    /// The texture the frame lies in.
    Texture* getTexture() const { return m_texture.get(); }
    /// The frame's region in the texture in pixels (origin top-left, as atlases store it; width and height
    /// are those of the upright picture).
    const Rect& getRectInPixels() const { return m_rect; }
    /// True when the picture is stored turned 90° clockwise in the texture.
    bool isRotated() const { return m_rotated; }
    /// Offset of the trimmed part's centre from the original picture's centre, in pixels, y up.
    Vec2 getOffsetInPixels() const { return m_offset; }
    /// The picture's size before trimming, in pixels.
    Size getOriginalSizeInPixels() const { return m_originalSize; }

private:
    SpriteFrame(RefPtr<Texture> texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace engine
