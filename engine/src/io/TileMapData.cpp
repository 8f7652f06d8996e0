/*
 * Reads a Tiled XML map into a TileMapData, from a file found by name or from text already in
 * memory. Both entry points hand a private copy of the bytes to one MapReader, which checks the
 * map's header, reads properties and tilesets in a first pass over the root, then walks the layers
 * in a second. Each step returns false at the first problem, after storing a single message that
 * the entry point turns into a failed result. Sizes are checked before anything is allocated for
 * them, and the layer code relies on those earlier checks.
 */
#include "engine/io/TileMapData.h"

#include "engine/base/ParseNumber.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"
#include "io/TileLayerDecoding.h"

#include <climits>
#include <cstring>
#include <pugixml.hpp>

namespace engine {

namespace {
// Far beyond any stage, yet small enough that a map claiming more cannot make us allocate gigabytes.
constexpr long long kMaxLayerCells = 1 << 22;
// Group layers nest; hostile files must not exhaust the stack.
constexpr int kMaxGroupDepth = 32;

// The attributes of an <object> that the reader knows, the first of each name as pugixml would find it:
// the texts of those read as text or numbers (null when absent), the others for pugixml's conversions.
struct ObjectAttributes {
    // These point into the parsed document's memory, so they are good only while that document and
    // its buffer live.
    const char* id = nullptr;
    const char* name = nullptr;
    const char* type = nullptr;
    const char* className = nullptr;
    const char* x = nullptr;
    const char* y = nullptr;
    const char* width = nullptr;
    const char* height = nullptr;
    const char* rotation = nullptr;
    // An empty attribute handle tests false, and its conversions then return the default passed to
    // them, so absence needs no separate flag.
    pugi::xml_attribute visible, gid;

    // Switching on the first letter leaves at most one string comparison per attribute: "width" is
    // compared with "width" alone. An unknown or empty name falls through to the default and is
    // ignored.
    void take(const pugi::xml_attribute& attribute) {
        const char* key = attribute.name();
        switch (key[0]) {
            case 'c':
                keep(className, key, "class", attribute);
                break;
            case 'g':
                if (!gid && std::strcmp(key, "gid") == 0) {
                    gid = attribute;
                }
                break;
            case 'h':
                keep(height, key, "height", attribute);
                break;
            case 'i':
                keep(id, key, "id", attribute);
                break;
            case 'n':
                keep(name, key, "name", attribute);
                break;
            case 'r':
                keep(rotation, key, "rotation", attribute);
                break;
            case 't':
                keep(type, key, "type", attribute);
                break;
            case 'v':
                if (!visible && std::strcmp(key, "visible") == 0) {
                    visible = attribute;
                }
                break;
            case 'w':
                keep(width, key, "width", attribute);
                break;
            case 'x':
                keep(x, key, "x", attribute);
                break;
            case 'y':
                keep(y, key, "y", attribute);
                break;
            default:
                break;
        }
    }

    // Fills a slot once, so the first attribute of a name wins. An attribute with an empty value
    // still gives a non-null pointer and counts as present: id="" therefore reaches the number
    // parser instead of being treated as absent.
    static void keep(const char*& slot, const char* key, const char* expected,
                     const pugi::xml_attribute& attribute) {
        if (!slot && std::strcmp(key, expected) == 0) {
            slot = attribute.value();
        }
    }
};

// The text of `node`'s attribute `name`, or null when it has none.
const char* attributeText(const pugi::xml_node& node, const char* name) {
    // The handle is tested first because value() returns an empty string for a missing attribute
    // too, which would make absent and empty look the same.
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? attribute.value() : nullptr;
}

// Reads one map per instance: the cell total is not reset by read(), so a second map would start
// with the first one's count. After read() returns false, error() holds the reason.
class MapReader {
public:
    MapReader(std::string fileName, std::string fullPath)
        : m_fileName(std::move(fileName)), m_fullPath(std::move(fullPath)) {}

