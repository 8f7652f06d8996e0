#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

/// An object group of a tile map, its objects as value maps in points with y up from the map's bottom
/// (see `tileObjectToValueMap`).
class TMXObjectGroup : public Ref {
public:
    /// A group named `name` holding `objects` and `properties`.
    static RefPtr<TMXObjectGroup> create(std::string name, ValueVector objects, ValueMap properties);

    /// The group's name in the map file.
    const std::string& getGroupName() const { return m_name; }
    /// Every object in file order.
    const ValueVector& getObjects() const { return m_objects; }
    /// The first object whose "name" is `name`; an empty map when there is none.
    ValueMap getObject(const std::string& name) const;
    /// The group's custom properties as text.
    const ValueMap& getProperties() const { return m_properties; }
    /// One custom property; a null value when absent.
    Value getProperty(const std::string& name) const;

private:
    TMXObjectGroup(std::string name, ValueVector objects, ValueMap properties);

    std::string m_name;
    ValueVector m_objects;
    ValueMap m_properties;
};

}  // namespace engine
