/*
 * Text is decoded to code points, optionally wrapped by turning spaces into line breaks, and then
 * placed glyph by glyph. Placement runs in two passes: the first sets quads from the left edge
 * with y measured downwards and notes each line's width, and the second aligns the lines and flips
 * y, which needs the widest line and the line count. Wrapping and placement advance the pen by the
 * same rules of kerning and missing glyphs, so they must be changed together.
 */
#include "engine/render/GlyphLayout.h"

#include <algorithm>

namespace engine {

// Malformed input never fails: a bad byte yields U+FFFD and decoding resumes at the next byte, so
// C3 41 gives U+FFFD and 'A'.
std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::vector<std::uint32_t> codePoints;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = lead & 0x07;
        } else {
            codePoints.push_back(kReplacement);
            ++i;
            continue;
        }
        bool isValid = true;
        for (int k = 1; isValid && k <= extra; ++k) {
            // The text may end in mid-sequence, so each continuation byte is checked before it is
            // read.
            if (i + k >= text.size()) {
                isValid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                isValid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are as malformed as a broken sequence.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // `extra` selects the smallest value its length may encode: E0 80 80 decodes to 0, below
        // 0x800, and is rejected.
        if (!isValid || codePoint < kMinimum[extra] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            codePoints.push_back(kReplacement);
            ++i;
            continue;
        }
        codePoints.push_back(codePoint);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return codePoints;
}

namespace {

// Pen advance of `codePoints` from `first` on, as one line.
float penAfter(const BitmapFontData& font, const std::vector<std::uint32_t>& codePoints, std::size_t first) {
    float pen = 0.0f;
    std::uint32_t previous = 0;
    for (std::size_t k = first; k < codePoints.size(); ++k) {
        if (const BitmapGlyph* glyph = font.findGlyph(codePoints[k])) {
            // The first glyph found has no predecessor and so gets no kerning. Code points without
            // a glyph are skipped and leave `previous` as it was, so kerning reaches across them.
            pen +=
                static_cast<float>((previous ? font.kerning(previous, codePoints[k]) : 0) + glyph->xAdvance);
            previous = codePoints[k];
        }
    }
    return pen;
}

// Turns the last space before a glyph that would cross `maxWidth` into a line break.
std::vector<std::uint32_t> wrapLines(const BitmapFontData& font, const std::vector<std::uint32_t>& codePoints,
                                     float maxWidth) {
    std::vector<std::uint32_t> out;
    out.reserve(codePoints.size());
    float pen = 0.0f;
    std::uint32_t previous = 0;
    // Index into `out` of the latest space on the current line, or -1 when there is none to break
    // at.
    long lastSpace = -1;
    for (std::uint32_t codePoint : codePoints) {
        if (codePoint == '\n') {
            out.push_back(codePoint);
            pen = 0.0f;
            previous = 0;
            lastSpace = -1;
            continue;
        }
        const BitmapGlyph* glyph = font.findGlyph(codePoint);
        if (!glyph) {
            // Kept although it takes no room, so that layoutText can report it as missing.
            out.push_back(codePoint);
            continue;
        }
        float kerning = previous ? static_cast<float>(font.kerning(previous, codePoint)) : 0.0f;
        // The test uses the visible right edge, not the advance, so blank room after the last
        // glyph does not force a break.
        const float right = pen + kerning + static_cast<float>(glyph->xOffset + glyph->width);
        // A word with no space before it on its line is not split and may run past maxWidth.
        if (right > maxWidth && lastSpace >= 0) {
            // Replacing the space in place keeps the other indices valid. With glyphs and advances
            // 10 wide and maxWidth 50, the 'e' of "ab cde" would end at 60: the space at index 2
            // becomes a break, "cd" is measured again as 20, and 'e' starts there.
            out[static_cast<std::size_t>(lastSpace)] = '\n';
            pen = penAfter(font, out, static_cast<std::size_t>(lastSpace) + 1);
            // The kerning partner must come from the new line; if the space was the last thing
            // written there is none, and the glyph starts without kerning.
            previous = 0;
            for (std::size_t k = static_cast<std::size_t>(lastSpace) + 1; k < out.size(); ++k) {
                if (font.findGlyph(out[k])) {
                    previous = out[k];
                }
            }
            kerning = previous ? static_cast<float>(font.kerning(previous, codePoint)) : 0.0f;
            lastSpace = -1;
        }
        out.push_back(codePoint);
        pen += kerning + static_cast<float>(glyph->xAdvance);
        previous = codePoint;
        if (codePoint == ' ') {
            lastSpace = static_cast<long>(out.size()) - 1;
        }
    }
    return out;
}

}  // namespace

GlyphLayout layoutText(const BitmapFontData& font, const std::string& text, TextAlignment alignment,
                       float maxLineWidthPixels) {
    GlyphLayout layout;
    const float lineHeight = static_cast<float>(font.common.lineHeight);

    struct Line {
        std::size_t firstGlyph = 0;
        float width = 0.0f;
    };
    // Starting with one line gives empty text a line count of 1 and the height of one line.
    std::vector<Line> lines(1);
    float pen = 0.0f;
    std::uint32_t previous = 0;
    int lineIndex = 0;
    std::vector<std::uint32_t> codePoints = decodeUtf8(text);
    // Zero or a negative width turns wrapping off.
    if (maxLineWidthPixels > 0.0f) {
        codePoints = wrapLines(font, codePoints, maxLineWidthPixels);
    }
    for (std::uint32_t codePoint : codePoints) {
        if (codePoint == '\n') {
            // The glyph count so far is where the new line's range starts; an empty line thus has
            // the same start as the next one.
            lines.push_back(Line{layout.glyphs.size(), 0.0f});
            ++lineIndex;
            pen = 0.0f;
            previous = 0;
            continue;
        }
        const BitmapGlyph* glyph = font.findGlyph(codePoint);
        if (!glyph) {
            // Each missing code point is listed once, in order of first appearance.
            if (std::find(layout.missing.begin(), layout.missing.end(), codePoint) == layout.missing.end()) {
                layout.missing.push_back(codePoint);
            }
            continue;
        }
        if (previous != 0) {
            pen += static_cast<float>(font.kerning(previous, codePoint));
        }
        PlacedGlyph placed;
        placed.codePoint = codePoint;
        placed.page = glyph->page;
        placed.sourceInPixels = Rect(static_cast<float>(glyph->x), static_cast<float>(glyph->y),
                                     static_cast<float>(glyph->width), static_cast<float>(glyph->height));
        // y is measured down from the line's top for now; flipped once the line count is known.
        const float top = static_cast<float>(lineIndex) * lineHeight + static_cast<float>(glyph->yOffset);
        placed.quad = Rect(pen + static_cast<float>(glyph->xOffset), top, static_cast<float>(glyph->width),
                           static_cast<float>(glyph->height));
        layout.glyphs.push_back(placed);
        Line& line = lines.back();
        // A glyph may stick out past its advance: at pen 20 with advance 8, offset 0 and width 10
        // the line is 30 wide, not 28.
        line.width = std::max(pen + static_cast<float>(glyph->xAdvance), placed.quad.getMaxX());
        pen += static_cast<float>(glyph->xAdvance);
        previous = codePoint;
    }

    float widest = 0.0f;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    const float alignFactor = alignment == TextAlignment::Left     ? 0.0f
                              : alignment == TextAlignment::Center ? 0.5f
                                                                   : 1.0f;
    layout.lineCount = static_cast<int>(lines.size());
    layout.sizeInPixels = Size(widest, lineHeight * static_cast<float>(lines.size()));
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::size_t end = l + 1 < lines.size() ? lines[l + 1].firstGlyph : layout.glyphs.size();
        // With a widest line of 100, a centred line of 60 moves right by (100 - 60) * 0.5 = 20.
        const float shift = (widest - lines[l].width) * alignFactor;
        for (std::size_t g = lines[l].firstGlyph; g < end; ++g) {
            Rect& quad = layout.glyphs[g].quad;
            quad.origin.x += shift;
            // Turns the top edge measured downwards into a bottom edge measured upwards: in a
            // layout 40 high, a glyph with top 4 and height 12 gets y = 24.
            quad.origin.y = layout.sizeInPixels.height - quad.origin.y - quad.size.height;
        }
    }
    return layout;
}

}  // namespace engine
