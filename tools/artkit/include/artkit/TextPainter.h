#pragma once

#include <string>

#include "artkit/Canvas.h"
#include "artkit/Color.h"
#include "artkit/Font.h"

namespace artkit {

/// How a text is drawn: font and em size in pixels, fill (a top-to-bottom gradient when fillBottom is
/// opaque), an optional outline and an optional drop shadow.
struct TextStyle {
    const Font* font = nullptr;
    float size = 20.0f;
    Color fill = Color::hex(0xffffff);
    Color fillBottom{};
    Color outline{};
    float outlineWidth = 0.0f;
    Color shadow{};
    int shadowOffset = 0;
};

/// Draws text on one line with the centre of its ink at (cx, cy), in pixels.
void drawTextCentered(Canvas& canvas, const std::string& text, float cx, float cy, const TextStyle& style);

/// The largest em size, at most style.size, at which text (outline included) fits maxWidth x maxHeight
/// pixels.
float fittedTextSize(const std::string& text, const TextStyle& style, float maxWidth, float maxHeight);

/// A picture of text alone: ink, outline and shadow, cropped to them with padding pixels around.
Canvas renderText(const std::string& text, const TextStyle& style, int padding);

}  // namespace artkit
