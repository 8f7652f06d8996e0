#include "engine/scene/TMXObjectGroup.h"

namespace engine {

RefPtr<TMXObjectGroup> TMXObjectGroup::create(std::string name, ValueVector objects, ValueMap properties) {
    return RefPtr<TMXObjectGroup>::adopt(
        new TMXObjectGroup(std::move(name), std::move(objects), std::move(properties)));
}

TMXObjectGroup::TMXObjectGroup(std::string name, ValueVector objects, ValueMap properties)
    : m_name(std::move(name)), m_objects(std::move(objects)), m_properties(std::move(properties)) {}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const Value& object : m_objects) {
        const ValueMap& map = object.asValueMap();
        const auto found = map.find("name");
        if (found != map.end() && found->second.asString() == name) {
            return map;
        }
    }
    return {};
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
    const auto found = m_properties.find(name);
    return found == m_properties.end() ? Value() : found->second;
}

}  // namespace engine
