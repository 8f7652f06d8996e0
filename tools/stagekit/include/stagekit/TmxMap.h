#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "stagekit/StageGeometry.h"

namespace stagekit {

/// One object of an object group, as the board reads it.
struct TmxObject {
    int id = 0;                                     ///< Tiled's object id
    std::string name;                               ///< the "name" attribute, unparsed
    std::string type;                               ///< Tiled's "type" (written) or "class" (read as well)
    MapRect rect;                                   ///< converted to map points, y up from the map's bottom
    std::map<std::string, std::string> properties;  ///< boolean custom properties, values as text
    std::string templateFile;                       ///< Tiled's "template" attribute: an unread instance
};

/// A named object group, objects in file order.
struct TmxGroup {
    std::string name;                ///< "goal", "enemy", "block", "grid"
    std::vector<TmxObject> objects;  ///< in file order
};

/// The part of a Tiled map that stages and hints use: its size and its object groups.
struct TmxMap {
    int width = StageGeometry::kMapColumns;       ///< tiles across
    int height = StageGeometry::kMapRows;         ///< tiles down
    int tileWidth = StageGeometry::kTilePixels;   ///< file pixels
    int tileHeight = StageGeometry::kTilePixels;  ///< file pixels
    std::vector<TmxGroup> groups;                 ///< in file order
    std::vector<std::string> files;               ///< external tilesets and tileset images it names

    /// The first group of that name, or null.
    [[nodiscard]] const TmxGroup* group(const std::string& name) const;
};

/// Reads and writes TMX files (XML, orthogonal, object groups only) with pugixml.
class TmxFile {
public:
    /// Parses TMX text (object groups inside group layers too, as the board finds them); on failure
    /// returns nothing and sets error to the reason, naming the forms that are not read (JSON maps).
    [[nodiscard]] static std::optional<TmxMap> parse(const std::string& text, std::string& error);
    /// Reads a file; on failure returns nothing and sets error to "FILE: reason".
    [[nodiscard]] static std::optional<TmxMap> read(const std::string& path, std::string& error);
    /// Writes a map as Tiled 1.8 would save it, objects with their "type" attribute.
    static void write(const TmxMap& map, std::ostream& out);
    /// Writes a map to a file; false when the file cannot be written.
    [[nodiscard]] static bool save(const TmxMap& map, const std::string& path);
    /// The text for a boolean property as Tiled writes it.
    [[nodiscard]] static const char* boolText(bool value) { return value ? "true" : "false"; }
    /// The board's reading of a boolean property: "0" and "false" are false, anything else true.
    [[nodiscard]] static bool readBool(const std::string& text) { return text != "0" && text != "false"; }
};

}  // namespace stagekit
