/*
 * Shows one sprite frame as a textured quad and keeps the node's content size in step with it.
 * Creation from a file, a texture or a frame name narrows down to `createWithSpriteFrame`, and
 * frame changes all pass through the pointer form of `setSpriteFrame`. That form forgets the frame
 * name, so code that knows a name has to store it afterwards. Drawing reads the frame, flips,
 * colour and opacity anew on each call.
 */
#include "engine/scene/Sprite.h"

#include <array>
#include <unordered_set>

#include "engine/base/CreateAutoreleased.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeServices.h"

namespace engine {
namespace {

// Frame names are few and sprites many, and animations change a sprite's name every frame: each name is
// kept once for the process and sprites point at it; null for no name. Main thread only, like the frame
// cache.
const std::string* internedName(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    // Nothing is erased, and a rehash does not move the elements of an `unordered_set`, so a
    // pointer handed to a sprite stays good however many names follow.
    static std::unordered_set<std::string> names;
    // Pieces of one kind come one after another: the name of the last sprite is the likeliest.
    static const std::string* last = nullptr;
    if (last && *last == name) {
        return last;
    }
    const auto found = names.find(name);
    last = &*(found != names.end() ? found : names.insert(name).first);
    return last;
}

const std::string kNoName;

}  // namespace

Sprite* Sprite::create() {
    return createAutoreleased(new Sprite(), &Sprite::init);
}

Sprite* Sprite::create(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    Sprite* sprite = frame ? createWithSpriteFrame(frame) : nullptr;
    if (sprite) {
        // Stored only now because creation runs `setSpriteFrame(frame)`, which clears the name.
        sprite->m_frameName = internedName(frameName);
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    // A callable rather than a member pointer: GCC then inlines the init of the board's many sprites.
    return createAutoreleased(new Sprite(),
                              [frame](Sprite& sprite) { return sprite.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) {
        return nullptr;
    }
    // This reference keeps the new frame alive until the sprite has taken its own in
    // `setSpriteFrame`.
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(RefPtr<Texture>(texture));
    return createWithSpriteFrame(frame.get());
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    m_frame = RefPtr<SpriteFrame>(frame);
    m_frameName = nullptr;
    // A null frame leaves the previous content size in place, and `draw` then skips the sprite.
    // Otherwise pixels become points: 100 by 60 pixels at a scale factor of 2 give 50 by 30.
    if (frame) {
        setContentSize(frame->getOriginalSizeInPixels() / NodeServices::getContentScaleFactor());
    }
}

void Sprite::setSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    setSpriteFrame(frame);
    m_frameName = internedName(frameName);
}

const std::string& Sprite::getSpriteFrameName() const {
    return m_frameName ? *m_frameName : kNoName;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    // Looked up before anything changes, so an unknown name leaves the current frame and its name
    // as they were.
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        return false;
    }
    setSpriteFrame(frame, frameName);
    return true;
}

void Sprite::setTextureRect(const Rect& rectInPoints) {
    if (!m_frame) {
        return;
    }
    const float scale = NodeServices::getContentScaleFactor();
    // A rectangle at (10, 20) of 30 by 40 points becomes (20, 40) and 60 by 80 pixels at a scale
    // factor of 2. The frame built from it has no name, so `getSpriteFrameName` returns an empty
    // string afterwards.
    const Rect pixels(rectInPoints.origin * scale, rectInPoints.size * scale);
    setSpriteFrame(
        SpriteFrame::create(RefPtr<Texture>(m_frame->getTexture()), pixels, false, Vec2(), pixels.size)
            .get());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!m_frame || !m_frame->getTexture()) {
        return;
    }
    drawTexturedQuad(
        renderer, world, m_frame->getTexture(), Color4B(getColor(), getOpacity()),
        makeFrameQuad(*m_frame, NodeServices::getContentScaleFactor(), m_isFlippedX, m_isFlippedY));
}

void Sprite::describe(ValueMap& description) const {
    Node::describe(description);
    // The texture's name stands in only when the frame was set without a name.
    if (m_frameName) {
        description["frame"] = *m_frameName;
    } else if (const Texture* texture = getTexture()) {
        description["texture"] = texture->getName();
    }
    if (m_isFlippedX) {
        description["flippedX"] = true;
    }
    if (m_isFlippedY) {
        description["flippedY"] = true;
    }
}

}  // namespace engine
