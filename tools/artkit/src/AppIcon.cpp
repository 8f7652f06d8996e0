/*
 * Paints the desktop icon, a small piece of the parking lot with two cars, and saves it as PNG
 * files in a hicolor theme tree. writeAppIcons calls paintAppIcon afresh for each entry of
 * kAppIconSizes, so each size is drawn at its own resolution instead of being scaled. All measures
 * are fractions of the icon's side, and later shapes cover earlier ones, so the drawing order
 * matters.
 */
#include "artkit/AppIcon.h"

#include <cstdio>
#include <filesystem>

#include "artkit/CarPainter.h"
#include "artkit/Color.h"
#include "artkit/Shapes.h"

namespace artkit {
namespace {

// The lot's colours, as on the board.
const Color kLawn = Color::hex(0x5fb34a);
const Color kAsphalt = Color::hex(0x4a4e57);
const Color kLine = Color::hex(0xffffff, 0.55f);
const Color kArrow = Color::hex(0xf28c28);
const CarLook kPlayer{CarKind::Sports, Color::hex(0xe5282a), true};
const CarLook kBlocker{CarKind::Sedan, Color::hex(0xf0b419), false};

}  // namespace

Canvas paintAppIcon(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    fillShape(c, RoundRect{0.02f * s, 0.02f * s, 0.96f * s, 0.96f * s, 0.2f * s},
              LinearGradient{{0.0f, 0.0f}, {0.0f, s}, kLawn.shaded(1.15f), kLawn.shaded(0.85f)});
    // Three by three cells of the lot, the exit under the middle column.
    const float cell = 0.24f * s;
    const float left = (s - 3.0f * cell) * 0.5f;
    const float top = 0.1f * s;
    fillShape(c, RoundRect{left, top, 3.0f * cell, 3.0f * cell, 0.05f * s}, kAsphalt);
    // The apron starts half a cell above the lot's lower edge, so the two overlap and no lawn
    // shows between them: it runs from 0.7 to 0.95 of the side, while the lot ends at 0.82.
    fillShape(c, RoundRect{left + cell, top + 2.5f * cell, cell, 0.25f * s, 0.02f * s}, kAsphalt);
    const float line = 0.006f * s;
    for (int i = 1; i < 3; ++i) {
        const float at = static_cast<float>(i) * cell;
        fillShape(c, Capsule{{left + at, top + 0.1f * cell}, {left + at, top + 2.9f * cell}, line}, kLine);
        fillShape(c, Capsule{{left + 0.1f * cell, top + at}, {left + 2.9f * cell, top + at}, line}, kLine);
    }
    // At size 100 a cell is 24 pixels, across is 20.64 and inset 1.68. The casts drop the
    // fractions, so the player's picture is 20 x 44 pixels, placed at (39, 11).
    const float across = cell * 0.86f;
    const float inset = (cell - across) * 0.5f;
    const Canvas player = paintCar(static_cast<int>(across), static_cast<int>(2.0f * cell - 2.0f * inset),
                                   kPlayer, Facing::Down);
    c.draw(player, static_cast<int>(left + cell + inset), static_cast<int>(top + inset));
    // Fills the left and middle cells of the bottom row, between the player and the exit.
    const Canvas blocker = paintCar(static_cast<int>(2.0f * cell - 2.0f * inset), static_cast<int>(across),
                                    kBlocker, Facing::Right);
    c.draw(blocker, static_cast<int>(left + inset), static_cast<int>(top + 2.0f * cell + inset));
    // The way out: an arrow below the exit.
    const float ax = left + 1.5f * cell;
    const float ay = top + 3.05f * cell;
    fillShape(c, Capsule{{ax, ay}, {ax, ay + 0.08f * s}, 0.022f * s}, kArrow);
    fillShape(
        c,
        Polygon{{{ax - 0.07f * s, ay + 0.07f * s}, {ax + 0.07f * s, ay + 0.07f * s}, {ax, ay + 0.14f * s}}},
        kArrow);
    return c;
}

bool writeAppIcons(const std::string& dir) {
    for (const int size : kAppIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(dir) / "hicolor" / name / "apps";
        // Passing an error code selects the overload that reports failure without throwing; a
        // folder that already exists is no error.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "artkit: cannot create '%s': %s\n", folder.string().c_str(),
                         error.message().c_str());
            return false;
        }
        // The first failure ends the run; icons of earlier sizes stay on disk.
        if (!paintAppIcon(size).savePng((folder / "zentrova.png").string())) {
            return false;
        }
    }
    return true;
}

}  // namespace artkit
