#pragma once

namespace engine {
class Node;
}  // namespace engine

namespace desktop {

/// True when no node of `screen`'s tree runs an action that ends on its own: its intro has played and
/// only endless loops (a blinking caption) are left, so it looks as a player sees it when it is ready.
bool isScreenReady(const engine::Node& screen);

}  // namespace desktop
