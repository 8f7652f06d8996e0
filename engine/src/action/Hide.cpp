/*
 * Makes the target invisible in its single update, and does nothing without a target.
 */
#include "engine/action/Hide.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    return createAutoreleased(new Hide());
}

void Hide::update(float) {
    if (m_target) {
        m_target->setVisible(false);
    }
}

}  // namespace engine
