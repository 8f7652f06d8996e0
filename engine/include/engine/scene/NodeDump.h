#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Node;

/// The subtree of `node` as JSON, for tests, tree dumps and the hosts: for each node its class, tag, name,
/// z-order, position, bounding box, visibility, opacity and the fields of `Node::describe`, with its
/// children in child order.
nlohmann::json dumpNode(const Node& node);

}  // namespace engine
