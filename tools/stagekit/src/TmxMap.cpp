/*
 * Reads and writes Tiled TMX files, converting object rectangles between the file's scaled
 * coordinates, with y running down from the top, and the program's unscaled ones, with y running
 * up from the bottom. Reading goes from the file text through parse, which checks the XML and the
 * map size before readGroups collects the objects; writing applies the reverse conversion and
 * numbers the layers anew. Both directions depend on the map height in pixels and on
 * kContentScale, so a change to one formula needs the matching change in the other. Failures while
 * reading come back as an empty optional with a message in error.
 */
#include "stagekit/TmxMap.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace stagekit {

namespace {

std::string formatNumber(float value) {
    char text[32];
    // Whole numbers take their own branch because %.4g would turn 12346 into 1.235e+04. Other
    // values keep four significant digits, so 12.3456 becomes 12.35.
    if (std::nearbyint(value) == value) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    }
    return text;
}

// The first character that is not a blank, or 0 when there is none.
char firstNonBlank(const std::string& text) {
    const auto at = text.find_first_not_of(" \t\r\n");
    return at == std::string::npos ? '\0' : text[at];
}

// The object groups of `parent`, those inside group layers included, in file order.
void readGroups(const pugi::xml_node& parent, float mapHeight, std::vector<TmxGroup>& groups) {
    const float scale = StageGeometry::kContentScale;
    for (const pugi::xml_node child : parent.children()) {
        if (std::string(child.name()) == "group") {
            // The nested groups are appended to the same flat list, so the enclosing layer's name
            // and nesting are not kept.
            readGroups(child, mapHeight, groups);
            continue;
        }
        if (std::string(child.name()) != "objectgroup") {
            continue;
        }
        TmxGroup group;
        group.name = child.attribute("name").as_string();
        for (const pugi::xml_node node : child.children("object")) {
            TmxObject object;
            object.id = node.attribute("id").as_int();
            object.name = node.attribute("name").as_string();
            // Tiled has used both names for this attribute. The presence of type decides, so an
            // empty type still wins over class.
            object.type = node.attribute("type") ? node.attribute("type").as_string()
                                                 : node.attribute("class").as_string();
            object.templateFile = node.attribute("template").as_string();
            // pugixml returns 0 for a missing attribute, so an object saved without width or
            // height gets a zero size here.
            const float x = node.attribute("x").as_float();
            const float y = node.attribute("y").as_float();
            const float w = node.attribute("width").as_float();
            const float h = node.attribute("height").as_float();
            // The file gives the top edge measured downwards, the rectangle needs the bottom edge
            // measured upwards. With a map height of 1000, y 100 and height 50, the bottom edge is
            // 1000 - 100 - 50 = 850 before the division by scale.
            object.rect = {x / scale, (mapHeight - y - h) / scale, w / scale, h / scale};
            for (const pugi::xml_node property : node.child("properties").children("property")) {
                // A repeated property name keeps the last value, and a property without a value
                // attribute is stored as an empty string.
                object.properties[property.attribute("name").as_string()] =
                    property.attribute("value").as_string();
            }
            group.objects.push_back(std::move(object));
        }
        groups.push_back(std::move(group));
    }
}

}  // namespace

// The first group of that name wins. The pointer refers into groups, so it must not be used after
// that vector changes or the map is gone.
const TmxGroup* TmxMap::group(const std::string& name) const {
    for (const TmxGroup& g : groups) {
        if (g.name == name) {
            return &g;
        }
    }
    return nullptr;
}

