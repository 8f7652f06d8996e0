/*
 * Loads a tile map file and builds a node from it, with one TMXLayer child for each tile layer,
 * and keeps object groups and properties for lookup by name. Tileset images are resolved before
 * the layers, because a layer builds its quads from them while it is being created. A missing
 * image costs only the tiles of its set, whereas a file that fails to load or a layer that cannot
 * be created fails the whole map.
 */
#include "engine/scene/TMXTiledMap.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"
#include "engine/scene/NodeServices.h"

namespace engine {
namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // Keeps the slash so that a file name can be appended directly: "maps/a.tmx" gives "maps/" and
    // "a.tmx" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A tileset image is named relative to the file that declares the set: the map, or its .tsx file.
Texture* findTilesetImage(const std::string& mapFile, const TilesetData& tileset) {
    std::string base = folderOf(mapFile);
    // The .tsx path is itself relative to the map: "maps/a.tmx" with source "sets/b.tsx" and image
    // "c.png" gives "maps/sets/c.png".
    if (!tileset.source.empty()) {
        base += folderOf(tileset.source);
    }
    FileUtils& files = FileUtils::getInstance();
    TextureCache& textures = TextureCache::getInstance();
    if (files.isFileExist(base + tileset.imageSource)) {
        return textures.addImage(base + tileset.imageSource);
    }
    // Falls back to the image name exactly as the map data gives it.
    return textures.addImage(tileset.imageSource);
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return createAutoreleased(new TMXTiledMap(), &TMXTiledMap::initWithTMXFile, tmxFile);
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (!Node::init()) {
        return false;
    }
    LoadResult<TileMapData> loaded = TileMapData::loadFile(tmxFile);
    if (!loaded) {
        logPrint(LogPriority::Error, "tmx", "%s", loaded.error().c_str());
        return false;
    }
    TileMapData data = std::move(loaded).value();
    if (data.orientation != "orthogonal") {
        logPrint(LogPriority::Warn, "tmx", "%s: %s maps are drawn as orthogonal ones", tmxFile.c_str(),
                 data.orientation.c_str());
    }
    m_fileName = tmxFile;
    m_mapSize = Size(static_cast<float>(data.width), static_cast<float>(data.height));
    m_tileSize = Size(static_cast<float>(data.tileWidth), static_cast<float>(data.tileHeight));
    m_properties = std::move(data.properties);
    const float scale = NodeServices::getContentScaleFactor();
    // In points: 20 tiles of 32 pixels at scale factor 2 make a width of 320.
    setContentSize(Size(m_mapSize.width * m_tileSize.width, m_mapSize.height * m_tileSize.height) / scale);

    std::vector<TMXLayer::Tileset> tilesets;
    for (const TilesetData& tileset : data.tilesets) {
        TMXLayer::Tileset resolved;
        resolved.data = tileset;
        if (!tileset.imageSource.empty()) {
            Texture* texture = findTilesetImage(tmxFile, tileset);
            if (!texture) {
                logPrint(LogPriority::Warn, "tmx",
                         "%s: tileset '%s' image '%s' not found; its tiles are not drawn", tmxFile.c_str(),
                         tileset.name.c_str(), tileset.imageSource.c_str());
            }
            resolved.texture = RefPtr<Texture>(texture);
        }
        // A set without a texture is kept as well. If it were dropped, tilesetFor would assign its
        // ids to the set with the next lower first id.
        tilesets.push_back(std::move(resolved));
    }
    int z = 0;
    for (const TileLayerData& layer : data.layers) {
        TMXLayer* node = TMXLayer::create(layer, data, tilesets);
        if (!node) {
            return false;
        }
        // Layer offsets grow downwards and node positions upwards, so y changes sign: an offset of
        // 10 pixels at scale factor 2 becomes -5.
        node->setPosition(layer.offsetX / scale, -layer.offsetY / scale);
        // Each layer gets a higher z than the one before it, which preserves their order in the
        // data.
        addChild(node, z++);
        m_layers.push_back(node);
    }
    // Names, objects and properties are moved out of the data here, so nothing after this loop may
    // read the groups.
    for (ObjectGroupData& group : data.objectGroups) {
        std::vector<MapObject> objects;
        objects.reserve(group.objects.size());
        for (TileObjectData& object : group.objects) {
            objects.push_back(tileObjectToMapObject(std::move(object), data.pixelHeight(), scale));
        }
        m_objectGroups.push_back(
            TMXObjectGroup::create(std::move(group.name), std::move(objects), std::move(group.properties)));
    }
    return true;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const RefPtr<TMXObjectGroup>& group : m_objectGroups) {
        // With duplicate names the first group in the data wins; getLayer does the same for
        // layers.
        if (group->getGroupName() == name) {
            return group.get();
        }
    }
    return nullptr;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (TMXLayer* layer : m_layers) {
        if (layer->getLayerName() == name) {
            return layer;
        }
    }
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& name) const {
    const auto found = m_properties.find(name);
    return found == m_properties.end() ? Value() : found->second;
}

void TMXTiledMap::describe(ValueMap& description) const {
    Node::describe(description);
    description["map"] = m_fileName;
}

}  // namespace engine
