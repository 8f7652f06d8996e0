#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "artkit/Mask.h"

namespace artkit {

/// One glyph rasterised at a size: its coverage bitmap and where it stands relative to the pen.
struct Glyph {
    Mask bitmap{0, 0};
    /// Left edge of the bitmap relative to the pen position, in pixels.
    int offsetX = 0;
    /// Top edge of the bitmap relative to the baseline (negative above it), in pixels.
    int offsetY = 0;
    /// How far the pen moves after the glyph, in pixels.
    float advance = 0.0f;
};

/// Text rasterised into one mask, with the baseline and the pen positions it was laid out on.
struct TextImage {
    Mask mask{0, 0};
    /// Row of the baseline inside the mask.
    int baseline = 0;
    /// Column of the first pen position inside the mask.
    int originX = 0;
    /// Total advance width of the text in pixels.
    float advance = 0.0f;
    /// Ink extent inside the mask: first and last columns and rows that hold coverage.
    int inkLeft = 0, inkTop = 0, inkRight = -1, inkBottom = -1;
};

/// A TrueType font read from a file (sizes are the em size in pixels).
class Font {
public:
    /// Reads a font file; empty (and one line on stderr naming the file) if it cannot be read or parsed.
    [[nodiscard]] static std::optional<Font> load(const std::string& path);

    /// Distance from the baseline up to the font's ascender at this size, in pixels.
    float ascent(float size) const;
    /// Distance from the baseline down to the font's descender at this size (positive), in pixels.
    float descent(float size) const;
    /// True when the font has a glyph for the code point.
    bool hasGlyph(int codepoint) const;
    /// Rasterises one code point.
    Glyph glyph(int codepoint, float size) const;
    /// The advance width of a UTF-8 text including kerning, in pixels.
    float measure(const std::string& text, float size) const;
    /// Rasterises a UTF-8 text on one line, with padding pixels of empty border on every side.
    TextImage render(const std::string& text, float size, int padding) const;

    /// The file the font was read from.
    const std::string& path() const { return m_path; }

private:
    struct Data;
    explicit Font(std::shared_ptr<const Data> data, std::string path);

    std::shared_ptr<const Data> m_data;
    std::string m_path;
};

}  // namespace artkit
