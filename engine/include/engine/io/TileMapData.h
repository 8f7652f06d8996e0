#pragma once

#include "engine/base/Value.h"
#include "engine/io/LoadResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Flag bits that Tiled stores in the top of a tile's global id.
constexpr std::uint32_t kTileFlippedHorizontally = 0x80000000u;
constexpr std::uint32_t kTileFlippedVertically = 0x40000000u;
constexpr std::uint32_t kTileFlippedDiagonally = 0x20000000u;
constexpr std::uint32_t kTileRotatedHexagonal120 = 0x10000000u;
/// Mask that leaves the tile's global id without its flag bits.
constexpr std::uint32_t kTileGidMask = 0x0fffffffu;

/// A tileset of a map, embedded or read from an external .tsx file.
struct TilesetData {
    std::uint32_t firstGid = 1;  ///< global id of the set's first tile
    std::string source;          ///< the .tsx file name, empty for an embedded set
    std::string name;
    int tileWidth = 0;   ///< in pixels
    int tileHeight = 0;  ///< in pixels
    int spacing = 0;     ///< pixels between tiles in the image
    int margin = 0;      ///< pixels around the tiles in the image
    int tileCount = 0;
    int columns = 0;
    std::string imageSource;  ///< image file name as written in the file, relative to the set's file
    std::string imagePath;    ///< full path of the image when it exists (beside the set's file, else on the
                              ///< search paths)
    int imageWidth = 0;       ///< in pixels
    int imageHeight = 0;      ///< in pixels
    ValueMap properties;      ///< custom properties as text
};

/// A tile layer: one global id (flags included) per cell, row by row from the top-left.
struct TileLayerData {
    std::string name;
    int width = 0;   ///< in tiles
    int height = 0;  ///< in tiles
    bool visible = true;
    float opacity = 1.0f;
    float offsetX = 0.0f;  ///< in pixels
    float offsetY = 0.0f;  ///< in pixels, y down
    std::vector<std::uint32_t> gids;
    ValueMap properties;  ///< custom properties as text
};

/// An object of an object group, in the file's pixels (y down from the top of the map).
struct TileObjectData {
    int id = 0;
    std::string name;
    std::string type;  ///< "type" (Tiled before 1.9) or "class" (1.9 and later)
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;  ///< degrees, clockwise
    bool visible = true;
    std::uint32_t gid = 0;  ///< tile objects only, 0 otherwise
    ValueMap properties;    ///< custom properties as text
};

/// An object group ("objectgroup" element) with its objects in file order.
struct ObjectGroupData {
    std::string name;
    bool visible = true;
    float opacity = 1.0f;
    std::vector<TileObjectData> objects;
    ValueMap properties;  ///< custom properties as text
};

/// What a Tiled map file (TMX, Tiled 1.8 to 1.10) holds, without any drawing.
struct TileMapData {
    std::string orientation = "orthogonal";
    int width = 0;        ///< in tiles
    int height = 0;       ///< in tiles
    int tileWidth = 0;    ///< in pixels
    int tileHeight = 0;   ///< in pixels
    ValueMap properties;  ///< custom properties as text
    std::vector<TilesetData> tilesets;
    std::vector<TileLayerData> layers;
    std::vector<ObjectGroupData> objectGroups;

    /// Height of the map in pixels (rows × tile height).
    int pixelHeight() const { return height * tileHeight; }
    /// The object group called `name`, or null.
    const ObjectGroupData* findObjectGroup(const std::string& name) const;
    /// The tile layer called `name`, or null.
    const TileLayerData* findLayer(const std::string& name) const;

    /// Reads the map file `name` through `FileUtils`; external tilesets are read the same way, relative
    /// to the map's folder.
    static LoadResult<TileMapData> loadFile(const std::string& name);
    /// Parses map text; `fileName` names it in errors and is the base for external tilesets.
    static LoadResult<TileMapData> parse(const std::string& text, const std::string& fileName);
};

/// An object of a map as the game reads it: in points with y up from the bottom of the map, x = file x ÷ c,
/// y = (map height in pixels − file y − file height) ÷ c, width and height ÷ c, with c the content scale
/// factor. A custom property named like one of the fields ("x", "name", "visible", …) overrides that field,
/// its text converted as `Value` converts text ("0", "false" and "" are false).
struct MapObject {
    int id = 0;
    std::string name;
    std::string type;
    float x = 0.0f;         ///< left edge, in points
    float y = 0.0f;         ///< bottom edge, in points, upward from the bottom of the map
    float width = 0.0f;     ///< in points
    float height = 0.0f;    ///< in points
    float rotation = 0.0f;  ///< degrees, clockwise
    bool visible = true;
    bool isTile = false;  ///< the object shows a tile (a "gid" other than 0)
    int gid = 0;          ///< the tile's global id without its flag bits; 0 when not a tile
    ValueMap properties;  ///< custom properties as text

    /// The custom property `key` (text), or null when the object has none of that name.
    const Value* findProperty(const std::string& key) const;
};

/// `object` converted to points with y up, as `MapObject` describes; its text is moved into the result.
MapObject tileObjectToMapObject(TileObjectData&& object, int mapPixelHeight, float contentScaleFactor);
/// The same from a copy of `object`.
MapObject tileObjectToMapObject(const TileObjectData& object, int mapPixelHeight, float contentScaleFactor);
/// A map object as a value map: "x", "y", "width", "height", "name", "type", "id", "rotation", "visible",
/// "gid" for tile objects, and every custom property as text (a custom property wins over the field of
/// the same name).
ValueMap mapObjectToValueMap(const MapObject& object);
/// One object as a value map in points with y up from the bottom of the map (`tileObjectToMapObject`, then
/// `mapObjectToValueMap`).
ValueMap tileObjectToValueMap(const TileObjectData& object, int mapPixelHeight, float contentScaleFactor);
/// Every object of `group`, in file order, as `tileObjectToValueMap` gives it.
ValueVector objectGroupToValueVector(const ObjectGroupData& group, int mapPixelHeight,
                                     float contentScaleFactor);

}  // namespace engine
