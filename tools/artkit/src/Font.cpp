/*
 * Loads a font file through stb_truetype and turns UTF-8 text into widths, single glyph masks and
 * whole rendered lines. Sizes are em sizes in pixels, and the methods derive their scale from them
 * in the same way, so their results fit together. render first calls measure to size its mask,
 * then walks the text again with the same advances and kerning to place the glyphs. The parsed
 * font data sits behind a shared pointer to const.
 */
#include "artkit/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/render/GlyphLayout.h"

namespace artkit {

namespace {

std::vector<int> codepoints(const std::string& text) {
    const std::vector<std::uint32_t> decoded = engine::decodeUtf8(text);
    return std::vector<int>(decoded.begin(), decoded.end());
}

}  // namespace

// stbtt_fontinfo keeps a pointer into the bytes it was initialised from, so both live in one heap
// object. Moving or copying a Font leaves that object in place; bytes must not be resized after
// stbtt_InitFont.
struct Font::Data {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

Font::Font(std::shared_ptr<const Data> data, std::string path)
    : m_data(std::move(data)), m_path(std::move(path)) {}

std::optional<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "artkit: cannot open font '%s'\n", path.c_str());
        return std::nullopt;
    }
    auto data = std::make_shared<Data>();
    data->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Index 0 picks the first font when the file is a collection; a negative offset means that no
    // font was found.
    const int offset = stbtt_GetFontOffsetForIndex(data->bytes.data(), 0);
    if (offset < 0 || stbtt_InitFont(&data->info, data->bytes.data(), offset) == 0) {
        std::fprintf(stderr, "artkit: font '%s' is not a TrueType font\n", path.c_str());
        return std::nullopt;
    }
    return Font(std::move(data), path);
}

float Font::ascent(float size) const {
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_data->info, &asc, &desc, &gap);
    return static_cast<float>(asc) * stbtt_ScaleForMappingEmToPixels(&m_data->info, size);
}

float Font::descent(float size) const {
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_data->info, &asc, &desc, &gap);
    // Font files give the descent as a negative height below the baseline; the sign is turned so
    // that callers can add it to the ascent.
    return -static_cast<float>(desc) * stbtt_ScaleForMappingEmToPixels(&m_data->info, size);
}

bool Font::hasGlyph(int codepoint) const {
    // Index 0 is the font's missing-glyph box, so it means that the character isn't covered.
    return stbtt_FindGlyphIndex(&m_data->info, codepoint) != 0;
}

Glyph Font::glyph(int codepoint, float size) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&m_data->info, size);
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&m_data->info, codepoint, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&m_data->info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // The box is relative to the pen on the baseline with y growing downward, so ink above the
    // baseline gives a negative offsetY.
    g.offsetX = x0;
    g.offsetY = y0;
    // A space has no ink but still moves the pen, so its advance is returned without a bitmap.
    if (w <= 0 || h <= 0) {
        return g;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_MakeCodepointBitmap(&m_data->info, pixels.data(), w, h, w, scale, scale, codepoint);
    g.bitmap = Mask(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            g.bitmap.set(x, y, static_cast<float>(pixels[static_cast<size_t>(y * w + x)]) / 255.0f);
        }
    }
    return g;
}

float Font::measure(const std::string& text, float size) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&m_data->info, size);
    const std::vector<int> cps = codepoints(text);
    float pen = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&m_data->info, cps[i], &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        // Kerning belongs to a pair, so the last character adds none; empty text measures 0.
        if (i + 1 < cps.size()) {
            pen +=
                static_cast<float>(stbtt_GetCodepointKernAdvance(&m_data->info, cps[i], cps[i + 1])) * scale;
        }
    }
    return pen;
}

TextImage Font::render(const std::string& text, float size, int padding) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&m_data->info, size);
    const std::vector<int> cps = codepoints(text);
    const int asc = static_cast<int>(std::ceil(ascent(size)));
    const int desc = static_cast<int>(std::ceil(descent(size)));
    const float width = measure(text, size);
    TextImage out;
    out.advance = width;
    out.baseline = padding + asc;
    // A quarter em is reserved on both sides for ink that leans out of its advance box. With size
    // 40, padding 4 and width 100, originX is 14 and the mask is 14 + 110 + 4 = 128 wide.
    out.originX = padding + static_cast<int>(std::ceil(size * 0.25f));
    out.mask = Mask(out.originX + static_cast<int>(std::ceil(width + size * 0.25f)) + padding,
                    out.baseline + desc + padding);
    float pen = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph g = glyph(cps[i], size);
        // Only the drawn position is rounded. The pen itself stays fractional, so rounding errors
        // don't add up along the line.
        const int gx = out.originX + static_cast<int>(std::lround(pen)) + g.offsetX;
        const int gy = out.baseline + g.offsetY;
        for (int y = 0; y < g.bitmap.height(); ++y) {
            for (int x = 0; x < g.bitmap.width(); ++x) {
                out.mask.raise(gx + x, gy + y, g.bitmap.at(x, y));
            }
        }
        pen += g.advance;
        if (i + 1 < cps.size()) {
            pen +=
                static_cast<float>(stbtt_GetCodepointKernAdvance(&m_data->info, cps[i], cps[i + 1])) * scale;
        }
    }
    // The search starts beyond the far edges so that the first inked pixel replaces both values.
    // Without a pixel above 0.02 they keep the mask's width and height.
    out.inkLeft = out.mask.width();
    out.inkTop = out.mask.height();
    for (int y = 0; y < out.mask.height(); ++y) {
        for (int x = 0; x < out.mask.width(); ++x) {
            if (out.mask.at(x, y) > 0.02f) {
                out.inkLeft = std::min(out.inkLeft, x);
                out.inkRight = std::max(out.inkRight, x);
                out.inkTop = std::min(out.inkTop, y);
                out.inkBottom = std::max(out.inkBottom, y);
            }
        }
    }
    return out;
}

}  // namespace artkit
