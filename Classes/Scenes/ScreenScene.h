#pragma once

#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// A new autoreleased scene whose only child is `screen` (z-order 0, under `tag`; -1 keeps the screen's
/// own tag). Null, with one error line under `logTag` saying that `what` cannot be made, when `screen`
/// is null because its creation failed: a caller then stays where it is instead of showing an empty scene.
engine::Scene* createSceneWithScreen(engine::Node* screen, int tag, const char* logTag,
                                     const std::string& what);
