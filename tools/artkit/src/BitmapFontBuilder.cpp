/*
 * Renders a set of characters in one text style into a single page picture and describes them in
 * BMFont text form. buildBitmapFont fixes the baseline from the digit height, has renderGlyph draw
 * each character, packs the pictures and writes one line per character. All glyphs share that
 * baseline and digit height, which keeps their offsets and colour gradients in step.
 * writeBitmapFont saves the page and the text under the same base name.
 */
#include "artkit/BitmapFontBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <stb_rect_pack.h>

#include "engine/render/GlyphLayout.h"

namespace artkit {

namespace {

// One character ready to pack. When empty is true it has no ink: the 1 x 1 picture is only a
// placeholder and just xadvance counts.
struct RenderedGlyph {
    int codepoint = 0;
    Canvas picture{1, 1};
    bool empty = true;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

RenderedGlyph renderGlyph(int codepoint, const TextStyle& style, int base, int digitHeight) {
    const Glyph g = style.font->glyph(codepoint, style.size);
    RenderedGlyph out;
    out.codepoint = codepoint;
    const int grow = static_cast<int>(std::ceil(style.outlineWidth));
    // The outline adds its width once, not twice, to the advance, so the outlines of neighbouring
    // glyphs share that space.
    out.xadvance = static_cast<int>(std::lround(g.advance + style.outlineWidth));
    if (g.bitmap.width() == 0 || g.bitmap.height() == 0) {
        return out;
    }
    // Leaves room on each side for the outline, the shifted shadow and one spare pixel. An outline
    // of 1.5 gives grow 2; with a shadow offset of 2 the pad is 5, and a 10 x 14 bitmap becomes a
    // 20 x 24 picture.
    const int pad = grow + style.shadowOffset + 1;
    Mask mask(g.bitmap.width() + 2 * pad, g.bitmap.height() + 2 * pad);
    for (int y = 0; y < g.bitmap.height(); ++y) {
        for (int x = 0; x < g.bitmap.width(); ++x) {
            mask.set(x + pad, y + pad, g.bitmap.at(x, y));
        }
    }
    Canvas pic(mask.width(), mask.height());
    const Mask outlined = style.outlineWidth > 0.0f ? mask.dilated(style.outlineWidth) : mask;
    // The shadow takes the outlined shape and goes down first, then the outline, then the fill,
    // each covering the one before.
    if (style.shadowOffset > 0 && style.shadow.a > 0.0f) {
        pic.drawMask(outlined, style.shadowOffset, style.shadowOffset, style.shadow);
    }
    if (style.outlineWidth > 0.0f && style.outline.a > 0.0f) {
        pic.drawMask(outlined, 0, 0, style.outline);
    }
    // The fill gradient runs over the digit height so that all glyphs of a label shade alike.
    const int yoffset = base + g.offsetY - pad;
    // With base 30, digitHeight 20 and yoffset 5, picture row 5 is the digit top (t = 0) and row
    // 15 the middle (t = 0.5). Rows above the digits or below the baseline are clamped to the end
    // colours.
    for (int y = 0; y < mask.height(); ++y) {
        const float fromDigitTop = static_cast<float>(yoffset + y - (base - digitHeight));
        const float t = std::clamp(fromDigitTop / static_cast<float>(std::max(1, digitHeight)), 0.0f, 1.0f);
        const Color c = style.fillBottom.a > 0.0f ? style.fill.mixedWith(style.fillBottom, t) : style.fill;
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.at(x, y) > 0.0f) {
                pic.blend(x, y, c, mask.at(x, y));
            }
        }
    }
    out.picture = std::move(pic);
    out.empty = false;
    // Moving left by pad undoes the picture's margin; adding grow back shifts the ink right so
    // that its outline does not reach left of the glyph's own offset. The vertical offset gets no
    // such shift, so the baseline holds.
    out.xoffset = g.offsetX - pad + grow;
    out.yoffset = yoffset;
    return out;
}

std::string faceName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// Yields the 94 characters from '!' to '~'; the space is left out because buildBitmapFont adds it
// itself.
std::string printableAscii() {
    std::string s;
    for (char c = '!'; c <= '~'; ++c) {
        s.push_back(c);
    }
    return s;
}

// Returns the font description and fills page only on success; on failure page is left as it was.
std::optional<std::string> buildBitmapFont(const BitmapFontSpec& fontSpec, std::optional<Canvas>& page) {
    assert(fontSpec.style.font != nullptr && "a bitmap font needs a font");
    const Font& font = *fontSpec.style.font;
    // Digits sit in the middle of the line.
    const Glyph zero = font.glyph('0', fontSpec.style.size);
    const int digitHeight = zero.bitmap.height();
    // A line height of 40 and digits 20 high give base 30, so digits span rows 10 to 30.
    const int base = (fontSpec.lineHeight + digitHeight) / 2;

    // The space always comes first, and repeated characters are dropped: "AAB" gives space, A, B.
    std::vector<int> codepoints = {' '};
    for (const std::uint32_t code : engine::decodeUtf8(fontSpec.characters)) {
        const auto cp = static_cast<int>(code);
        if (cp != ' ' && std::find(codepoints.begin(), codepoints.end(), cp) == codepoints.end()) {
            codepoints.push_back(cp);
        }
    }
    std::vector<RenderedGlyph> glyphs;
    for (int cp : codepoints) {
        // One missing character fails the whole font, so a finished font has each character asked
        // for.
        if (!font.hasGlyph(cp)) {
            std::fprintf(stderr, "artkit: font '%s' has no glyph U+%04X for '%s'\n", font.path().c_str(), cp,
                         fontSpec.name.c_str());
            return std::nullopt;
        }
        glyphs.push_back(renderGlyph(cp, fontSpec.style, base, digitHeight));
    }

    std::vector<stbrp_rect> rects;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!glyphs[i].empty) {
            stbrp_rect r{};
            r.id = static_cast<int>(i);
            // One free pixel on each side keeps neighbouring glyphs two pixels apart, as the
            // spacing=2,2 entry states.
            r.w = glyphs[i].picture.width() + 2;
            r.h = glyphs[i].picture.height() + 2;
            rects.push_back(r);
        }
    }
    int width = 128;
    int height = 0;
    // Tries square pages of doubling size and stops at the first that holds every glyph; the
    // height is then cut to the part used.
    for (; width <= 2048; width *= 2) {
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, width, nodes.data(), static_cast<int>(nodes.size()));
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 0) {
            for (const stbrp_rect& r : rects) {
                height = std::max(height, r.y + r.h);
            }
            break;
        }
    }
    // Height is still 0 when no page was large enough or no glyph had ink to pack; either way no
    // font is made.
    if (height == 0) {
        std::fprintf(stderr, "artkit: bitmap font '%s' does not fit a 2048 x 2048 page\n",
                     fontSpec.name.c_str());
        return std::nullopt;
    }
    height = (height + 3) / 4 * 4;
    Canvas picture(width, height);
    // Boxes are indexed by glyph, not by rectangle, because inkless glyphs are never packed. If
    // the space has no ink, the first rectangle carries id 1.
    std::vector<PixelBox> boxes(glyphs.size());
    for (const stbrp_rect& r : rects) {
        const RenderedGlyph& g = glyphs[static_cast<size_t>(r.id)];
        picture.draw(g.picture, r.x + 1, r.y + 1);
        boxes[static_cast<size_t>(r.id)] = {r.x + 1, r.y + 1, g.picture.width(), g.picture.height()};
    }

    std::ostringstream out;
    out << "info face=\"" << faceName(font.path()) << "\" size=" << std::lround(fontSpec.style.size)
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2"
        << " outline=" << std::lround(fontSpec.style.outlineWidth) << '\n';
    out << "common lineHeight=" << fontSpec.lineHeight << " base=" << base << " scaleW=" << width
        << " scaleH=" << height << " pages=1 packed=0\n";
    // This must match the picture name that writeBitmapFont uses, or a reader of the font will not
    // find its page.
    out << "page id=0 file=\"" << fontSpec.name << ".png\"\n";
    out << "chars count=" << glyphs.size() << '\n';
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const RenderedGlyph& g = glyphs[i];
        out << "char id=" << g.codepoint << " x=" << boxes[i].x << " y=" << boxes[i].y
            << " width=" << boxes[i].width << " height=" << boxes[i].height << " xoffset=" << g.xoffset
            << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    page = std::move(picture);
    return out.str();
}

// Saves the page before the description, so a failed picture leaves no new .fnt file pointing to
// it.
bool writeBitmapFont(const BitmapFontSpec& fontSpec, const std::string& dir) {
    std::optional<Canvas> page;
    const std::optional<std::string> text = buildBitmapFont(fontSpec, page);
    if (!text || !page) {
        return false;
    }
    const std::string base = dir + "/" + fontSpec.name;
    if (!page->savePng(base + ".png")) {
        return false;
    }
    std::ofstream fnt(base + ".fnt", std::ios::binary);
    fnt << *text;
    if (!fnt) {
        std::fprintf(stderr, "artkit: cannot write '%s.fnt'\n", base.c_str());
        return false;
    }
    return true;
}

}  // namespace artkit