std::optional<TmxMap> TmxFile::parse(const std::string& text, std::string& error) {
    const char first = firstNonBlank(text);
    if (first == '\0') {
        error = "the file is empty";
        return std::nullopt;
    }
    // Caught before the XML parser runs, so that a map saved as JSON gets a message saying what to
    // do instead of a syntax error.
    if (first == '{' || first == '[') {
        error = "JSON maps are not read: save as TMX";
        return std::nullopt;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    if (!parsed) {
        error = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("map");
    if (!root) {
        error = "no <map> element";
        return std::nullopt;
    }
    TmxMap map;
    map.width = root.attribute("width").as_int();
    map.height = root.attribute("height").as_int();
    map.tileWidth = root.attribute("tilewidth").as_int();
    map.tileHeight = root.attribute("tileheight").as_int();
    // A missing attribute reads as 0 and is refused here too. The height has to be known before
    // readGroups, which flips y against it: 20 rows of 32 pixels give 640.
    if (map.height <= 0 || map.tileHeight <= 0 || map.width <= 0 || map.tileWidth <= 0) {
        error = "the map has no size";
        return std::nullopt;
    }
    readGroups(root, static_cast<float>(map.height * map.tileHeight), map.groups);
    for (const pugi::xml_node tileset : root.children("tileset")) {
        // An external tileset names its file in its own source attribute, an embedded one in its
        // image element. The path is stored as written, without resolving it against the map's
        // folder.
        const char* file = tileset.attribute("source")
                               ? tileset.attribute("source").as_string()
                               : tileset.child("image").attribute("source").as_string();
        if (*file != '\0') {
            map.files.emplace_back(file);
        }
    }
    return map;
}

std::optional<TmxMap> TmxFile::read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto map = parse(text.str(), error);
    if (!map) {
        // parse knows nothing of the file, so the path is put in front of its message here.
        error = path + ": " + error;
    }
    return map;
}

void TmxFile::write(const TmxMap& map, std::ostream& out) {
    pugi::xml_document doc;
    // The declaration has to be the first node, since XML allows nothing before it.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("map");
    // One above the highest object id in any group: ids 3, 7 and 5 give 8, and a map without
    // objects gives 1.
    int nextObject = 1;
    for (const TmxGroup& g : map.groups) {
        for (const TmxObject& o : g.objects) {
            nextObject = std::max(nextObject, o.id + 1);
        }
    }
    root.append_attribute("version") = "1.8";
    root.append_attribute("tiledversion") = "1.8.2";
    root.append_attribute("orientation") = "orthogonal";
    root.append_attribute("renderorder") = "right-down";
    root.append_attribute("width") = map.width;
    root.append_attribute("height") = map.height;
    root.append_attribute("tilewidth") = map.tileWidth;
    root.append_attribute("tileheight") = map.tileHeight;
    root.append_attribute("infinite") = 0;
    root.append_attribute("nextlayerid") = static_cast<int>(map.groups.size()) + 1;
    root.append_attribute("nextobjectid") = nextObject;
    const float mapHeight = static_cast<float>(map.height * map.tileHeight);
    const float scale = StageGeometry::kContentScale;
    // Layers are numbered from 1 in list order, which is why nextlayerid above is the group count
    // plus one.
    int layerId = 1;
    for (const TmxGroup& g : map.groups) {
        pugi::xml_node groupNode = root.append_child("objectgroup");
        groupNode.append_attribute("id") = layerId++;
        groupNode.append_attribute("name") = g.name.c_str();
        for (const TmxObject& o : g.objects) {
            pugi::xml_node node = groupNode.append_child("object");
            node.append_attribute("id") = o.id;
            node.append_attribute("name") = o.name.c_str();
            if (!o.type.empty()) {
                node.append_attribute("type") = o.type.c_str();
            }
            node.append_attribute("x") = formatNumber(o.rect.x * scale).c_str();
            // The reverse of the flip in readGroups: a top edge at 900 in a map 1000 high is
            // written as y 100.
            node.append_attribute("y") = formatNumber(mapHeight - o.rect.top() * scale).c_str();
            // A zero size is left out, which reads back as 0.
            if (o.rect.width != 0) {
                node.append_attribute("width") = formatNumber(o.rect.width * scale).c_str();
            }
            if (o.rect.height != 0) {
                node.append_attribute("height") = formatNumber(o.rect.height * scale).c_str();
            }
            if (!o.properties.empty()) {
                pugi::xml_node properties = node.append_child("properties");
                for (const auto& [key, value] : o.properties) {
                    pugi::xml_node property = properties.append_child("property");
                    property.append_attribute("name") = key.c_str();
                    // Every property is declared as bool, so values should come from
                    // TmxFile::boolText, as those of StageWriter do.
                    property.append_attribute("type") = "bool";
                    property.append_attribute("value") = value.c_str();
                }
            }
        }
    }
    doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
}

// Replaces an existing file at path, but the folder must already exist because ofstream does not
// create it.
bool TmxFile::save(const TmxMap& map, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    write(map, out);
    return static_cast<bool>(out);
}

}  // namespace stagekit
