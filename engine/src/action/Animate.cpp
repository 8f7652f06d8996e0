/*
 * Plays an `Animation` on a sprite by turning progress into a frame index over all loops. The
 * sprite and its original frame are taken at the start, and `stop` puts that frame back if the
 * animation asks for it. The sprite is touched only when the index changes.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        return nullptr;
    }
    return createAutoreleased(new Animate(), &Animate::initWithAnimation, animation);
}

bool Animate::initWithAnimation(Animation* animation) {
    m_animation = RefPtr<Animation>(animation);
    // One pass times the number of loops: a pass of 0.5 s with 3 loops lasts 1.5 s.
    return ActionInterval::initWithDuration(animation->getDuration() *
                                            static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    m_sprite = dynamic_cast<Sprite*>(target);
    assert(m_sprite && "Animate runs only on sprites");
    ActionInterval::startWithTarget(target);
    // No index shown yet, so the first update sets frame 0 even when the action is run again.
    m_shownIndex = -1;
    if (m_sprite) {
        m_originalFrame = RefPtr<SpriteFrame>(m_sprite->getSpriteFrame());
        m_originalFrameName = m_sprite->getSpriteFrameName();
    }
}

void Animate::stop() {
    if (m_sprite && m_animation->getRestoreOriginalFrame() && m_originalFrame) {
        m_sprite->setSpriteFrame(m_originalFrame.get(), m_originalFrameName);
    }
    // Cleared after the restore, so a later `update` or second `stop` leaves the sprite alone.
    m_sprite = nullptr;
    m_originalFrame.reset();
    ActionInterval::stop();
}

void Animate::update(float progress) {
    const auto& frames = m_animation->getFrames();
    if (!m_sprite || frames.empty()) {
        return;
    }
    // With 4 frames and 2 loops the total is 8. Progress 0.5 gives index 4, which is frame 0 of
    // the second loop; progress 1 gives 8, capped to 7, which is frame 3.
    const long total = static_cast<long>(frames.size()) * static_cast<long>(m_animation->getLoops());
    // Frame k shows from k/total of the run (the tolerance keeps float rounding from showing a frame one
    // step late); the end shows the last frame.
    const long index =
        std::min(total - 1, static_cast<long>(std::floor(progress * static_cast<float>(total) + 1e-4f)));
    // With zero loops the index is -1, and nothing is shown.
    if (index == m_shownIndex || index < 0) {
        return;
    }
    m_shownIndex = index;
    const std::size_t frame = static_cast<std::size_t>(index) % frames.size();
    m_sprite->setSpriteFrame(frames[frame].get(), m_animation->getFrameNames()[frame]);
}

}  // namespace engine
