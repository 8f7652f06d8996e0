/*
 * Paints finished widget pictures: a button, a framed panel, a ribbon, a one-line caption and a
 * two-line text. The functions share no state: each makes a new Canvas of the requested size,
 * draws on it from back to front and returns it, so the order of the draw calls is the layering.
 * Shapes are laid out as fractions of the height or as fixed pixel insets. Single-line text is
 * first measured with fittedTextSize against the room left for it, and the result replaces the
 * provisional size in the TextStyle before drawTextCentered runs.
 */
#include "artkit/Widgets.h"

#include <algorithm>
#include <cmath>

#include "artkit/Shapes.h"
#include "artkit/TextPainter.h"

namespace artkit {

// Draws the body first, then picks one of four layouts: icon alone, icon above caption, icon left
// of caption, or caption alone. iconAbove has no effect without an icon or with an empty caption.
Canvas paintButton(int width, int height, const ButtonLook& look, std::optional<Icon> icon,
                   const std::string& caption, const ArtFonts& fonts, bool iconAbove) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float m = 2.0f;
    // Rim, face, gloss and border.
    fillShape(c, RoundRect{m, m + look.depth, W - 2.0f * m, H - 2.0f * m - look.depth, look.radius},
              look.face.shaded(0.55f));
    // Same size as the rim but look.depth higher, so the rim shows only as a lip below it. With H
    // 100 and depth 6 the face covers y 2 to 92 and the rim 8 to 98.
    const RoundRect face{m, m, W - 2.0f * m, H - 2.0f * m - look.depth, look.radius};
    fillShape(
        c, face,
        LinearGradient{{0.0f, m}, {0.0f, face.y + face.h}, look.face.shaded(1.18f), look.face.shaded(0.9f)});
    fillShape(c, RoundRect{m + 3.0f, m + 2.0f, W - 2.0f * m - 6.0f, face.h * 0.42f, look.radius * 0.8f},
              Color::hex(0xffffff, 0.2f));
    // Runs around face and rim together, which is why depth is not subtracted from its height
    // here.
    strokeShape(c, RoundRect{m + 0.5f, m + 0.5f, W - 2.0f * m - 1.0f, H - 2.0f * m - 1.0f, look.radius}, 1.5f,
                look.face.shaded(0.4f));

    const Color ink = Color::hex(0xffffff);
    const Color inkEdge = look.face.shaded(0.42f);
    // Icons and text are placed by the face's height, not H, so they sit centred on the raised
    // part and ignore the lip.
    const float fh = face.h;
    if (icon && caption.empty()) {
        // The smaller side decides, so a narrow, tall button does not get an icon wider than
        // itself.
        const float s = std::min(W, fh) * 0.62f;
        // The dark, offset copy has to be drawn before the white icon, or it would cover it.
        drawIcon(c, *icon, W * 0.5f + 1.5f, m + fh * 0.5f + 1.5f, s, inkEdge.withAlpha(0.6f));
        drawIcon(c, *icon, W * 0.5f, m + fh * 0.5f, s, ink);
        return c;
    }
    // The outline is a twentieth of the face height but not under 1.5, a floor that applies to
    // faces lower than 30. The size given here is replaced in each branch below.
    TextStyle style{&fonts.bold, fh * 0.5f, ink, {}, inkEdge, std::max(1.5f, fh * 0.05f), {}, 0};
    if (icon && iconAbove) {
        const float s = fh * 0.5f;
        drawIcon(c, *icon, W * 0.5f + 1.0f, m + fh * 0.36f + 1.0f, s, inkEdge.withAlpha(0.6f));
        drawIcon(c, *icon, W * 0.5f, m + fh * 0.36f, s, ink);
        style.font = &fonts.condensed;
        // Measured with the condensed font, the one the caption is drawn in; measuring with bold
        // would give a size for other letter widths.
        style.size = fittedTextSize(
            caption, TextStyle{style.font, fh * 0.3f, ink, {}, inkEdge, style.outlineWidth, {}, 0}, W - 10.0f,
            fh * 0.3f);
        drawTextCentered(c, caption, W * 0.5f, m + fh * 0.8f, style);
    } else if (icon) {
        const float s = fh * 0.58f;
        const float iconX = m + fh * 0.55f;
        drawIcon(c, *icon, iconX + 1.0f, m + fh * 0.5f + 1.0f, s, inkEdge.withAlpha(0.6f));
        drawIcon(c, *icon, iconX, m + fh * 0.5f, s, ink);
        // Left edge of the caption's room, just past the icon. With W 200 and fh 50, iconX is 29.5
        // and s is 29, so left is 46.9; the caption may be 143.1 wide and is centred at 122.45,
        // midway between left and the face's right edge.
        const float left = iconX + s * 0.6f;
        style.size = fittedTextSize(caption, style, W - left - 10.0f, fh * 0.6f);
        drawTextCentered(c, caption, (left + W - m) * 0.5f, m + fh * 0.5f, style);
    } else {
        style.size = fittedTextSize(caption, style, W - 16.0f, fh * 0.62f);
        drawTextCentered(c, caption, W * 0.5f, m + fh * 0.5f, style);
    }
    return c;
}

