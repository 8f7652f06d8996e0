/*
 * Draws styled text onto a canvas of its own and places or sizes it by its visible ink. renderText
 * turns the font's mask into shadow, outline and fill layers and crops the result;
 * drawTextCentered positions that canvas around a point. fittedTextSize only measures, using the
 * same padding rule as renderText.
 */
#include "artkit/TextPainter.h"

#include <cassert>
#include <cmath>

namespace artkit {

namespace {

struct InkBox {
    float width;
    float height;
};

InkBox inkSize(const TextImage& image, const TextStyle& style) {
    if (image.inkRight < image.inkLeft) {
        return {0.0f, 0.0f};
    }
    // The outline widens both sides, the shadow only one. Ink bounds are inclusive, so columns 10
    // to 49 with outline 2 and shadow 3 give 40 + 4 + 3 = 47.
    const float grow = 2.0f * style.outlineWidth + static_cast<float>(style.shadowOffset);
    return {static_cast<float>(image.inkRight - image.inkLeft + 1) + grow,
            static_cast<float>(image.inkBottom - image.inkTop + 1) + grow};
}

int paddingFor(const TextStyle& style) {
    // Leaves room around the glyphs for the outline and shadow to spread: outline 2.5 and shadow 3
    // give 3 + 3 + 4 = 10 pixels.
    return static_cast<int>(std::ceil(style.outlineWidth)) + style.shadowOffset + 4;
}

}  // namespace

Canvas renderText(const std::string& text, const TextStyle& style, int padding) {
    assert(style.font != nullptr && "a text style needs a font");
    const int pad = paddingFor(style);
    const TextImage image = style.font->render(text, style.size, pad);
    Canvas layer(image.mask.width(), image.mask.height());
    const Mask outlined = style.outlineWidth > 0.0f ? image.mask.dilated(style.outlineWidth) : image.mask;
    // Layers are painted from back to front, so shadow, outline and fill must stay in this order.
    if (style.shadowOffset > 0 && style.shadow.a > 0.0f) {
        layer.drawMask(outlined.blurred(1), style.shadowOffset, style.shadowOffset, style.shadow);
    }
    if (style.outlineWidth > 0.0f && style.outline.a > 0.0f) {
        layer.drawMask(outlined, 0, 0, style.outline);
    }
    const float top = static_cast<float>(image.inkTop);
    // The gradient runs over the inked rows, not the whole mask: ink from 10 to 30 gives t = 0.5
    // at row 20. The minimum of 1 avoids dividing by zero when the ink is one row high.
    const float span = std::max(1.0f, static_cast<float>(image.inkBottom - image.inkTop));
    for (int y = 0; y < image.mask.height(); ++y) {
        const float t = std::clamp((static_cast<float>(y) - top) / span, 0.0f, 1.0f);
        const Color c = style.fillBottom.a > 0.0f ? style.fill.mixedWith(style.fillBottom, t) : style.fill;
        for (int x = 0; x < image.mask.width(); ++x) {
            const float v = image.mask.at(x, y);
            if (v > 0.0f) {
                layer.blend(x, y, c, v);
            }
        }
    }
    if (image.inkRight < image.inkLeft) {
        return Canvas(1, 1);
    }
    const int grow = static_cast<int>(std::ceil(style.outlineWidth)) + 1;
    // The crop is clamped to the layer, so a large padding cannot add space beyond what was
    // rendered.
    const int x0 = std::max(0, image.inkLeft - grow - padding);
    const int y0 = std::max(0, image.inkTop - grow - padding);
    const int x1 = std::min(layer.width(), image.inkRight + grow + style.shadowOffset + padding + 1);
    const int y1 = std::min(layer.height(), image.inkBottom + grow + style.shadowOffset + padding + 1);
    return layer.cropped({x0, y0, x1 - x0, y1 - y0});
}

void drawTextCentered(Canvas& canvas, const std::string& text, float cx, float cy, const TextStyle& style) {
    const Canvas layer = renderText(text, style, 0);
    // renderText crops to the ink plus the outline; the shadow only extends to the right and downward.
    const float inkW = static_cast<float>(layer.width() - style.shadowOffset);
    const float inkH = static_cast<float>(layer.height() - style.shadowOffset);
    canvas.draw(layer, static_cast<int>(std::lround(cx - inkW * 0.5f)),
                static_cast<int>(std::lround(cy - inkH * 0.5f)));
}

float fittedTextSize(const std::string& text, const TextStyle& style, float maxWidth, float maxHeight) {
    assert(style.font != nullptr && "a text style needs a font");
    float size = style.size;
    // Shrinks by 5 percent per try and never enlarges. After 40 failed tries it returns about 13
    // percent of the starting size without measuring that last value, so the result is not
    // guaranteed to fit.
    for (int i = 0; i < 40; ++i) {
        const InkBox box = inkSize(style.font->render(text, size, paddingFor(style)), style);
        if (box.width <= maxWidth && box.height <= maxHeight) {
            return size;
        }
        size *= 0.95f;
    }
    return size;
}

}  // namespace artkit
