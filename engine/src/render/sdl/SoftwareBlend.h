#pragma once

#include <cstdint>
#include <optional>

// The pixel arithmetic of SDL's software renderer for the quads the SDL backend blends itself: plain
// functions over rows of RGBA32 pixels (bytes R, G, B, A in memory), so that every pixel is SDL's.
namespace engine::software {

/// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Rows of RGBA32 pixels: the first pixel of the first row, and the bytes from one row to the next.
struct PixelRows {
    std::uint8_t* first = nullptr;
    int pitch = 0;
};

/// The same, read only.
struct ConstPixelRows {
    const std::uint8_t* first = nullptr;
    int pitch = 0;
};

/// One colour, straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

/// The part of `rect` inside `bounds`; none when they share no pixel or either is empty.
std::optional<PixelRect> intersection(const PixelRect& rect, const PixelRect& bounds);

/// Blends `color` over the pixels of `rect` (rows counted from `frame`'s first pixel), as SDL fills a
/// one-colour quad. `asRectangle` (a quad split from top left to bottom right, which SDL fills as a
/// rectangle): each term premultiplied and divided by 255. Otherwise (two triangles): each term shifted
/// down by 8, an opaque colour copied, a transparent one skipped.
void blendSolidRectangle(PixelRows frame, const PixelRect& rect, Rgba color, bool asRectangle);

/// One texel of a blended texture over one pixel, as SDL copies a rectangle at the texture's own size:
/// each colour byte becomes (s·a >> 8) + (d·(255 − a) >> 8) and the alpha byte (255·a >> 8) +
/// (d·(255 − a) >> 8); an opaque texel is copied, a transparent one leaves the pixel. Texel and pixel are
/// read as the 32-bit words of RGBA32 memory on a little-endian machine (alpha in the top byte).
std::uint32_t blendTexelOver(std::uint32_t texel, std::uint32_t pixel);

/// `blendTexelOver` of `width` × `height` texels from `texels` over the pixels of `frame` at (`x`, `y`):
/// four at a time with SSE2 where the machine has it (runs of four opaque or transparent texels are
/// copied or skipped whole), the rest one by one.
void blendTexelsOver(PixelRows frame, int x, int y, ConstPixelRows texels, int width, int height);

/// Where the texels of a quad whose texture is stored turned a quarter (a packer's rotated frame) lie:
/// the pixel in column c, row r of the quad shows the texel in column u0 + r, row v0 + c, each counted
/// back from the quad's far edge instead when `uDown` / `vRight` is false.
struct TurnedTexels {
    int u0 = 0;
    int v0 = 0;
    bool uDown = true;   // u grows down the screen
    bool vRight = true;  // v grows across the screen
};

/// Copies the texels that `part` (inside `quad`, both in frame pixels) shows of `texture`, turned upright,
/// into `upright`: `part.width` × `part.height` RGBA32 pixels, rows packed.
void copyTurnedUpright(ConstPixelRows texture, const TurnedTexels& turned, const PixelRect& quad,
                       const PixelRect& part, std::uint8_t* upright);

}  // namespace engine::software
