/*
 * Walks a node tree depth first and stops with false at the first node that still has an ending
 * action; a node without children is judged by its own actions alone.
 */
#include "ScreenReady.h"

#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"

namespace desktop {

bool isScreenReady(const engine::Node& screen) {
    const engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    if (actions->getNumberOfEndingActionsInTarget(&screen) > 0) {
        return false;
    }
    for (const engine::Node* child : screen.getChildren()) {
        if (!isScreenReady(*child)) {
            return false;
        }
    }
    return true;
}

}  // namespace desktop
