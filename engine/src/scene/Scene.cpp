/*
 * Creates scenes whose content size is the window size that the current scene runner reports
 * during init.
 */
#include "engine/scene/Scene.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/NodeServices.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased(new Scene(), &Scene::init);
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(NodeServices::runner().getWinSize());
    return true;
}

}  // namespace engine