    // Parses `text` in place (pugixml writes into it), as pugixml's own file loading does.
    bool read(FileBytes& text, TileMapData& map) {
        pugi::xml_document document;
        // Names and values of the nodes point into `text`, so the buffer must stay alive and
        // unmoved as long as `document` does. Both end with this call at the latest, so whatever
        // the map keeps has to be its own copy.
        const pugi::xml_parse_result parsed = document.load_buffer_inplace(text.data(), text.size());
        if (!parsed) {
            return fail(std::string("XML error: ") + parsed.description() + " at byte " +
                        std::to_string(parsed.offset));
        }
        const pugi::xml_node root = document.document_element();
        if (std::string(root.name()) != "map") {
            return fail("root element is <" + std::string(root.name()) + ">, not <map>");
        }
        // A missing attribute counts as 0, a finite map.
        if (root.attribute("infinite").as_int(0) != 0) {
            return fail("infinite maps are not supported");
        }
        map.orientation = root.attribute("orientation").as_string("orthogonal");
        // All four sizes are required; the first one missing or malformed fails the map.
        if (!readInt(root, "width", map.width) || !readInt(root, "height", map.height) ||
            !readInt(root, "tilewidth", map.tileWidth) || !readInt(root, "tileheight", map.tileHeight)) {
            return false;
        }
        // This has to come before the products below: -5 by -5 would give 25 cells and pass them.
        // Zero is accepted.
        if (map.width < 0 || map.height < 0 || map.tileWidth < 0 || map.tileHeight < 0) {
            return fail("map size is negative");
        }
        // The products are taken in long long because two ints can overflow an int, as 100000 by
        // 100000 would. A map of 2048 by 2048 holds exactly 4194304 cells and passes; 2049 by 2048
        // does not. The other two tests make the map's pixel height and width fit an int.
        if (static_cast<long long>(map.width) * map.height > kMaxLayerCells ||
            static_cast<long long>(map.height) * map.tileHeight > INT_MAX ||
            static_cast<long long>(map.width) * map.tileWidth > INT_MAX) {
            return fail("map is too large");
        }
        // Set only once the header has passed, since the layer functions take the map's size from
        // here without checking it again.
        m_map = &map;
        for (pugi::xml_node child : root.children()) {
            const std::string name = child.name();
            if (name == "properties") {
                // Should the root hold several <properties> elements, they merge into one map,
                // later values replacing earlier ones.
                if (!readProperties(child, map.properties)) {
                    return false;
                }
            } else if (name == "tileset") {
                TilesetData tileset;
                if (!readTilesetReference(child, tileset)) {
                    return false;
                }
                map.tilesets.push_back(std::move(tileset));
            }
        }
        // A separate walk from the root, so every tileset is read before the first layer, wherever
        // it stands in the file.
        return readLayers(root, 0);
    }

    const std::string& error() const { return m_error; }

private:
    // Returns false so that callers can write `return fail(...)`. As they all stop at once, the
    // message kept is that of the first problem.
    bool fail(const std::string& reason) {
        m_error = m_fileName + ": " + reason;
        return false;
    }

    bool readInt(const pugi::xml_node& node, const char* attribute, int& out, bool required = true) {
        return readInt(node, attribute, attributeText(node, attribute), out, required);
    }

    // The same with the attribute's text already found (null when the node has none). Short, so that
    // it goes inline into the object loop; the failures are out of line.
    bool readInt(const pugi::xml_node& node, const char* attribute, const char* value, int& out,
                 bool required) {
        // An absent optional attribute leaves `out` as it was, so the value the caller put there
        // beforehand acts as the default.
        if (!value) {
            return required ? lacks(node, attribute) : true;
        }
        const ParsedNumber<int> number = parseNumberAmidBlanks<int>(value);
        if (!number.ok()) {
            return notA(node, attribute, value, "an integer");
        }
        out = number.value;
        return true;
    }

    bool readFloat(const pugi::xml_node& node, const char* attribute, float& out) {
        return readFloat(node, attribute, attributeText(node, attribute), out);
    }

    // The same with the attribute's text already found (null when the node has none).
    bool readFloat(const pugi::xml_node& node, const char* attribute, const char* value, float& out) {
        // Float attributes are all optional; an absent one leaves the field's present value.
        if (!value) {
            return true;
        }
        // Beyond a float's range it reads as strtof reads it, infinity or zero, for the callers to judge.
        const ParsedNumber<float> number = parseNumberAmidBlanks<float>(value);
        // Looks at the length rather than ok(), which would also turn away numbers outside the
        // range: "1e50" is read as infinity, while "abc" fails here.
        if (number.length == 0) {
            return notA(node, attribute, value, "a number");
        }
        out = number.value;
        return true;
    }

    bool lacks(const pugi::xml_node& node, const char* attribute) {
        return fail("<" + std::string(node.name()) + "> lacks '" + attribute + "'");
    }

    // The value is quoted without its surrounding blanks, next to the element and attribute names,
    // so that it can be found in the map.
    bool notA(const pugi::xml_node& node, const char* attribute, const char* value, const char* what) {
        return fail("<" + std::string(node.name()) + "> '" + attribute + "' = '" +
                    std::string(withoutBlanks(value)) + "' is not " + what);
    }

