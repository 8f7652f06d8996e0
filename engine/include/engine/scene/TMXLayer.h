#pragma once

#include <vector>

#include "engine/io/TileMapData.h"
#include "engine/render/QuadBatch.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

/// One tile layer of a `TMXTiledMap`, drawn as textured quads from its tilesets (flip flags honoured).
/// Its content size is the map's in points; the map places it at the layer's offset.
class TMXLayer : public Node {
public:
    /// One tileset as the layer draws from it.
    struct Tileset {
        TilesetData data;         ///< as the map file declares it
        RefPtr<Texture> texture;  ///< null when the tileset has no image; its tiles are then skipped
    };

    /// A new autoreleased layer of `layer` from a map of `map` with the resolved `tilesets`.
    static TMXLayer* create(const TileLayerData& layer, const TileMapData& map,
                            const std::vector<Tileset>& tilesets);

    /// Second construction phase: builds the quads of every non-empty cell.
    bool initWithLayer(const TileLayerData& layer, const TileMapData& map,
                       const std::vector<Tileset>& tilesets);

    /// The layer's name in the map file.
    const std::string& getLayerName() const { return m_data.name; }
    /// Size in tiles.
    Size getLayerSize() const {
        return Size(static_cast<float>(m_data.width), static_cast<float>(m_data.height));
    }
    /// The global id at column `x`, row `y` from the top-left, flags removed; 0 for empty or outside.
    std::uint32_t getTileGIDAt(int x, int y) const;
    /// The layer's custom properties as text.
    const ValueMap& getProperties() const { return m_data.properties; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    /// Adds "layer" (its name) and "tiles" (the number of tiles drawn).
    void describe(ValueMap& description) const override;

protected:
    TMXLayer() = default;

private:
    struct Batch {
        RefPtr<Texture> texture;
        QuadBatch quads;
    };

    TileLayerData m_data;
    std::vector<Batch> m_batches;
    int m_tileCount = 0;
};

}  // namespace engine
