/*
 * Makes its node visible on update, whatever the progress; without a target it does nothing.
 */
#include "engine/action/Show.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased(new Show());
}

void Show::update(float) {
    if (m_target) {
        m_target->setVisible(true);
    }
}

}  // namespace engine