    bool readProperties(const pugi::xml_node& node, ValueMap& properties) {
        for (pugi::xml_node property = node.first_child(); property; property = property.next_sibling()) {
            if (std::strcmp(property.name(), "property") != 0) {
                continue;
            }
            // One pass over the attributes, the first of each name as pugixml would find it.
            const char* name = nullptr;
            const char* value = nullptr;
            for (pugi::xml_attribute attribute = property.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const char* key = attribute.name();
                // The first letter is tested before the full comparison, which spares a strcmp for
                // attributes such as "type".
                if (key[0] == 'n' && !name && std::strcmp(key, "name") == 0) {
                    name = attribute.value();
                } else if (key[0] == 'v' && !value && std::strcmp(key, "value") == 0) {
                    value = attribute.value();
                }
            }
            if (!name) {
                return fail("<property> lacks 'name'");
            }
            // Tiled writes multi-line strings as the element's text instead of a `value`
            // attribute. An empty `value` still counts as given, so value="" yields an empty
            // string and the text is not looked at.
            std::string text = value ? value : property.text().get();
            // try_emplace leaves `text` unmoved when the name is already there, which is why it
            // can still be moved in the branch below. The last property of a name therefore wins,
            // unlike attributes, where the first does.
            const auto [at, isNew] = properties.try_emplace(name, std::move(text));
            if (!isNew) {
                at->second = Value(std::move(text));
            }
        }
        return true;
    }

    // `setPath` is the file that holds this element: the map itself for an embedded tileset, the
    // tileset's own file for an external one. The integers are optional and keep the defaults of
    // TilesetData when absent.
    bool readTilesetBody(const pugi::xml_node& node, const std::string& setPath, TilesetData& tileset) {
        tileset.name = node.attribute("name").as_string();
        if (!readInt(node, "tilewidth", tileset.tileWidth, false) ||
            !readInt(node, "tileheight", tileset.tileHeight, false) ||
            !readInt(node, "spacing", tileset.spacing, false) ||
            !readInt(node, "margin", tileset.margin, false) ||
            !readInt(node, "tilecount", tileset.tileCount, false) ||
            !readInt(node, "columns", tileset.columns, false)) {
            return false;
        }
        if (const pugi::xml_node image = node.child("image")) {
            tileset.imageSource = image.attribute("source").as_string();
            FileUtils& files = FileUtils::getInstance();
            // The image is looked for next to the file that names it, then by its name through
            // FileUtils. Finding it in neither place is no error here: `imagePath` stays empty and
            // `imageSource` still tells what was asked for.
            tileset.imagePath = files.fullPathRelativeTo(setPath, tileset.imageSource);
            if (tileset.imagePath.empty()) {
                tileset.imagePath = files.fullPathForFilename(tileset.imageSource);
            }
            if (!readInt(image, "width", tileset.imageWidth, false) ||
                !readInt(image, "height", tileset.imageHeight, false)) {
                return false;
            }
        }
        if (const pugi::xml_node properties = node.child("properties")) {
            return readProperties(properties, tileset.properties);
        }
        return true;
    }

    // `firstgid` and `source` come from the map's own element, even for an external tileset,
    // because the same tileset file may start at a different id in each map.
    bool readTilesetReference(const pugi::xml_node& node, TilesetData& tileset) {
        int firstGid = 1;
        if (!readInt(node, "firstgid", firstGid)) {
            return false;
        }
        // Id 0 means an empty cell in Tiled's format, so no tileset may begin there. The test also
        // keeps the cast to unsigned below from wrapping a negative number.
        if (firstGid < 1) {
            return fail("<tileset> 'firstgid' must be at least 1");
        }
        tileset.firstGid = static_cast<std::uint32_t>(firstGid);
        tileset.source = node.attribute("source").as_string();
        // Without a source the element is the tileset itself, and its image is resolved against
        // the map's path.
        if (tileset.source.empty()) {
            return readTilesetBody(node, m_fullPath, tileset);
        }
        FileUtils& files = FileUtils::getInstance();
        std::string path = files.fullPathRelativeTo(m_fullPath, tileset.source);
        if (path.empty()) {
            path = files.fullPathForFilename(tileset.source);
        }
        if (path.empty()) {
            return fail("tileset '" + tileset.source + "' not found");
        }
        // The size limit applies while reading, so an oversized tileset file fails before any XML
        // is parsed.
        const auto data = readAtMost(files.getFileSystem(), path, limits::kTilesetFileBytes,
                                     "tileset '" + tileset.source + "'");
        if (!data) {
            return fail(data.error());
        }
        pugi::xml_document document;
        // Unlike the map's text, these bytes are const, so pugixml parses a copy of its own.
        const pugi::xml_parse_result parsed = document.load_buffer(data.value().data(), data.value().size());
        if (!parsed) {
            return fail("tileset '" + tileset.source + "': XML error: " + parsed.description());
        }
        const pugi::xml_node root = document.document_element();
        if (std::string(root.name()) != "tileset") {
            return fail("tileset '" + tileset.source + "': root element is <" + root.name() +
                        ">, not <tileset>");
        }
        // Passing `path` rather than the map's path makes images resolve beside the tileset: for
        // ../sets/b.tsx named by maps/a.tmx, an image c.png is sought in sets/.
        return readTilesetBody(root, path, tileset);
    }

