#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Changes the target's scale factors linearly to given values.
class ScaleTo : public ActionInterval {
public:
    /// A new autoreleased scale to `scale` on both axes over `durationSeconds`.
    static ScaleTo* create(float durationSeconds, float scale);
    /// A new autoreleased scale to (`scaleX`, `scaleY`) over `durationSeconds`.
    static ScaleTo* create(float durationSeconds, float scaleX, float scaleY);

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float m_startX = 1.0f;
    float m_startY = 1.0f;
    float m_endX = 1.0f;
    float m_endY = 1.0f;
};

}  // namespace engine
