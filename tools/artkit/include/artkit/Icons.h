#pragma once

#include "artkit/Canvas.h"
#include "artkit/Color.h"

namespace artkit {

/// The pictograms that buttons carry.
enum class Icon {
    Bulb,
    Reset,
    Pause,
    Speaker,
    Crown,
    Star,
    Share,
    Home,
    Lock,
    ArrowLeft,
    ArrowRight,
    Play,
    Check,
    Grid
};

/// Draws icon centred at (cx, cy) within a size x size pixel square, in color.
void drawIcon(Canvas& canvas, Icon icon, float cx, float cy, float size, const Color& color);

}  // namespace artkit
