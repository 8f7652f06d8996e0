#pragma once

#include "engine/io/LoadResult.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The "info" block of a BMFont file.
struct BitmapFontInfo {
    std::string face;
    int size = 0;  ///< in pixels; negative when the tool matched the cell height
    bool bold = false;
    bool italic = false;
    bool unicode = false;
    int stretchH = 100;            ///< percent
    std::array<int, 4> padding{};  ///< up, right, down, left, in pixels
    std::array<int, 2> spacing{};  ///< horizontal, vertical, in pixels
};

/// The "common" block of a BMFont file.
struct BitmapFontCommon {
    int lineHeight = 0;  ///< distance between lines, in pixels
    int base = 0;        ///< from the top of a line to the baseline, in pixels
    int scaleW = 0;      ///< page width in pixels
    int scaleH = 0;      ///< page height in pixels
    int pages = 0;
};

/// One glyph ("char") of a BMFont file, in pixels of its page.
struct BitmapGlyph {
    std::uint32_t id = 0;  ///< Unicode code point
    int x = 0;
    int y = 0;  ///< from the top of the page
    int width = 0;
    int height = 0;
    int xOffset = 0;   ///< from the pen position to the glyph's left
    int yOffset = 0;   ///< from the top of the line to the glyph's top
    int xAdvance = 0;  ///< pen movement after the glyph
    int page = 0;
};

/// What an AngelCode BMFont file holds (text or XML form). Unknown blocks and attributes are ignored;
/// "chars count" and "kernings" are optional.
struct BitmapFontData {
    BitmapFontInfo info;
    BitmapFontCommon common;
    std::vector<std::string> pages;  ///< page image file names by page id, as written in the file
    std::map<std::uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kernings;  ///< (first, second) → pixels

    /// The glyph of code point `id`, or null.
    const BitmapGlyph* findGlyph(std::uint32_t id) const;
    /// The extra advance between `first` and `second`, in pixels (0 without a kerning pair).
    int kerning(std::uint32_t first, std::uint32_t second) const;

    /// Reads the font file `name` through `FileUtils`.
    static LoadResult<BitmapFontData> loadFile(const std::string& name);
    /// Parses font text in either form (XML when it starts with "<"); `fileName` names it in errors.
    static LoadResult<BitmapFontData> parse(const std::string& text, const std::string& fileName);
};

}  // namespace engine
