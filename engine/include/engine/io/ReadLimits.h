#pragma once

#include <cstdint>

namespace engine::limits {

// What the engine's readers accept from one file. Each is far above what the game's assets need (the
// figures in brackets), yet keeps one hostile file well under 200 MB and a few seconds. A reader refuses
// a file past its limit with one line, before it reads or allocates for it.

/// A Tiled map: stage and hint files (about 10 KB).
constexpr std::uint64_t kMapFileBytes = 4u << 20;
/// An external Tiled tileset (none are used).
constexpr std::uint64_t kTilesetFileBytes = 1u << 20;
/// Tile cells of all tile layers of one map together, 512 × 512 (stages have none).
constexpr long long kMapCells = 1 << 18;
/// A property list: sprite-sheet atlases and body files (under 40 KB).
constexpr std::uint64_t kPropertyListBytes = 4u << 20;
/// A BMFont description (under 30 KB).
constexpr std::uint64_t kFontFileBytes = 1u << 20;
/// A PNG file (under 400 KB).
constexpr std::uint64_t kImageFileBytes = 32u << 20;
/// Pixels of one image, 4096 × 4096: 64 MB once decoded (the largest sheet is 2048 × 1412).
constexpr long long kImagePixels = 4096LL * 4096LL;
/// True for an image of `width` × `height` pixels within `kImagePixels`.
constexpr bool isWithinImagePixels(long long width, long long height) {
    return width * height <= kImagePixels;
}
/// A sound file (under 110 KB).
constexpr std::uint64_t kSoundFileBytes = 16u << 20;
/// A strings file (under 20 KB).
constexpr std::uint64_t kTextFileBytes = 1u << 20;

}  // namespace engine::limits
