/*
 * Turns a node and everything beneath it into a JSON tree by recursion. dumpNode writes the fields
 * common to all nodes, lets the node add its own through describe, converts those values with
 * toJson and then dumps the children in the order getChildren gives them. The class name comes
 * from the runtime type, so a subclass is named correctly without registering itself here.
 */
#include "engine/scene/NodeDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
std::string className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it must be released
    // with free and not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::string prefix = "engine::";
    // Only a leading prefix is cut: "engine::Sprite" becomes "Sprite".
    if (name.compare(0, prefix.size(), prefix) == 0) {
        name.erase(0, prefix.size());
    }
    return name;
}

nlohmann::json toJson(const Value& value) {
    switch (value.getType()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return value.asBool();
        case Value::Type::Int:
            return value.asInt();
        case Value::Type::Double:
            return value.asDouble();
        case Value::Type::String:
            return value.asString();
        case Value::Type::Map: {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, item] : value.asValueMap()) {
                object[key] = toJson(item);
            }
            return object;
        }
        case Value::Type::Vector: {
            nlohmann::json array = nlohmann::json::array();
            for (const Value& item : value.asValueVector()) {
                array.push_back(toJson(item));
            }
            return array;
        }
    }
    // Reached only when the type matches none of the cases above.
    return nullptr;
}
}  // namespace

nlohmann::json dumpNode(const Node& node) {
    nlohmann::json json;
    json["class"] = className(node);
    json["tag"] = node.getTag();
    json["name"] = node.getName();
    json["z"] = node.getLocalZOrder();
    json["position"] = {node.getPositionX(), node.getPositionY()};
    const Rect box = node.getBoundingBox();
    json["boundingBox"] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    json["visible"] = node.isVisible();
    json["opacity"] = node.getOpacity();
    ValueMap extra;
    node.describe(extra);
    // Written after the common fields, so a key such as "name" from describe replaces the common
    // value; "children" is set later and wins over both.
    for (const auto& [key, value] : extra) {
        json[key] = toJson(value);
    }
    nlohmann::json children = nlohmann::json::array();
    for (const Node* child : node.getChildren()) {
        children.push_back(dumpNode(*child));
    }
    json["children"] = std::move(children);
    return json;
}

}  // namespace engine