Canvas paintPanel(int width, int height, const Color& face, const Color& border, float radius,
                  const std::string& heading, float headingHeight, const ArtFonts& fonts) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    // The shadow ends 2 px further right and 4 px lower than the outer plate, so it shows only
    // along those two sides.
    fillShape(c, RoundRect{6.0f, 8.0f, W - 10.0f, H - 10.0f, radius}, Color::hex(0x000000, 0.3f));
    const RoundRect outer{2.0f, 2.0f, W - 8.0f, H - 8.0f, radius};
    fillShape(c, outer, border);
    // The 6 px inset leaves the border colour visible as a frame; the radius shrinks with it to
    // keep the corners roughly parallel.
    const RoundRect inner{outer.x + 6.0f, outer.y + 6.0f, outer.w - 12.0f, outer.h - 12.0f, radius - 5.0f};
    fillShape(
        c, inner,
        LinearGradient{{0.0f, inner.y}, {0.0f, inner.y + inner.h}, face.shaded(1.05f), face.shaded(0.93f)});
    if (!heading.empty()) {
        // A radius of half the height gives the band fully round ends. Its width comes to W - 40,
        // and the heading gets 20 less than that.
        const RoundRect band{inner.x + 10.0f, inner.y + 10.0f, inner.w - 20.0f, headingHeight,
                             headingHeight * 0.5f};
        fillShape(c, band, border.shaded(1.1f));
        TextStyle style{
            &fonts.bold, headingHeight * 0.7f, Color::hex(0xffffff), {}, border.shaded(0.5f), 2.0f, {}, 0};
        style.size = fittedTextSize(heading, style, band.w - 20.0f, headingHeight * 0.75f);
        drawTextCentered(c, heading, band.x + band.w * 0.5f, band.y + band.h * 0.5f, style);
    }
    return c;
}

