#include "engine/scene/TMXLayer.h"

#include "engine/io/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

// A layer of one row over a 16 × 8 tileset image of two 8 × 8 tiles (global ids 1 and 2).
int tilesDrawnOf(const std::vector<std::uint32_t>& gids) {
    TileMapData map;
    map.width = static_cast<int>(gids.size());
    map.height = 1;
    map.tileWidth = 8;
    map.tileHeight = 8;
    TileLayerData layer;
    layer.name = "ground";
    layer.width = map.width;
    layer.height = 1;
    layer.gids = gids;
    TMXLayer::Tileset tileset;
    tileset.data.firstGid = 1;
    tileset.data.tileWidth = 8;
    tileset.data.tileHeight = 8;
    tileset.data.tileCount = 2;
    tileset.data.columns = 2;
    tileset.texture = Texture::createWithPixels("tiles", 16, 8, std::vector<std::uint8_t>(16 * 8 * 4, 255));
    TMXLayer* node = TMXLayer::create(layer, map, {tileset});
    EXPECT_NE(node, nullptr);
    ValueMap description;
    node->describe(description);
    return description.at("tiles").asInt();
}

// Ids beyond the tileset's tiles (up to the largest a file can hold, flags included) draw nothing and
// never reach the arithmetic of a tile's place in the image.
TEST(TMXLayerTest, TileIdsBeyondTheTilesetAreSkipped) {
    EXPECT_EQ(tilesDrawnOf({1, 2, 0}), 2);
    EXPECT_EQ(tilesDrawnOf({1, 3, 0xFFFFFFFFu, 0x0FFFFFFFu, 2 | kTileFlippedHorizontally}), 2);
}

}  // namespace
}  // namespace engine
