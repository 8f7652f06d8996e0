#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/io/TileMapData.h"
#include "engine/scene/Node.h"
#include "engine/scene/TMXLayer.h"
#include "engine/scene/TMXObjectGroup.h"

namespace engine {

/// A Tiled map as a node: its tile layers are children drawn in file order at the map's origin, and its
/// object groups are kept as objects in points for the game to read. The content size is the map's
/// size in points (pixels divided by the director's content scale factor); anchor (0, 0).
class TMXTiledMap : public Node {
public:
    /// A new autoreleased map read from `tmxFile` (through `FileUtils`); null, with one log line naming the
    /// file and the reason, when it cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);

    /// Second construction phase: reads the file, makes the layers and the object groups.
    bool initWithTMXFile(const std::string& tmxFile);

    /// The object group called `name`, or null.
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    /// Every object group in file order.
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return m_objectGroups; }
    /// The tile layer called `name`, or null.
    TMXLayer* getLayer(const std::string& name) const;
    /// Size in tiles.
    Size getMapSize() const { return m_mapSize; }
    /// Size of one tile in the file's pixels.
    Size getTileSize() const { return m_tileSize; }
    /// The map's custom properties as text.
    const ValueMap& getProperties() const { return m_properties; }
    /// One custom property of the map; a null value when absent.
    Value getProperty(const std::string& name) const;
    /// The file the map was read from.
    const std::string& getFileName() const { return m_fileName; }

    /// Adds "map" (the file name).
    void describe(ValueMap& description) const override;

protected:
    TMXTiledMap() = default;

private:
    std::string m_fileName;
    Size m_mapSize;
    Size m_tileSize;
    ValueMap m_properties;
    std::vector<RefPtr<TMXObjectGroup>> m_objectGroups;
    std::vector<TMXLayer*> m_layers;  // children
};

}  // namespace engine
