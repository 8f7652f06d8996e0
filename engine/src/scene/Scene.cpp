#include "engine/scene/Scene.h"

#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased(new Scene(), &Scene::init);
}

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
