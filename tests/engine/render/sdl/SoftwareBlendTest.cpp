/*
 * Checks the software blending, filling, clipping and turning routines byte for byte against
 * worked numbers and a plain scalar version of the same arithmetic. The tests build a Frame, keep
 * a copy of it, let the routine write through the rows() view, then compare pixels inside the
 * target with the expected blend and those outside with the copy. The copy has to be taken before
 * the call because blending happens in place. Comparisons are exact, so a change of rounding by
 * one step fails.
 */
#include "render/sdl/SoftwareBlend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace engine::software {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Copies the bytes in memory order, so red stays the first byte whatever the machine's byte order;
// pixelOf is the exact inverse.
std::uint32_t wordOf(Pixel pixel) {
    std::uint32_t word = 0;
    std::memcpy(&word, pixel.data(), 4);
    return word;
}

Pixel pixelOf(std::uint32_t word) {
    Pixel pixel;
    std::memcpy(pixel.data(), &word, 4);
    return pixel;
}

// SDL's texel-over-pixel arithmetic written out byte by byte.
Pixel texelOverByHand(Pixel texel, Pixel pixel) {
    const int alpha = texel[3];
    // Both ends need the shortcut because the shift divides by 256, not 255: an opaque 255 would
    // come out as 255 * 255 >> 8 = 254, and a pixel of 200 under a transparent texel as 199.
    if (alpha == 255 || alpha == 0) {
        return alpha == 255 ? texel : pixel;
    }
    Pixel out;
    for (int c = 0; c < 4; ++c) {
        // The alpha channel blends as if its source were 255, so it adds up coverage: alpha 128
        // over 255 gives 127 + 126 = 253.
        const int source = c == 3 ? 255 : texel[c];
        // Each product is shifted down before the sum, so both lose their fraction. Shifting the
        // sum once could give a result one higher.
        out[c] = static_cast<std::uint8_t>((source * alpha >> 8) + (pixel[c] * (255 - alpha) >> 8));
    }
    return out;
}

// A frame of `width` × `height` RGBA32 pixels, each row `padding` pixels longer, every byte numbered.
struct Frame {
    int width;
    int height;
    int padding = 0;
    std::vector<std::uint8_t> bytes;

    // The size comes from the parameters, not the members, so it does not depend on member order.
    // As 37 is odd, 256 bytes in a row all differ, which makes a pixel written or read at the
    // wrong place show up.
    Frame(int w, int h, int pad = 0) : width(w), height(h), padding(pad), bytes((w + pad) * h * 4) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
    }
    int pitch() const { return (width + padding) * 4; }
    // The view points into this frame's own vector, so it must not outlive the frame.
    PixelRows rows() { return {bytes.data(), pitch()}; }
    // No bounds check: x may run on into the padding, up to width + padding - 1, which lets a test
    // inspect it.
    Pixel at(int x, int y) const {
        Pixel pixel;
        std::memcpy(pixel.data(), bytes.data() + y * pitch() + x * 4, 4);
        return pixel;
    }
    void set(int x, int y, Pixel pixel) { std::memcpy(bytes.data() + y * pitch() + x * 4, pixel.data(), 4); }
};

