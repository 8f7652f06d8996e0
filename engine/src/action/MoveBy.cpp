#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float durationSeconds, Vec2 delta) {
    auto* action = new MoveBy();
    action->initWithDuration(durationSeconds, delta);
    action->autorelease();
    return action;
}

bool MoveBy::initWithDuration(float durationSeconds, Vec2 delta) {
    m_delta = delta;
    return ActionInterval::initWithDuration(durationSeconds);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void MoveBy::update(float progress) {
    if (m_target) {
        m_target->setPosition(m_startPosition + m_delta * progress);
    }
}

}  // namespace engine