Canvas paintRibbon(int width, int height, const Color& face, const std::string& caption,
                   const ArtFonts& fonts) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    // Start of the main band, measured from either side. The tails reach further in than this, so
    // their inner ends are hidden under the band: with H 100 they run from x 2 to 65 while the
    // band starts at 45.
    const float tail = H * 0.45f;
    const float bandTop = H * 0.12f;
    const float bandBottom = H * 0.88f;
    // Tails behind, then the main band.
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? 2.0f : W - 2.0f;
        // Mirrors the right tail, so one set of offsets serves both sides.
        const float dir = side == 0 ? 1.0f : -1.0f;
        // The fifth point lies inward of the two outer corners and cuts the swallowtail notch.
        fillShape(c,
                  Polygon{{{x0, bandTop + H * 0.12f},
                           {x0 + dir * tail * 1.4f, bandTop + H * 0.12f},
                           {x0 + dir * tail * 1.4f, H - 2.0f},
                           {x0, H - 2.0f},
                           {x0 + dir * tail * 0.5f, (bandTop + H) * 0.55f}}},
                  face.shaded(0.7f));
    }
    const RoundRect band{tail, bandTop, W - 2.0f * tail, bandBottom - bandTop, H * 0.08f};
    fillShape(c, band,
              LinearGradient{{0.0f, bandTop}, {0.0f, bandBottom}, face.shaded(1.15f), face.shaded(0.88f)});
    strokeShape(c, RoundRect{band.x + 4.0f, band.y + 4.0f, band.w - 8.0f, band.h - 8.0f, H * 0.06f}, 2.0f,
                Color::hex(0xffffff, 0.6f));
    TextStyle style{&fonts.bold,
                    band.h * 0.62f,
                    Color::hex(0xffffff),
                    Color::hex(0xfff0b0),
                    face.shaded(0.4f),
                    std::max(2.0f, H * 0.04f),
                    Color::hex(0x000000, 0.35f),
                    3};
    style.size = fittedTextSize(caption, style, band.w - 24.0f, band.h * 0.8f);
    drawTextCentered(c, caption, W * 0.5f, (bandTop + bandBottom) * 0.5f, style);
    return c;
}

Canvas paintCaption(int width, int height, const std::string& text, const Font& font, const Color& fill,
                    const Color& outline, float outlineWidth) {
    Canvas c(width, height);
    TextStyle style{&font, static_cast<float>(height), fill, {}, outline, outlineWidth, {}, 0};
    // The 2 px taken off width and height keep the fitted text slightly inside the canvas.
    style.size =
        fittedTextSize(text, style, static_cast<float>(width) - 2.0f, static_cast<float>(height) - 2.0f);
    drawTextCentered(c, text, static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, style);
    return c;
}

// Splits at the first line break and draws both halves at one common size. Without a break the
// whole text is the first line and stays in the upper half, as the second line's place is still
// reserved.
Canvas paintTwoLines(int width, int height, const std::string& text, const Font& font, const Color& fill) {
    Canvas c(width, height);
    const size_t split = text.find('\n');
    const std::string first = text.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : text.substr(split + 1);
    const float H = static_cast<float>(height);
    TextStyle style{&font, H * 0.42f, fill, {}, {}, 0.0f, {}, 0};
    // The smaller of the two fitted sizes is used, so the longer line fits and both lines match.
    const float size = std::min(fittedTextSize(first, style, static_cast<float>(width) - 4.0f, H * 0.45f),
                                fittedTextSize(second, style, static_cast<float>(width) - 4.0f, H * 0.45f));
    style.size = size;
    // Centre both lines on the same baseline grid so letters of different heights do not wobble.
    const float lineGap = H * 0.5f;
    const float asc = font.ascent(size) * 0.72f;
    // Puts the baseline half of asc below the line's centre, which lies at a quarter of H. With H
    // 100 and asc 30 the baselines are 40 and 90.
    const float base1 = H * 0.5f - lineGap * 0.5f + asc * 0.5f;
    const TextImage a = font.render(first, size, 2);
    const TextImage b = font.render(second, size, 2);
    const auto place = [&](const TextImage& img, float baseline) {
        // Centres by the advance width rather than the mask's width, then steps back by originX
        // because drawMask takes the mask's corner, not the pen position.
        const float x =
            static_cast<float>(width) * 0.5f - img.advance * 0.5f - static_cast<float>(img.originX);
        c.drawMask(img.mask, static_cast<int>(std::lround(x)),
                   static_cast<int>(std::lround(baseline)) - img.baseline, fill);
    };
    place(a, base1);
    place(b, base1 + lineGap);
    return c;
}

}  // namespace artkit
