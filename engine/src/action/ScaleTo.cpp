/*
 * Scales a node on both axes from the scale it has at the start to fixed end values. The one-scale
 * create uses the same value for both axes.
 */
#include "engine/action/ScaleTo.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float durationSeconds, float scale) {
    return create(durationSeconds, scale, scale);
}

ScaleTo* ScaleTo::create(float durationSeconds, float scaleX, float scaleY) {
    return createAutoreleased(new ScaleTo(), &ScaleTo::initWithDuration, durationSeconds, scaleX, scaleY);
}

bool ScaleTo::initWithDuration(float durationSeconds, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return ActionInterval::initWithDuration(durationSeconds);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (!m_target) {
        return;
    }
    // The end values are set directly because start + (end - start) can miss the end by a rounding
    // error in float arithmetic.
    if (progress >= 1.0f) {
        m_target->setScaleX(m_endX);
        m_target->setScaleY(m_endY);
        return;
    }
    m_target->setScaleX(m_startX + (m_endX - m_startX) * progress);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * progress);
}

}  // namespace engine
