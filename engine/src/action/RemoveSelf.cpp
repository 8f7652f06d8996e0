/*
 * Takes the target out of its parent in one step, passing on whether to clean it up.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased(new RemoveSelf(), &RemoveSelf::initWithCleanup, cleanup);
}

bool RemoveSelf::initWithCleanup(bool cleanup) {
    m_isCleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    if (m_target) {
        // Nothing may use `m_target` after this call, since the removal can stop this action.
        m_target->removeFromParentAndCleanup(m_isCleanup);
    }
}

}  // namespace engine
