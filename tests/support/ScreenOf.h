#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace testsupport {

/// The screen layer of type `T` that `scene` holds as a child, or null.
template <typename T>
T* screenOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace testsupport
