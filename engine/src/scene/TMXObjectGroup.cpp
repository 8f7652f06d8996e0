/*
 * Holds the objects and properties of one named group of a map and hands them out as generic
 * values. The typed objects remain the source; their value form is made on request.
 */
#include "engine/scene/TMXObjectGroup.h"

namespace engine {

RefPtr<TMXObjectGroup> TMXObjectGroup::create(std::string name, std::vector<MapObject> objects,
                                              ValueMap properties) {
    return RefPtr<TMXObjectGroup>::adopt(
        new TMXObjectGroup(std::move(name), std::move(objects), std::move(properties)));
}

TMXObjectGroup::TMXObjectGroup(std::string name, std::vector<MapObject> objects, ValueMap properties)
    : m_name(std::move(name)), m_mapObjects(std::move(objects)), m_properties(std::move(properties)) {}

const ValueVector& TMXObjectGroup::getObjects() const {
    // Converts on the first call and returns the same list afterwards. A flag marks this instead
    // of an empty list, so that a group without objects counts as converted too.
    if (!m_hasValueObjects) {
        m_objects.reserve(m_mapObjects.size());
        for (const MapObject& object : m_mapObjects) {
            m_objects.push_back(Value(mapObjectToValueMap(object)));
        }
        m_hasValueObjects = true;
    }
    return m_objects;
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const MapObject& object : m_mapObjects) {
        // The first object of that name wins, and it is converted anew on each call; no match
        // gives an empty map.
        if (object.name == name) {
            return mapObjectToValueMap(object);
        }
    }
    return {};
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
    const auto found = m_properties.find(name);
    return found == m_properties.end() ? Value() : found->second;
}

}  // namespace engine
