/*
 * Converts raw tile-map objects into MapObject and into generic value maps. The conversion divides
 * positions and sizes by the content scale, turns the y axis over, and then lets custom properties
 * replace fields of the same name. The value-map functions go through MapObject first, so both
 * forms follow the same rules.
 */
#include "engine/io/TileMapData.h"

#include <string_view>
#include <utility>

namespace engine {

namespace {
// The fields of a map object that a custom property of the same name sets.
using FieldSetter = void (*)(MapObject&, const Value&);
// Values from properties are stored as given, with no scaling and no flip of y. A property whose
// name is not listed here stays in `properties` only.
const std::pair<std::string_view, FieldSetter> kFieldProperties[] = {
    {"x", [](MapObject& object, const Value& value) { object.x = value.asFloat(); }},
    {"y", [](MapObject& object, const Value& value) { object.y = value.asFloat(); }},
    {"width", [](MapObject& object, const Value& value) { object.width = value.asFloat(); }},
    {"height", [](MapObject& object, const Value& value) { object.height = value.asFloat(); }},
    {"name", [](MapObject& object, const Value& value) { object.name = value.asString(); }},
    {"type", [](MapObject& object, const Value& value) { object.type = value.asString(); }},
    {"id", [](MapObject& object, const Value& value) { object.id = value.asInt(); }},
    {"rotation", [](MapObject& object, const Value& value) { object.rotation = value.asFloat(); }},
    {"visible", [](MapObject& object, const Value& value) { object.visible = value.asBool(); }},
    {"gid",
     [](MapObject& object, const Value& value) {
         // A "gid" property makes the object a tile even if it had no tile number of its own.
         object.isTile = true;
         object.gid = value.asInt();
     }},
};
}  // namespace

// The pointer refers into `properties`, so it is valid only while that entry exists.
const Value* MapObject::findProperty(const std::string& key) const {
    const auto found = properties.find(key);
    return found == properties.end() ? nullptr : &found->second;
}

MapObject tileObjectToMapObject(TileObjectData&& object, int mapPixelHeight, float contentScaleFactor) {
    // A zero, negative or NaN scale counts as 1, which also rules out a division by zero.
    const float c = contentScaleFactor > 0.0f ? contentScaleFactor : 1.0f;
    MapObject converted;
    converted.id = object.id;
    converted.name = std::move(object.name);
    converted.type = std::move(object.type);
    converted.x = object.x / c;
    // The result is the object's lower edge measured from the bottom of the map. With a map 320
    // high, y 64, height 32 and scale 2 it is (320 - 64 - 32) / 2 = 112.
    converted.y = (static_cast<float>(mapPixelHeight) - object.y - object.height) / c;
    converted.width = object.width / c;
    converted.height = object.height / c;
    converted.rotation = object.rotation;
    converted.visible = object.visible;
    converted.isTile = object.gid != 0;
    converted.gid = static_cast<int>(object.gid & kTileGidMask);
    converted.properties = std::move(object.properties);
    // A custom property of a field's name wins, as it does in the object's value map.
    for (const auto& [key, value] : converted.properties) {
        for (const auto& [name, set] : kFieldProperties) {
            if (key == name) {
                set(converted, value);
                break;
            }
        }
    }
    return converted;
}

MapObject tileObjectToMapObject(const TileObjectData& object, int mapPixelHeight, float contentScaleFactor) {
    // Works on a copy, because the other overload moves the strings and properties out of its
    // argument.
    return tileObjectToMapObject(TileObjectData(object), mapPixelHeight, contentScaleFactor);
}

ValueMap mapObjectToValueMap(const MapObject& object) {
    ValueMap map;
    // The fixed keys go in in their sorted order, each at the end: no search, no default value first.
    auto add = [&map](const char* key, Value value) { map.emplace_hint(map.end(), key, std::move(value)); };
    if (object.isTile) {
        add("gid", Value(object.gid));
    }
    add("height", Value(object.height));
    add("id", Value(object.id));
    add("name", Value(object.name));
    add("rotation", Value(object.rotation));
    add("type", Value(object.type));
    add("visible", Value(object.visible));
    add("width", Value(object.width));
    add("x", Value(object.x));
    add("y", Value(object.y));
    for (const auto& [key, value] : object.properties) {
        // Overwrites a fixed key of the same name, so a property wins here too.
        map.insert_or_assign(key, value);
    }
    return map;
}

ValueMap tileObjectToValueMap(const TileObjectData& object, int mapPixelHeight, float contentScaleFactor) {
    return mapObjectToValueMap(tileObjectToMapObject(object, mapPixelHeight, contentScaleFactor));
}

ValueVector objectGroupToValueVector(const ObjectGroupData& group, int mapPixelHeight,
                                     float contentScaleFactor) {
    ValueVector objects;
    objects.reserve(group.objects.size());
    for (const TileObjectData& object : group.objects) {
        objects.push_back(Value(tileObjectToValueMap(object, mapPixelHeight, contentScaleFactor)));
    }
    return objects;
}

}  // namespace engine
