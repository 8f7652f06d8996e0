#pragma once

#include <optional>
#include <string>

#include "artkit/TextPainter.h"

namespace artkit {

/// What one bitmap font holds and how its glyphs look; sizes in pixels of the art.
struct BitmapFontSpec {
    /// Written as name.fnt (BMFont text format) with its page name.png.
    std::string name;
    /// Font, em size, fill, outline and shadow of every glyph.
    TextStyle style;
    /// Height of a line; digits are centred vertically in it, so a label's middle is the digits' middle.
    int lineHeight = 0;
    /// The characters (UTF-8) that the font holds; the space is always added.
    std::string characters;
};

/// Renders a bitmap font and returns its .fnt text, with the page picture in page; empty if it does not fit.
[[nodiscard]] std::optional<std::string> buildBitmapFont(const BitmapFontSpec& fontSpec,
                                                         std::optional<Canvas>& page);

/// Writes dir/name.fnt and dir/name.png; false (and one line on stderr) on failure.
[[nodiscard]] bool writeBitmapFont(const BitmapFontSpec& fontSpec, const std::string& dir);

/// Every printable ASCII character from '!' to '~'.
std::string printableAscii();

}  // namespace artkit
