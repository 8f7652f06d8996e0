#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/io/BitmapFontData.h"

namespace engine {

/// Horizontal alignment of the lines of a text block.
enum class TextAlignment { Left, Center, Right };

/// One glyph placed in a text block.
struct PlacedGlyph {
    std::uint32_t codePoint = 0;  ///< the character
    int page = 0;                 ///< page image of the font
    Rect sourceInPixels;          ///< region in the page, origin top-left, y down
    Rect quad;  ///< where it is drawn, in font pixels, origin bottom-left of the block, y up
};

/// A laid-out block of text in font pixels.
struct GlyphLayout {
    std::vector<PlacedGlyph> glyphs;  ///< in text order
    Size sizeInPixels;                ///< widest line × (lines × line height)
    int lineCount = 0;
    std::vector<std::uint32_t> missing;  ///< code points the font has no glyph for, each once
};

/// Splits UTF-8 text into code points; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

/// Lays `text` out with `font`: glyphs advance by their x advance plus kerning, lines break at '\n' and
/// are `lineHeight` apart, each line aligned inside the widest. A line's width is its pen advance or its
/// last glyph's right edge, whichever is larger. With `maxLineWidthPixels` above 0, a line that would
/// grow past it breaks at its last space (a longer word stays whole); 0 means no limit.
GlyphLayout layoutText(const BitmapFontData& font, const std::string& text, TextAlignment alignment,
                       float maxLineWidthPixels = 0.0f);

}  // namespace engine
