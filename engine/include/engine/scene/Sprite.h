#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/io/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

/// A picture from a texture or an atlas frame, drawn as one quad with the node's colour as tint and its
/// opacity. Its content size is the frame's original (untrimmed) size in points (pixels divided by the
/// director's content scale factor); trimmed frames are drawn at their offset inside it and rotated
/// frames upright. The anchor point defaults to the centre.
///
/// A missing frame or image fails creation (null, with the cache's log line naming it); the game treats
/// that as a content error.
class Sprite : public Node {
public:
    /// A new autoreleased sprite without a picture (draws nothing until it gets a frame).
    static Sprite* create();
    /// A new autoreleased sprite showing the whole image `file` (through `TextureCache`), or null.
    static Sprite* create(const std::string& file);
    /// A new autoreleased sprite showing the frame `frameName` of `SpriteFrameCache`, or null.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    /// A new autoreleased sprite showing `frame` (retained), or null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A new autoreleased sprite showing the whole `texture` (retained), or null for a null texture.
    static Sprite* createWithTexture(Texture* texture);

    /// Second construction phase: anchors the sprite at its centre.
    bool init() override;
    /// Shows `frame` (retained; null shows nothing) and takes its original size as content size.
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows `frame` (retained) and takes its original size as content size; null shows nothing.
    void setSpriteFrame(SpriteFrame* frame);
    /// Shows `frame` (retained) under the name it is known by, for descriptions.
    void setSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    /// Shows the cached frame `frameName`; false (and the picture unchanged) when there is none.
    bool setSpriteFrame(const std::string& frameName);
    /// The frame shown, or null.
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    /// The name the shown frame was asked for by, empty when it was given as an object.
    const std::string& getSpriteFrameName() const;
    /// True when `frame` is the one shown.
    bool isFrameDisplayed(const SpriteFrame* frame) const { return m_frame.get() == frame; }
    /// The texture drawn from, or null.
    Texture* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    /// Shows the part `rectInPoints` (origin top-left of the texture, in points) of the current texture,
    /// untrimmed and upright; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rectInPoints);

    /// Mirrors the picture left to right (about the content's centre).
    void setFlippedX(bool flipped) { m_isFlippedX = flipped; }
    bool isFlippedX() const { return m_isFlippedX; }
    /// Mirrors the picture top to bottom.
    void setFlippedY(bool flipped) { m_isFlippedY = flipped; }
    bool isFlippedY() const { return m_isFlippedY; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    /// Adds "frame" (the frame name, when known; else "texture", the texture's name) and
    /// "flippedX"/"flippedY" when set.
    void describe(ValueMap& description) const override;

protected:
    Sprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    const std::string* m_frameName = nullptr;  // interned, null for none
    bool m_isFlippedX = false;
    bool m_isFlippedY = false;
};

}  // namespace engine
