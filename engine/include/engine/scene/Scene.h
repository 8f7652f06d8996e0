#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of a screen's node tree; the director runs one scene at a time. Its content size is the
/// window size at initialisation.
class Scene : public Node {
public:
    /// A new autoreleased, empty scene.
    static Scene* create();

    bool init() override;
};

}  // namespace engine