    // Nested groups are flattened: their tile layers and object groups join the same two lists as
    // top-level ones, in document order. The root is depth 0, so 32 groups inside one another are
    // accepted and the 33rd fails.
    bool readLayers(const pugi::xml_node& parent, int depth) {
        if (depth > kMaxGroupDepth) {
            return fail("group layers nest deeper than " + std::to_string(kMaxGroupDepth));
        }
        for (pugi::xml_node child : parent.children()) {
            const std::string name = child.name();
            if (name == "layer") {
                TileLayerData layer;
                if (!readTileLayer(child, layer)) {
                    return false;
                }
                m_map->layers.push_back(std::move(layer));
            } else if (name == "objectgroup") {
                ObjectGroupData group;
                if (!readObjectGroup(child, group)) {
                    return false;
                }
                m_map->objectGroups.push_back(std::move(group));
            } else if (name == "group") {
                if (!readLayers(child, depth + 1)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Relies on read() having set m_map and checked the map's size.
    bool readTileLayer(const pugi::xml_node& node, TileLayerData& layer) {
        layer.name = node.attribute("name").as_string();
        // Preset to the map's size, which stays when the layer has no width or height of its own.
        layer.width = m_map->width;
        layer.height = m_map->height;
        layer.visible = node.attribute("visible").as_int(1) != 0;
        if (!readInt(node, "width", layer.width, false) || !readInt(node, "height", layer.height, false) ||
            !readFloat(node, "opacity", layer.opacity) || !readFloat(node, "offsetx", layer.offsetX) ||
            !readFloat(node, "offsety", layer.offsetY)) {
            return false;
        }
        const std::string where = "layer '" + layer.name + "'";
        // Negative sizes must be refused before the cast to size_t below, where -1 would become a
        // huge number. The upper bounds keep a single layer within the cell limit already checked
        // for the map.
        if (layer.width < 0 || layer.height < 0 || layer.width > m_map->width ||
            layer.height > m_map->height) {
            return fail(where + ": size exceeds the map's");
        }
        if (const pugi::xml_node properties = node.child("properties");
            properties && !readProperties(properties, layer.properties)) {
            return false;
        }
        const pugi::xml_node data = node.child("data");
        if (!data) {
            return fail(where + " has no <data>");
        }
        // Chunks belong to infinite maps, and their cells are not laid out as one block of width
        // by height.
        if (data.child("chunk")) {
            return fail(where + ": chunked (infinite) data is not supported");
        }
        const std::size_t cells =
            static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        // Counts across all tile layers, those in groups included, and is tested before decoding
        // allocates anything. Layers that each pass on their own can still add up: a hundred of
        // 4194304 cells would need about 1.7 GB for their ids.
        m_cellCount += static_cast<long long>(cells);
        if (m_cellCount > limits::kMapCells) {
            return fail(where + ": the tile layers hold more than " + std::to_string(limits::kMapCells) +
                        " cells together");
        }
        // The decoder reports a bare reason, to which the layer's name is added here.
        const std::string reason = decodeLayerData(data, cells, layer.gids);
        return reason.empty() ? true : fail(where + ": " + reason);
    }

    bool readObjectGroup(const pugi::xml_node& node, ObjectGroupData& group) {
        group.name = node.attribute("name").as_string();
        group.visible = node.attribute("visible").as_int(1) != 0;
        if (!readFloat(node, "opacity", group.opacity)) {
            return false;
        }
        if (const pugi::xml_node properties = node.child("properties");
            properties && !readProperties(properties, group.properties)) {
            return false;
        }
        // Counts every child, not only objects, so the reservation is an upper bound: a
        // <properties> and 200 objects reserve 201 places. The list then fills without moving
        // objects already read.
        std::size_t children = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            ++children;
        }
        group.objects.reserve(children);
        for (pugi::xml_node objectNode = node.first_child(); objectNode;
             objectNode = objectNode.next_sibling()) {
            if (std::strcmp(objectNode.name(), "object") != 0) {
                continue;
            }
            // One pass over the object's attributes rather than a search by name for each one: stages
            // hold many objects of about a dozen attributes.
            ObjectAttributes found;
            for (pugi::xml_attribute attribute = objectNode.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                found.take(attribute);
            }
            // Made in place: a failure fails the whole map, so a half-read object never stays.
            TileObjectData& object = group.objects.emplace_back();
            // An absent attribute is a null pointer, which must not be turned into a string.
            object.name = found.name ? found.name : "";
            // `type` is preferred to `class` whenever it is present, even when it is empty.
            object.type = found.type ? found.type : found.className ? found.className : "";
            object.visible = found.visible.as_int(1) != 0;
            // The texts were collected above, so nothing is searched for again; the names passed
            // here serve only the error messages.
            if (!readInt(objectNode, "id", found.id, object.id, false) ||
                !readFloat(objectNode, "x", found.x, object.x) ||
                !readFloat(objectNode, "y", found.y, object.y) ||
                !readFloat(objectNode, "width", found.width, object.width) ||
                !readFloat(objectNode, "height", found.height, object.height) ||
                !readFloat(objectNode, "rotation", found.rotation, object.rotation)) {
                return false;
            }
            // Read as unsigned and wider than an int because Tiled keeps flip flags in the top
            // bits of a gid: tile 1 flipped horizontally is 2147483649, beyond INT_MAX. An absent
            // gid gives 0, an object without a tile.
            object.gid = static_cast<std::uint32_t>(found.gid.as_ullong(0));
            // Tiled writes the properties as an object's first child, when it has any.
            pugi::xml_node properties = objectNode.first_child();
            // Searches by name only when the first child is something else, such as a shape
            // element. With no children at all the handle is empty and the search is skipped.
            if (properties && std::strcmp(properties.name(), "properties") != 0) {
                properties = objectNode.child("properties");
            }
            if (properties && !readProperties(properties, object.properties)) {
                return false;
            }
        }
        return true;
    }

    // The name as the caller gave it, used to prefix error messages.
    std::string m_fileName;
    // The base against which relative tileset and image paths are resolved.
    std::string m_fullPath;
    std::string m_error;
    // Borrowed from the caller of read(), null until the header has been accepted.
    TileMapData* m_map = nullptr;
    long long m_cellCount = 0;  ///< cells of the tile layers read so far
};
}  // namespace

// Returns the first group of that name in document order, or null. The pointer leads into
// `objectGroups`, so it dies with this object or when that list is changed.
const ObjectGroupData* TileMapData::findObjectGroup(const std::string& name) const {
    for (const ObjectGroupData& group : objectGroups) {
        if (group.name == name) {
            return &group;
        }
    }
    return nullptr;
}

// The same for tile layers: first match, null when there is none, and valid only while `layers` is
// left unchanged.
const TileLayerData* TileMapData::findLayer(const std::string& name) const {
    for (const TileLayerData& layer : layers) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}

LoadResult<TileMapData> TileMapData::loadFile(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        return LoadResult<TileMapData>::failure(name + ": file not found or unreadable");
    }
    // Messages carry the name as given rather than the resolved path.
    auto data = readAtMost(files.getFileSystem(), path, limits::kMapFileBytes, name);
    if (!data) {
        return LoadResult<TileMapData>::failure(data.error());
    }
    // Moved into a mutable buffer because the parser writes into it.
    FileBytes bytes = std::move(data).value();
    TileMapData map;
    MapReader reader(name, path);
    if (!reader.read(bytes, map)) {
        // The partly filled map is dropped here, so callers never see half a map.
        return LoadResult<TileMapData>::failure(reader.error());
    }
    return LoadResult<TileMapData>::success(std::move(map));
}

LoadResult<TileMapData> TileMapData::parse(const std::string& text, const std::string& fileName) {
    TileMapData map;
    // The name prefixes messages and anchors relative tileset paths. It need not belong to an
    // existing file: an empty path is not treated as a failure here, as it is in loadFile.
    MapReader reader(fileName, FileUtils::getInstance().fullPathForFilename(fileName));
    // Copied because parsing writes into the buffer and `text` is the caller's.
    FileBytes bytes(text.begin(), text.end());
    if (!reader.read(bytes, map)) {
        return LoadResult<TileMapData>::failure(reader.error());
    }
    return LoadResult<TileMapData>::success(std::move(map));
}

}  // namespace engine
