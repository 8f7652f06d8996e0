#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/io/TileMapData.h"

namespace engine {

/// An object group of a tile map: its objects in points with y up from the map's bottom, typed
/// (`MapObject`) and, on request, as value maps (see `mapObjectToValueMap`).
class TMXObjectGroup : public Ref {
public:
    /// A group named `name` holding `objects` and `properties`.
    static RefPtr<TMXObjectGroup> create(std::string name, std::vector<MapObject> objects,
                                         ValueMap properties);

    /// The group's name in the map file.
    const std::string& getGroupName() const { return m_name; }
    /// Every object in file order, typed.
    const std::vector<MapObject>& getMapObjects() const { return m_mapObjects; }
    /// Every object in file order as a value map; made on the first call and kept with the group.
    const ValueVector& getObjects() const;
    /// The first object whose "name" is `name`, as a value map; an empty map when there is none.
    ValueMap getObject(const std::string& name) const;
    /// The group's custom properties as text.
    const ValueMap& getProperties() const { return m_properties; }
    /// One custom property; a null value when absent.
    Value getProperty(const std::string& name) const;

private:
    TMXObjectGroup(std::string name, std::vector<MapObject> objects, ValueMap properties);

    std::string m_name;
    std::vector<MapObject> m_mapObjects;
    // Most readers only read the typed objects; the value maps are made for those that ask.
    mutable ValueVector m_objects;
    mutable bool m_hasValueObjects = false;
    ValueMap m_properties;
};

}  // namespace engine
