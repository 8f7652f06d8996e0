/*
 * Holds a list of sprite frames with their names, plus the timing and loop settings. The frame and
 * name lists must stay equally long, because `Animate` reads both with one index.
 */
#include "engine/action/Animation.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/io/SpriteFrameCache.h"

namespace engine {

Animation* Animation::create() {
    return createAutoreleased(new Animation());
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // Null frames are skipped, so they take up no time in the animation.
    if (frame) {
        m_frames.emplace_back(frame);
        // A blank name keeps the lists in step.
        m_frameNames.emplace_back();
    }
}

bool Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    // An unknown name adds nothing to either list.
    if (!frame) {
        return false;
    }
    addSpriteFrame(frame);
    // Fills in the blank name that `addSpriteFrame` has just added.
    m_frameNames.back() = frameName;
    return true;
}

}  // namespace engine