TEST(SoftwareBlendTest, ATexelOverAPixelIsSdlsArithmetic) {
    struct Case {
        const char* name;
        Pixel texel;
        Pixel pixel;
        Pixel expected;
    };
    const Case cases[] = {
        {"opaque: copied", {10, 20, 30, 255}, {200, 200, 200, 255}, {10, 20, 30, 255}},
        {"transparent: the pixel stays", {10, 20, 30, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"half", {200, 100, 0, 128}, {0, 50, 250, 255}, {100, 74, 124, 253}},
        {"faintest", {255, 255, 255, 1}, {255, 255, 255, 255}, {253, 253, 253, 253}},
        {"nearly opaque over nothing", {255, 0, 128, 254}, {0, 0, 0, 0}, {253, 0, 127, 253}},
        {"over a translucent pixel", {90, 180, 30, 77}, {40, 80, 160, 200}, {54, 109, 120, 215}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelOf(blendTexelOver(wordOf(c.texel), wordOf(c.pixel))), c.expected) << c.name;
    }
    // Sweeps all 256 alphas, so both shortcuts and their neighbours 1 and 254 are held to the
    // reference.
    for (int alpha = 0; alpha < 256; ++alpha) {
        const Pixel texel{250, 3, 129, static_cast<std::uint8_t>(alpha)};
        const Pixel pixel{7, 254, 64, 191};
        EXPECT_EQ(pixelOf(blendTexelOver(wordOf(texel), wordOf(pixel))), texelOverByHand(texel, pixel))
            << "alpha " << alpha;
    }
}

TEST(SoftwareBlendTest, RowsOfTexelsBlendEachTexelAlikeAtEveryWidth) {
    // Groups of four as the vector path takes them: all opaque, all transparent, mixed twice.
    const std::uint8_t alphas[16] = {255, 255, 255, 255, 0, 0, 0, 0, 0, 255, 128, 1, 254, 77, 200, 3};
    // Covers no texels, fewer than a group of four, whole groups, and groups with one or three
    // left over.
    for (int width : {0, 1, 3, 4, 5, 8, 13, 16}) {
        // Starting two further on shifts the alphas against the groups: the first four become 255,
        // 255, 0, 0, so no group is uniform any more.
        for (int start : {0, 2}) {
            Frame texels(16, 1);
            for (int i = 0; i < 16; ++i) {
                texels.set(i, 0, {static_cast<std::uint8_t>(i * 16), 90, 200, alphas[(i + start) % 16]});
            }
            // One pixel wider than the longest run, so a write past its end is caught even at
            // width 16.
            Frame frame(17, 1);
            const Frame before = frame;
            blendTexelsOver(frame.rows(), 0, 0, {texels.bytes.data(), texels.pitch()}, width, 1);
            for (int x = 0; x < 17; ++x) {
                const Pixel expected =
                    x < width ? texelOverByHand(texels.at(x, 0), before.at(x, 0)) : before.at(x, 0);
                EXPECT_EQ(frame.at(x, 0), expected)
                    << "width " << width << ", start " << start << ", x " << x;
            }
        }
    }
}

TEST(SoftwareBlendTest, ABlockOfTexelsLandsAtItsPlaceOnly) {
    Frame texels(3, 2, 2);  // rows of the texture five texels apart
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            texels.set(x, y,
                       {static_cast<std::uint8_t>(x * 80), static_cast<std::uint8_t>(y * 200), 60, 128});
        }
    }
    // The frame's rows are 40 bytes apart and the texture's 20, so mixing up the two pitches would
    // misplace the second row.
    Frame frame(8, 6, 2);
    const Frame before = frame;
    blendTexelsOver(frame.rows(), 4, 3, {texels.bytes.data(), texels.pitch()}, 3, 2);
    for (int y = 0; y < 6; ++y) {
        // Runs to 10, not 8, to check that the row padding is untouched too.
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
            const Pixel expected =
                inside ? texelOverByHand(texels.at(x - 4, y - 3), before.at(x, y)) : before.at(x, y);
            EXPECT_EQ(frame.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(SoftwareBlendTest, SolidRectanglesBlendAsSdlFillsEachSplit) {
    // The two columns differ in rounding. The triangle numbers follow the shift by 8 used for
    // texels, while the rectangle numbers match a division by 255 with each product truncated. For
    // alpha 1 over 160 that is 160 * 254 / 255 = 159 against 160 * 254 >> 8 = 158.
    struct Case {
        std::uint8_t alpha;
        Pixel asRectangle;     // split top left to bottom right
        Pixel asTwoTriangles;  // split the other way
    };
    const Pixel background{40, 80, 160, 200};
    const Case cases[] = {
        {0, background, background},
        {1, {39, 79, 159, 200}, {39, 79, 158, 198}},
        {128, {144, 44, 143, 227}, {144, 44, 143, 226}},
        {254, {249, 9, 127, 254}, {248, 9, 127, 253}},
        {255, {250, 10, 128, 255}, {250, 10, 128, 255}},
    };
    // 19 pixels a row: one run of 16 side by side and three more.
    const PixelRect rect{1, 1, 19, 2};
    for (const Case& c : cases) {
        for (const bool asRectangle : {true, false}) {
            Frame frame(21, 4);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 21; ++x) {
                    frame.set(x, y, background);
                }
            }
            // Gives one pixel outside the rectangle its own value, so rewriting the surroundings
            // with the background colour would not go unnoticed.
            frame.set(0, 0, {1, 2, 3, 4});
            blendSolidRectangle(frame.rows(), rect, {250, 10, 128, c.alpha}, asRectangle);
            const Pixel expected = asRectangle ? c.asRectangle : c.asTwoTriangles;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 21; ++x) {
                    const bool inside = x >= 1 && x < 20 && y >= 1 && y < 3;
                    const Pixel outside = x == 0 && y == 0 ? Pixel{1, 2, 3, 4} : background;
                    EXPECT_EQ(frame.at(x, y), inside ? expected : outside)
                        << "alpha " << int(c.alpha) << (asRectangle ? ", rectangle " : ", triangles ") << x
                        << "," << y;
                }
            }
        }
    }
}

