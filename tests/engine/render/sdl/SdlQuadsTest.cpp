/*
 * Checks the functions that recognise an axis-aligned rectangle in two triangles of SDL vertices
 * and decide which simpler drawing can stand in for them. The tests first settle the rectangle and
 * its diagonal, then the stricter solid and untinted forms, then the truncation to whole pixels,
 * and last the texels the rectangle shows. Each function answers with an optional, and an empty
 * one means the quad does not qualify. Most refused quads differ from an accepted one in a single
 * respect, so a failure points at the rule that broke.
 */
#include "render/sdl/SdlQuads.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace engine::sdlquads {
namespace {

using Corners = std::array<SDL_FPoint, 4>;

// A quad of white vertices at `corners` (frame pixels, y down) showing the texture coordinates `uvs`.
struct Quad {
    SDL_Vertex vertices[4];
    // Corner i is paired with uvs[i], so both arrays must use the same corner order. Left out, the
    // coordinates are all zero, which suits the tests that look only at positions, indices and
    // colours.
    explicit Quad(const Corners& corners, const std::array<SDL_FPoint, 4>& uvs = {}) {
        for (int i = 0; i < 4; ++i) {
            vertices[i] = SDL_Vertex{corners[i], SDL_Color{255, 255, 255, 255}, uvs[i]};
        }
    }
};

// SDL's rectangles are plain C structs without operator==; as arrays, all four sides are compared
// and printed by one EXPECT_EQ.
std::array<float, 4> sidesOf(const SDL_FRect& area) {
    return {area.x, area.y, area.w, area.h};
}

std::array<int, 4> sidesOf(const SDL_Rect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

// A sprite's layout: bottom left, bottom right, top left, top right, from (2, 4) to (8, 10).
const Corners kSprite{{{2, 10}, {8, 10}, {2, 4}, {8, 4}}};

TEST(SdlQuadsTest, FindsTheRectangleOfTwoTrianglesAndTheirDiagonal) {
    struct Case {
        const char* name;
        Corners corners;
        int indices[6];
        bool isRectangle;
        bool splitTopLeftToBottomRight;
    };
    // The diagonal is the pair of corners both triangles share. {0, 1, 2, 2, 1, 3} shares 1 and 2,
    // bottom right (8, 10) and top left (2, 4); {0, 1, 3, 0, 3, 2} shares 0 and 3, bottom left and
    // top right, so the flag is false.
    const Case cases[] = {
        {"as sprites split", kSprite, {0, 1, 2, 2, 1, 3}, true, true},
        {"the other diagonal", kSprite, {0, 1, 3, 0, 3, 2}, true, false},
        {"a corner off", {{{2, 10}, {8, 10}, {3, 4}, {8, 4}}}, {0, 1, 2, 2, 1, 3}, false, false},
        {"triangles on one edge", kSprite, {0, 1, 2, 0, 1, 3}, false, false},
        {"a vertex twice", kSprite, {0, 0, 2, 2, 1, 3}, false, false},
        {"an index past the quad", kSprite, {0, 1, 4, 2, 1, 3}, false, false},
        {"no width", {{{2, 10}, {2, 10}, {2, 4}, {2, 4}}}, {0, 1, 2, 2, 1, 3}, false, false},
    };
    for (const Case& c : cases) {
        const Quad quad(c.corners);
        const std::optional<QuadRectangle> found = quadRectangleOf(quad.vertices, c.indices);
        ASSERT_EQ(found.has_value(), c.isRectangle) << c.name;
        if (found) {
            EXPECT_EQ(sidesOf(found->area), (std::array<float, 4>{2, 4, 6, 6})) << c.name;
            EXPECT_EQ(found->splitTopLeftToBottomRight, c.splitTopLeftToBottomRight) << c.name;
        }
    }
}

TEST(SdlQuadsTest, SolidRectanglesAreOneColourOnWholePixels) {
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    Quad quad(kSprite);
    const std::optional<SolidRectangle> whole = solidRectangleOf(quad.vertices, indices);
    ASSERT_TRUE(whole);
    EXPECT_EQ(sidesOf(whole->pixels), (std::array<int, 4>{2, 4, 6, 6}));
    // One step of alpha in one corner is enough: the colours must match exactly, alpha included.
    quad.vertices[3].color.a = 254;
    EXPECT_FALSE(solidRectangleOf(quad.vertices, indices)) << "two colours";
    Quad half({{{2.5f, 10}, {8, 10}, {2.5f, 4}, {8, 4}}});
    EXPECT_FALSE(solidRectangleOf(half.vertices, indices)) << "half pixels";
}

TEST(SdlQuadsTest, UntintedRectanglesAreWhiteAndSplitAsSpritesAre) {
    const int spriteSplit[6] = {0, 1, 2, 2, 1, 3};
    const int otherSplit[6] = {0, 1, 3, 0, 3, 2};
    // Width 8.7 - 2.5 = 6.2 becomes 6 and height 10 - 4.2 = 5.8 becomes 5. The size is truncated
    // by itself, not taken between truncated edges, which would give a height of 10 - 4 = 6.
    Quad quad({{{2.5f, 10}, {8.7f, 10}, {2.5f, 4.2f}, {8.7f, 4.2f}}});
    const std::optional<UntintedRectangle> found = untintedRectangleOf(quad.vertices, spriteSplit);
    ASSERT_TRUE(found);
    EXPECT_EQ(sidesOf(found->pixels), (std::array<int, 4>{2, 4, 6, 5})) << "corner and size truncated";
    EXPECT_FALSE(untintedRectangleOf(quad.vertices, otherSplit)) << "the other diagonal";
    quad.vertices[1].color.g = 254;
    EXPECT_FALSE(untintedRectangleOf(quad.vertices, spriteSplit)) << "tinted";
}

TEST(SdlQuadsTest, NumbersAreTruncatedTowardZeroWithinRange) {
    // The fallback 99 is none of the expected numbers, so an empty result fails the comparison.
    EXPECT_EQ(truncated(2.9f).value_or(99), 2);
    EXPECT_EQ(truncated(-2.9f).value_or(99), -2);
    EXPECT_EQ(truncated(-0.5f).value_or(99), 0);
    // 1e8 would still fit a 32-bit int, so the accepted range is narrower than the type's.
    EXPECT_FALSE(truncated(1e8f));
    EXPECT_FALSE(truncated(std::nanf("")));
    // Toward zero, a left edge of -3.7 moves right to -3, where rounding down would give -4.
    const std::optional<SDL_Rect> pixels = pixelsOf(SDL_FRect{-3.7f, 4.2f, 6.9f, 5.0f});
    ASSERT_TRUE(pixels);
    EXPECT_EQ(sidesOf(*pixels), (std::array<int, 4>{-3, 4, 6, 5}));
}

TEST(SdlQuadsTest, TexelRectanglesAreTheTexturesOwnSizeUprightAndInside) {
    // A 16 × 8 texture; the quad covers 6 × 6 pixels from (2, 4).
    struct Case {
        const char* name;
        float left, top, right, bottom;  // texels
        bool isOneToOne;
    };
    // The quad is 6 pixels wide, so 3 to 9 fits texel for pixel while 3 to 15 puts 12 texels over
    // them. The last case has the right size too, but ends at column 18 of 16.
    const Case cases[] = {
        {"one to one", 3, 1, 9, 7, true},
        {"scaled", 3, 1, 15, 7, false},
        {"flipped", 9, 1, 3, 7, false},
        {"past the texture's edge", 12, 1, 18, 7, false},
    };
    const SDL_FRect area{2, 4, 6, 6};
    const SDL_Rect pixels{2, 4, 6, 6};
    for (const Case& c : cases) {
        // Dividing by 16 and 8 is exact in floats, so multiplying back gives whole texels and
        // truncation cannot lose one.
        const float l = c.left / 16, t = c.top / 8, r = c.right / 16, b = c.bottom / 8;
        const Quad quad(kSprite, {{{l, b}, {r, b}, {l, t}, {r, t}}});
        const std::optional<SDL_Rect> texels = texelRectangleOf(16, 8, quad.vertices, area, pixels);
        ASSERT_EQ(texels.has_value(), c.isOneToOne) << c.name;
        if (texels) {
            EXPECT_EQ(sidesOf(*texels), (std::array<int, 4>{3, 1, 6, 6})) << c.name;
        }
    }
}

TEST(SdlQuadsTest, TurnedTexelsRunAcrossTheScreensAxes) {
    // A 16 × 8 texture; the quad covers 6 pixels across (texture rows 1 to 7) and 4 down (columns 3 to 7).
    const Corners corners{{{2, 8}, {8, 8}, {2, 4}, {8, 4}}};
    const SDL_FRect area{2, 4, 6, 4};
    const SDL_Rect pixels{2, 4, 6, 4};
    // Takes texels, so the corners below can be read as columns and rows of the texture.
    const auto uv = [](float u, float v) { return SDL_FPoint{u / 16, v / 8}; };
    // u down the screen, v across it: bottom left (u 7, v 1), bottom right (7, 7), top left (3, 1).
    const Quad turned(corners, {{uv(7, 1), uv(7, 7), uv(3, 1), uv(3, 7)}});
    const std::optional<software::TurnedTexels> found = turnedTexelsOf(16, 8, turned.vertices, area, pixels);
    ASSERT_TRUE(found);
    // u0 and v0 are the lowest column and row shown, here 3 and 1; the two flags tell which way
    // each axis runs from there.
    EXPECT_EQ((std::array<int, 2>{found->u0, found->v0}), (std::array<int, 2>{3, 1}));
    EXPECT_TRUE(found->uDown);
    EXPECT_TRUE(found->vRight);
    // The other way round along both axes.
    const Quad back(corners, {{uv(3, 7), uv(3, 1), uv(7, 7), uv(7, 1)}});
    const std::optional<software::TurnedTexels> reversed = turnedTexelsOf(16, 8, back.vertices, area, pixels);
    ASSERT_TRUE(reversed);
    EXPECT_FALSE(reversed->uDown);
    EXPECT_FALSE(reversed->vRight);
    // Its 6 columns lie over 6 pixels and its 4 rows over 4, so size cannot be the reason for
    // refusal: only u running across the screen is.
    const Quad upright(corners, {{uv(1, 7), uv(7, 7), uv(1, 3), uv(7, 3)}});
    EXPECT_FALSE(turnedTexelsOf(16, 8, upright.vertices, area, pixels)) << "not turned";
    const Quad scaled(corners, {{uv(9, 1), uv(9, 7), uv(3, 1), uv(3, 7)}});
    EXPECT_FALSE(turnedTexelsOf(16, 8, scaled.vertices, area, pixels)) << "6 texels over 4 pixels";
}

// The texture coordinates of kSprite's corners for texels from (u0, v0) to (u1, v1), upright.
std::array<SDL_FPoint, 4> spriteUvs(float u0, float v0, float u1, float v1) {
    // The bottom corners come first and take v1. Passing the larger value as u0 or v0 therefore
    // mirrors the quad along that axis.
    return {{{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}}};
}

TEST(SdlQuadsTest, WorksOutTheCopySdlMakesOfAQuadTheSameOnEveryCpu) {
    // 0x1.32c3cep-1 times 1412 is 845.99997: rounded to a float first it is 846, so the copy takes rows
    // 769 to 845; fused with the subtraction, as SDL's ARM builds do it, it would take a row fewer.
    const float bottom = 0x1.32c3cep-1f;
    // Row 769.5 shows where the length is measured from: upright, the start is truncated first and
    // 846 - 769 gives 77 rows, where 846 - 769.5 would give 76. Mirrored, 769.5 - 846 = -76.5 is
    // cut to 76 rows, starting at 846 - 76 = 770.
    const float top = 769.5f / 1412.0f;
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    struct Case {
        const char* name;
        std::array<SDL_FPoint, 4> uvs;
        std::array<int, 4> texels;
        int flip;
        bool isFill;
    };
    // Mirrored quads still list their texels from the lower edge with a positive size; the
    // direction is kept in flip alone. A width of zero texels is not refused but reported as a
    // fill.
    const Case cases[] = {
        {"upright", spriteUvs(0.25f, top, 0.5f, bottom), {100, 769, 100, 77}, SDL_FLIP_NONE, false},
        {"mirrored across",
         spriteUvs(0.5f, top, 0.25f, bottom),
         {100, 769, 100, 77},
         SDL_FLIP_HORIZONTAL,
         false},
        // From row 846 back to 769.5: 76 rows, mirrored.
        {"mirrored down", spriteUvs(0.25f, bottom, 0.5f, top), {100, 770, 100, 76}, SDL_FLIP_VERTICAL, false},
        {"no texel across", spriteUvs(0.25f, top, 0.25f, bottom), {100, 769, 0, 77}, SDL_FLIP_NONE, true},
    };
    for (const Case& c : cases) {
        const Quad quad(kSprite, c.uvs);
        const std::optional<SdlCopy> copy = sdlCopyOf(400, 1412, quad.vertices, indices);
        ASSERT_TRUE(copy) << c.name;
        EXPECT_EQ(sidesOf(copy->area), (std::array<float, 4>{2, 4, 6, 6})) << c.name;
        EXPECT_EQ(sidesOf(copy->texels), c.texels) << c.name;
        EXPECT_EQ(copy->flip, c.flip) << c.name;
        EXPECT_EQ(copy->isFill, c.isFill) << c.name;
    }
}

TEST(SdlQuadsTest, QuadsSdlDoesNotCopyAreLeftToIt) {
    const int split[6] = {0, 1, 2, 2, 1, 3};
    const int otherDiagonal[6] = {0, 1, 3, 0, 3, 2};
    Quad tinted(kSprite, spriteUvs(0, 0, 1, 1));
    tinted.vertices[3].color = SDL_Color{255, 0, 0, 255};
    const Quad outside(kSprite, spriteUvs(0, 0, 1.5f, 1));
    // u changes from bottom to top and v from left to right, so no mirroring of an upright copy
    // could show it.
    const Quad turned(kSprite, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}});
    const Quad upright(kSprite, spriteUvs(0, 0, 1, 1));
    EXPECT_FALSE(sdlCopyOf(16, 16, tinted.vertices, split)) << "corners of other colours";
    EXPECT_FALSE(sdlCopyOf(16, 16, outside.vertices, split)) << "coordinates past the texture";
    EXPECT_FALSE(sdlCopyOf(16, 16, turned.vertices, split)) << "quarter-turned";
    EXPECT_FALSE(sdlCopyOf(16, 16, upright.vertices, otherDiagonal)) << "split on the other diagonal";
    // The same quad as the line before with the sprite's split: this shows that the diagonal alone
    // caused that refusal.
    EXPECT_TRUE(sdlCopyOf(16, 16, upright.vertices, split));
}

}  // namespace
}  // namespace engine::sdlquads
