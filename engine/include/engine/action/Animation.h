#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/io/SpriteFrame.h"

namespace engine {

/// A frame animation: sprite frames shown one after another, each for `delayPerUnit` seconds, played
/// `loops` times; run it on a sprite with `Animate`.
class Animation : public Ref {
public:
    /// A new autoreleased animation without frames (delay 0, one loop).
    static Animation* create();
    /// A new autoreleased animation of `frames` (retained; nulls are skipped), `delayPerUnit` seconds each,
    /// played `loops` times.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    /// Appends a frame (retained; a null frame is ignored).
    void addSpriteFrame(SpriteFrame* frame);
    /// Appends the cached frame `frameName`; false (with the cache's log line) when there is none.
    bool addSpriteFrameWithName(const std::string& frameName);
    /// The frames in playing order.
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    /// The name of each frame (empty for frames added as objects), parallel to `getFrames`.
    const std::vector<std::string>& getFrameNames() const { return m_frameNames; }

    /// Seconds each frame is shown.
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    /// Times the frames are played in a row (at least 1).
    void setLoops(unsigned loops) { m_loops = loops == 0 ? 1 : loops; }
    unsigned getLoops() const { return m_loops; }
    /// Whether the sprite gets back the frame it showed before when the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { m_isRestoringOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_isRestoringOriginalFrame; }

    /// Length of one loop in seconds: frame count × delay per unit.
    float getDuration() const { return static_cast<float>(m_frames.size()) * m_delayPerUnit; }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> m_frames;
    std::vector<std::string> m_frameNames;
    float m_delayPerUnit = 0.0f;
    unsigned m_loops = 1;
    bool m_isRestoringOriginalFrame = false;
};

}  // namespace engine