// Zero width and zero height are tried separately, each with both splits, and the whole buffer is
// compared.
TEST(SoftwareBlendTest, EmptySolidRectanglesChangeNothing) {
    for (const PixelRect rect : {PixelRect{2, 1, 0, 2}, PixelRect{2, 1, 3, 0}}) {
        Frame frame(6, 4);
        const Frame before = frame;
        blendSolidRectangle(frame.rows(), rect, {250, 10, 128, 128}, true);
        blendSolidRectangle(frame.rows(), rect, {250, 10, 128, 128}, false);
        EXPECT_EQ(frame.bytes, before.bytes) << rect.width << " x " << rect.height;
    }
}

// An array of the four sides can be compared in one go and is printed by gtest on a mismatch.
std::array<int, 4> sidesOf(const PixelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// Right and bottom edges are exclusive. The rectangle at -3, -2 of 10 × 4 ends at 7, 2 and so
// clips to 7 × 2 at the origin, while one starting at x 40 shares no pixel with a frame 40 wide
// and yields nullopt.
TEST(SoftwareBlendTest, RectanglesAreClippedToTheFrame) {
    struct Case {
        const char* name;
        PixelRect rect;
        std::optional<PixelRect> expected;
    };
    const PixelRect frame{0, 0, 40, 20};
    const Case cases[] = {
        {"inside", {5, 3, 10, 4}, PixelRect{5, 3, 10, 4}},
        {"past the left and top", {-3, -2, 10, 4}, PixelRect{0, 0, 7, 2}},
        {"past the right and bottom", {35, 18, 10, 4}, PixelRect{35, 18, 5, 2}},
        {"over the whole frame", {-1, -1, 42, 22}, frame},
        {"touching the right edge", {40, 3, 5, 4}, std::nullopt},
        {"touching the top edge", {5, -4, 5, 4}, std::nullopt},
        {"far outside", {-100, 50, 5, 4}, std::nullopt},
        {"no width", {5, 3, 0, 4}, std::nullopt},
        {"negative height", {5, 3, 4, -2}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<PixelRect> clipped = intersection(c.rect, frame);
        // Must be an ASSERT: it leaves the test on a mismatch, so the expected value is not
        // dereferenced below when it is empty.
        ASSERT_EQ(clipped.has_value(), c.expected.has_value()) << c.name;
        if (clipped) {
            EXPECT_EQ(sidesOf(*clipped), sidesOf(*c.expected)) << c.name;
        }
    }
    EXPECT_FALSE(intersection({0, 0, 5, 5}, {0, 0, 0, 20})) << "an empty frame";
}

TEST(SoftwareBlendTest, TurnedTexelsComeOutUpright) {
    // A 4 × 3 texture whose texel in column u, row v is (u, v, 9, 255); the quad shows its columns 1 to 3
    // down the screen and rows 1 to 2 across it.
    Frame texture(4, 3);
    for (int v = 0; v < 3; ++v) {
        for (int u = 0; u < 4; ++u) {
            texture.set(u, v, {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v), 9, 255});
        }
    }
    struct Case {
        const char* name;
        bool uDown;
        bool vRight;
        // Given in screen coordinates like the quad, and texels are counted from the quad's
        // corner, not the part's. The part at 11, 21 is column 1, row 1 of the quad, so it starts
        // at u = 1 + 1 and v = 1 + 1.
        PixelRect part;
        std::vector<std::array<int, 2>> texels;  // (u, v) of the upright pixels, row by row
    };
    const PixelRect quad{10, 20, 2, 3};
    const Case cases[] = {
        {"u down, v right", true, true, quad, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {"u up, v right", false, true, quad, {{3, 1}, {3, 2}, {2, 1}, {2, 2}, {1, 1}, {1, 2}}},
        {"u down, v left", true, false, quad, {{1, 2}, {1, 1}, {2, 2}, {2, 1}, {3, 2}, {3, 1}}},
        {"u up, v left", false, false, quad, {{3, 2}, {3, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 1}}},
        {"the lower right part", true, true, {11, 21, 1, 2}, {{2, 2}, {3, 2}}},
        {"the upper part, u up", false, true, {10, 20, 2, 1}, {{3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        // The output is packed, with part.width * 4 bytes a row and no padding.
        std::vector<std::uint8_t> upright(c.part.width * c.part.height * 4);
        // The leading 1, 1 is the lowest u and v shown, whichever way the axes run: with u up, the
        // top row shows u = 3 and the bottom one u = 1.
        copyTurnedUpright({texture.bytes.data(), texture.pitch()}, {1, 1, c.uDown, c.vRight}, quad, c.part,
                          upright.data());
        std::vector<std::array<int, 2>> shown;
        for (std::size_t i = 0; i < upright.size(); i += 4) {
            // The first two bytes of a texel hold its own u and v, so the output tells directly
            // which texel landed where.
            shown.push_back({upright[i], upright[i + 1]});
        }
        EXPECT_EQ(shown, c.texels) << c.name;
    }
}

}  // namespace
}  // namespace engine::software
