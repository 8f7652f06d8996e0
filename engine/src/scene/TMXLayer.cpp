/*
 * Builds the quads of one tile layer once, during init, and afterwards only draws them. Each
 * cell's global id is stripped of its flip bits, matched to a tileset, turned into a source and a
 * destination rect and added to the batch of that tileset. Batches run parallel to the tileset
 * list, so tiles are drawn set by set and not cell by cell. Cells that are empty or cannot be
 * resolved are skipped.
 */
#include "engine/scene/TMXLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/CreateAutoreleased.h"
#include "engine/io/Texture.h"
#include "engine/scene/NodeServices.h"

namespace engine {
namespace {

// The tileset a global id belongs to: the one with the largest first id not above it.
int tilesetFor(std::uint32_t gid, const std::vector<TMXLayer::Tileset>& tilesets) {
    // Stays -1 when the id lies below every first id. The sets need not be sorted: with first ids
    // 101 and 1, id 150 gives index 0 and id 50 gives index 1.
    int best = -1;
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        if (tilesets[i].data.firstGid <= gid &&
            (best < 0 ||
             tilesets[i].data.firstGid > tilesets[static_cast<std::size_t>(best)].data.firstGid)) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Tiled applies the diagonal flip (a transpose) first, then the horizontal, then the vertical one.
void applyFlips(TexturedQuad& quad, std::uint32_t gid) {
    // Only texture coordinates move, never corner positions. Corners 0 and 1 share a row, 0 and 2
    // a column, so exchanging 0 and 3 mirrors the image across a diagonal.
    if (gid & kTileFlippedDiagonally) {
        std::swap(quad.uvs[0], quad.uvs[3]);
    }
    if (gid & kTileFlippedHorizontally) {
        std::swap(quad.uvs[0], quad.uvs[1]);
        std::swap(quad.uvs[2], quad.uvs[3]);
    }
    if (gid & kTileFlippedVertically) {
        std::swap(quad.uvs[0], quad.uvs[2]);
        std::swap(quad.uvs[1], quad.uvs[3]);
    }
}

// Where the tile `local` (its id less the set's first id) lies in the set's image, in pixels; false when
// the id lies beyond the image's tiles. In 64 bits: an id may be as large as 0x0FFFFFFF.
bool tileSource(const TilesetData& tileset, const Texture& texture, std::uint32_t local, Rect& source) {
    const long long stepX = static_cast<long long>(tileset.tileWidth) + tileset.spacing;
    const long long stepY = static_cast<long long>(tileset.tileHeight) + tileset.spacing;
    // Without a stated column count it is worked out from the image. One spacing is added because
    // the last tile has no gap after it: 137 pixels with margin 1, spacing 1 and 16 pixel tiles
    // give (137 - 2 + 1) / 17 = 8.
    const long long columns =
        tileset.columns > 0
            ? tileset.columns
            : std::max(1LL, (texture.getPixelsWide() - 2LL * tileset.margin + tileset.spacing) /
                                std::max(1LL, stepX));
    // Rounds up so that a partly filled last row counts: 10 tiles in 4 columns make 3 rows.
    const long long rows =
        tileset.tileCount > 0
            ? (tileset.tileCount + columns - 1) / columns
            : std::max(1LL, (texture.getPixelsHigh() - 2LL * tileset.margin + tileset.spacing) /
                                std::max(1LL, stepY));
    // The second test rejects the unused places of a partly filled last row, such as tile 10 of 10
    // in a grid of 12.
    if (local >= columns * rows ||
        (tileset.tileCount > 0 && local >= static_cast<std::uint32_t>(tileset.tileCount))) {
        return false;
    }
    // Tile 10 in 8 columns with margin 1 and steps of 17 lies in column 2, row 1, so at pixel (35,
    // 18).
    source = Rect(static_cast<float>(tileset.margin + (local % columns) * stepX),
                  static_cast<float>(tileset.margin + (local / columns) * stepY),
                  static_cast<float>(tileset.tileWidth), static_cast<float>(tileset.tileHeight));
    return true;
}

}  // namespace

TMXLayer* TMXLayer::create(const TileLayerData& layer, const TileMapData& map,
                           const std::vector<Tileset>& tilesets) {
    return createAutoreleased(new TMXLayer(), &TMXLayer::initWithLayer, layer, map, tilesets);
}

bool TMXLayer::initWithLayer(const TileLayerData& layer, const TileMapData& map,
                             const std::vector<Tileset>& tilesets) {
    if (!Node::init()) {
        return false;
    }
    // Kept so that getTileGIDAt and describe can answer after the map data is gone.
    m_data = layer;
    const float scale = NodeServices::getContentScaleFactor();
    setContentSize(
        Size(static_cast<float>(map.width * map.tileWidth), static_cast<float>(map.pixelHeight())) / scale);
    setVisible(layer.visible);
    // Clamped first because the cast to 8 bits would wrap; 0.5 becomes 127.5 and rounds to 128.
    setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255.0f)));

    // Sets without a texture get a batch too, so that a tileset index is also a batch index.
    m_batches.resize(tilesets.size());
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        m_batches[i].texture = tilesets[i].texture;
    }
    const std::size_t cells = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
    // The id list may be shorter than the grid; the cells past its end stay empty. A width of zero
    // gives no cells, so the divisions by the width below are not reached.
    for (std::size_t cell = 0; cell < std::min(cells, layer.gids.size()); ++cell) {
        const std::uint32_t gid = layer.gids[cell] & kTileGidMask;
        if (gid == 0) {
            continue;
        }
        const int set = tilesetFor(gid, tilesets);
        if (set < 0 || !tilesets[static_cast<std::size_t>(set)].texture) {
            continue;
        }
        const TilesetData& tileset = tilesets[static_cast<std::size_t>(set)].data;
        const Texture& texture = *tilesets[static_cast<std::size_t>(set)].texture;
        Rect source;
        if (!tileSource(tileset, texture, gid - tileset.firstGid, source)) {
            continue;
        }
        const int column = static_cast<int>(cell % static_cast<std::size_t>(layer.width));
        // Rows count from the top while y grows upwards, hence the reversal below: with 10 rows of
        // 32 pixels, row 0 starts at y = 288 before scaling.
        const int row = static_cast<int>(cell / static_cast<std::size_t>(layer.width));
        // A tile stands on the bottom-left corner of its cell, as Tiled draws taller tiles.
        const Rect destination(static_cast<float>(column * map.tileWidth) / scale,
                               static_cast<float>((map.height - 1 - row) * map.tileHeight) / scale,
                               static_cast<float>(tileset.tileWidth) / scale,
                               static_cast<float>(tileset.tileHeight) / scale);
        TexturedQuad quad = makeTextureQuad(destination, source, texture.getContentSizeInPixels(), false);
        // Takes the raw id, since the masked one has lost its flip bits.
        applyFlips(quad, layer.gids[cell]);
        m_batches[static_cast<std::size_t>(set)].quads.add(quad);
        ++m_tileCount;
    }
    return true;
}

std::uint32_t TMXLayer::getTileGIDAt(int x, int y) const {
    // A position outside the layer reads as 0, just like an empty cell.
    if (x < 0 || y < 0 || x >= m_data.width || y >= m_data.height) {
        return 0;
    }
    const std::size_t cell =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(m_data.width) + static_cast<std::size_t>(x);
    return cell < m_data.gids.size() ? m_data.gids[cell] & kTileGidMask : 0;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& world) {
    // Colour and opacity are read at each draw, so changing them needs no rebuilding of quads.
    const Color4B color(getColor(), getOpacity());
    for (const Batch& batch : m_batches) {
        batch.quads.draw(renderer, world, batch.texture.get(), color);
    }
}

void TMXLayer::describe(ValueMap& description) const {
    Node::describe(description);
    description["layer"] = m_data.name;
    description["tiles"] = m_tileCount;
}

}  // namespace engine
