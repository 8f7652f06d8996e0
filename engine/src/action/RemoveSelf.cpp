#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->initWithCleanup(cleanup);
    action->autorelease();
    return action;
}

bool RemoveSelf::initWithCleanup(bool cleanup) {
    m_isCleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    if (m_target) {
        m_target->removeFromParentAndCleanup(m_isCleanup);
    }
}

}  // namespace engine
