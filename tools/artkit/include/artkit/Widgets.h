#pragma once

#include <optional>
#include <string>

#include "artkit/Canvas.h"
#include "artkit/Color.h"
#include "artkit/Font.h"
#include "artkit/Icons.h"

namespace artkit {

/// The faces the art uses: a bold face for captions and numbers, a condensed bold one for small captions.
struct ArtFonts {
    Font bold;
    Font condensed;
};

/// A raised, glossy button face: colour, corner radius and the depth of its lower rim, in pixels.
struct ButtonLook {
    Color face;
    float radius = 12.0f;
    float depth = 5.0f;
};

/// A button of width x height pixels with an optional icon and an optional caption; with both, the icon
/// stands above the caption (iconAbove) or to its left.
Canvas paintButton(int width, int height, const ButtonLook& look, std::optional<Icon> icon,
                   const std::string& caption, const ArtFonts& fonts, bool iconAbove = true);

/// A rounded panel with a border and a heading band at the top (empty heading: no band), width x height
/// pixels.
Canvas paintPanel(int width, int height, const Color& face, const Color& border, float radius,
                  const std::string& heading, float headingHeight, const ArtFonts& fonts);

/// A ribbon banner with swallow-tail ends and a caption, width x height pixels.
Canvas paintRibbon(int width, int height, const Color& face, const std::string& caption,
                   const ArtFonts& fonts);

/// A caption alone on a transparent ground, fitted into width x height pixels.
Canvas paintCaption(int width, int height, const std::string& text, const Font& font, const Color& fill,
                    const Color& outline, float outlineWidth);

/// Two lines of text (split at '\n') centred in width x height pixels.
Canvas paintTwoLines(int width, int height, const std::string& text, const Font& font, const Color& fill);

}  // namespace artkit
