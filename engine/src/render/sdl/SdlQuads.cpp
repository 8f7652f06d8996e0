/*
 * Decides, from a quad's four vertices and six indices, whether it can be drawn as one rectangle
 * and from which pixels and texels. quadRectangleOf does the geometry; solidRectangleOf and
 * untintedRectangleOf add colour tests to it, and sdlCopyOf tests of the texture mapping. The
 * rectangle that untintedRectangleOf finds is what texelRectangleOf or turnedTexelsOf then needs
 * to find the texels. Nothing here draws or keeps state; an empty result means that the quad does
 * not fit the case.
 */
#include "render/sdl/SdlQuads.h"

#include <algorithm>
#include <cmath>

namespace engine::sdlquads {
namespace {

// A whole number well inside int's range, so that it converts exactly.
bool isWholePixel(float value) {
    return std::floor(value) == value && std::fabs(value) < 1e7f;
}

}  // namespace

// Solves for how u and v change per pixel along each screen axis, then compares the sizes. With
// corners at (0, 0), (10, 0) and (0, 10) and texture coordinates (0, 0), (0, 1) and (1, 0), u
// changes by 0.1 a pixel down and 0 across, so the answer is true. Equal gradients count as not
// turned.
bool isQuarterTurned(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
    const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
    const float determinant = x1 * y2 - x2 * y1;
    if (std::fabs(determinant) < 1e-12f) {
        return false;
    }
    const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
    const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
    // Gradients of u and v over the screen, from the triangle's two edges.
    const float dudx = (u1 * y2 - u2 * y1) / determinant;
    const float dudy = (u2 * x1 - u1 * x2) / determinant;
    const float dvdx = (v1 * y2 - v2 * y1) / determinant;
    const float dvdy = (v2 * x1 - v1 * x2) / determinant;
    return std::fabs(dudy) > std::fabs(dudx) || std::fabs(dvdx) > std::fabs(dvdy);
}

// Every vertex must lie on a corner of the bounding box, and the two triangles must meet along a
// diagonal. Positions are compared exactly, which works because the box's edges are copied from
// the vertices themselves.
std::optional<QuadRectangle> quadRectangleOf(const SDL_Vertex (&vertices)[4], const int (&indices)[6]) {
    const SDL_FPoint first = vertices[0].position;
    float left = first.x, right = first.x, top = first.y, bottom = first.y;
    for (const SDL_Vertex& v : vertices) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        top = std::min(top, v.position.y);
        bottom = std::max(bottom, v.position.y);
    }
    int corners = 0;
    for (const SDL_Vertex& v : vertices) {
        if ((v.position.x != left && v.position.x != right) ||
            (v.position.y != top && v.position.y != bottom)) {
            return std::nullopt;
        }
        // One bit for each corner: 1 top left, 2 top right, 4 bottom left, 8 bottom right. A
        // corner used twice leaves another bit clear, and a box without width or height can never
        // set them all, so both fail the test against 0xF below.
        corners |= 1 << ((v.position.x == right ? 1 : 0) + (v.position.y == bottom ? 2 : 0));
    }
    // Two triangles of three distinct vertices using all four share two; those must be opposite corners.
    int used[2] = {0, 0};
    for (int i = 0; i < 6; ++i) {
        if (indices[i] < 0 || indices[i] > 3 || (used[i / 3] & (1 << indices[i])) != 0) {
            return std::nullopt;
        }
        used[i / 3] |= 1 << indices[i];
    }
    const int shared = used[0] & used[1];
    // The lowest and highest shared vertices. With vertices in the order top left, top right,
    // bottom left, bottom right and indices 0 1 2, 2 1 3, the triangles share 1 and 2: top right
    // and bottom left, so the flag becomes false.
    const SDL_FPoint p = vertices[shared & 1 ? 0 : shared & 2 ? 1 : 2].position;
    const SDL_FPoint q = vertices[shared & 8 ? 3 : shared & 4 ? 2 : 1].position;
    // Two triangles of the same vertices leave one unused. Shared vertices with the same x or y
    // lie along a side, so the triangles overlap instead of halving the rectangle.
    if (corners != 0xF || (used[0] | used[1]) != 0xF || p.x == q.x || p.y == q.y) {
        return std::nullopt;
    }
    return QuadRectangle{{left, top, right - left, bottom - top}, (p.x < q.x) == (p.y < q.y)};
}

std::optional<SolidRectangle> solidRectangleOf(const SDL_Vertex (&vertices)[4], const int (&indices)[6]) {
    for (const SDL_Vertex& v : vertices) {
        const SDL_Color& color = vertices[0].color;
        if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a ||
            !isWholePixel(v.position.x) || !isWholePixel(v.position.y)) {
            return std::nullopt;
        }
    }
    const std::optional<QuadRectangle> quad = quadRectangleOf(vertices, indices);
    if (!quad) {
        return std::nullopt;
    }
    const SDL_FRect& area = quad->area;
    // All four positions are whole and below 1e7 in size, so these casts drop no fraction and the
    // size stays well within an int.
    const SDL_Rect pixels{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                          static_cast<int>(area.h)};
    return SolidRectangle{pixels, quad->splitTopLeftToBottomRight};
}

std::optional<int> truncated(float value) {
    // Written as a negated comparison so that NaN is refused too; casting a float outside int's
    // range is undefined in C++. -3.7 gives -3, not -4.
    if (!(std::fabs(value) < 1e7f)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<SDL_Rect> pixelsOf(const SDL_FRect& area) {
    const std::optional<int> x = truncated(area.x);
    const std::optional<int> y = truncated(area.y);
    const std::optional<int> width = truncated(area.w);
    const std::optional<int> height = truncated(area.h);
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return SDL_Rect{*x, *y, *width, *height};
}

std::optional<UntintedRectangle> untintedRectangleOf(const SDL_Vertex (&vertices)[4],
                                                     const int (&indices)[6]) {
    for (const SDL_Vertex& v : vertices) {
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255) {
            return std::nullopt;
        }
    }
    const std::optional<QuadRectangle> quad = quadRectangleOf(vertices, indices);
    if (!quad || !quad->splitTopLeftToBottomRight) {
        return std::nullopt;
    }
    const std::optional<SDL_Rect> pixels = pixelsOf(quad->area);
    if (!pixels) {
        return std::nullopt;
    }
    return UntintedRectangle{quad->area, *pixels};
}

std::optional<SDL_Rect> texelRectangleOf(int width, int height, const SDL_Vertex (&corners)[4],
                                         const SDL_FRect& area, const SDL_Rect& pixels) {
    // The texture coordinates of the top-left and bottom-right corners; the other two must agree.
    SDL_FPoint topLeft{0.0f, 0.0f};
    SDL_FPoint bottomRight{0.0f, 0.0f};
    // Each coordinate is written by the two corners that share it, and the second loop finds out
    // whether they agreed. The area must come from these same corners, since edges are matched by
    // exact equality.
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == area.x;
        const bool top = v.position.y == area.y;
        (left ? topLeft.x : bottomRight.x) = v.tex_coord.x;
        (top ? topLeft.y : bottomRight.y) = v.tex_coord.y;
    }
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == area.x;
        const bool top = v.position.y == area.y;
        if (v.tex_coord.x != (left ? topLeft.x : bottomRight.x) ||
            v.tex_coord.y != (top ? topLeft.y : bottomRight.y)) {
            return std::nullopt;
        }
    }
    // The texel rectangle as SDL's software renderer takes it from a quad: corner and size truncated
    // from the texture coordinates times the texture's size.
    const float textureWidth = static_cast<float>(width);
    const float textureHeight = static_cast<float>(height);
    const std::optional<int> x0 = truncated(topLeft.x * textureWidth);
    const std::optional<int> y0 = truncated(topLeft.y * textureHeight);
    if (!x0 || !y0) {
        return std::nullopt;
    }
    // For a texture 64 texels wide with u from 0.25 to 0.75, x0 is 16 and the width 48 - 16 = 32,
    // accepted only if the quad is 32 pixels wide. A flipped quad gives a negative size, which no
    // pixel size matches.
    const std::optional<int> texelsWide = truncated(bottomRight.x * textureWidth - static_cast<float>(*x0));
    const std::optional<int> texelsHigh = truncated(bottomRight.y * textureHeight - static_cast<float>(*y0));
    // At the texture's own size, upright and inside it: anything else is scaled, flipped or clipped by SDL.
    if (!texelsWide || !texelsHigh || *texelsWide != pixels.w || *texelsHigh != pixels.h || *x0 < 0 ||
        *y0 < 0 || *x0 + pixels.w > width || *y0 + pixels.h > height) {
        return std::nullopt;
    }
    return SDL_Rect{*x0, *y0, pixels.w, pixels.h};
}

std::optional<software::TurnedTexels> turnedTexelsOf(int textureWidth, int textureHeight,
                                                     const SDL_Vertex (&corners)[4], const SDL_FRect& area,
                                                     const SDL_Rect& pixels) {
    // Texture coordinates at the top-left and bottom-right corners: u must follow the screen's y, v its x.
    SDL_FPoint topLeft{0.0f, 0.0f};
    SDL_FPoint bottomRight{0.0f, 0.0f};
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == area.x;
        const bool top = v.position.y == area.y;
        (top ? topLeft.x : bottomRight.x) = v.tex_coord.x;
        (left ? topLeft.y : bottomRight.y) = v.tex_coord.y;
    }
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == area.x;
        const bool top = v.position.y == area.y;
        if (v.tex_coord.x != (top ? topLeft.x : bottomRight.x) ||
            v.tex_coord.y != (left ? topLeft.y : bottomRight.y)) {
            return std::nullopt;
        }
    }
    const float wide = static_cast<float>(textureWidth);
    const float high = static_cast<float>(textureHeight);
    // The lower coordinate is the start whichever way the texels run, so flipped turns are
    // accepted too; the direction is given back with the result.
    const std::optional<int> u0 = truncated(std::min(topLeft.x, bottomRight.x) * wide);
    const std::optional<int> v0 = truncated(std::min(topLeft.y, bottomRight.y) * high);
    if (!u0 || !v0) {
        return std::nullopt;
    }
    // Sizes swap with the turn: 16 texels along u and 32 along v must land on pixels 32 wide and
    // 16 high.
    const std::optional<int> across =
        truncated(std::max(topLeft.x, bottomRight.x) * wide - static_cast<float>(*u0));
    const std::optional<int> down =
        truncated(std::max(topLeft.y, bottomRight.y) * high - static_cast<float>(*v0));
    // One texel a pixel, inside the texture: anything else is left to SDL's triangles.
    if (!across || !down || *across != pixels.h || *down != pixels.w || *u0 < 0 || *v0 < 0 ||
        *u0 + *across > textureWidth || *v0 + *down > textureHeight) {
        return std::nullopt;
    }
    // The two comparisons tell whether u grows down the screen and whether v grows to the right.
    return software::TurnedTexels{*u0, *v0, bottomRight.x > topLeft.x, bottomRight.y > topLeft.y};
}

namespace {

// A single colour is needed because the copy takes one tint for the whole rectangle. The range
// test is negated so that a NaN coordinate fails as well.
bool isOneColourInsideTexture(const SDL_Vertex (&corners)[4]) {
    const SDL_Color color = corners[0].color;
    for (const SDL_Vertex& v : corners) {
        // SDL refuses texture coordinates outside the texture.
        if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a ||
            !(v.tex_coord.x >= 0.0f && v.tex_coord.x <= 1.0f && v.tex_coord.y >= 0.0f &&
              v.tex_coord.y <= 1.0f)) {
            return false;
        }
    }
    return true;
}

// A negative width or height of `texels` made positive, with the flip that shows the texels mirrored.
void mirror(SdlCopy& copy) {
    // A start of 32 and a width of -16 become start 16 and width 16 with a horizontal flip: the
    // same texels, named from their other end.
    if (copy.texels.w < 0) {
        copy.flip |= SDL_FLIP_HORIZONTAL;
        copy.texels.w = -copy.texels.w;
        copy.texels.x -= copy.texels.w;
    }
    if (copy.texels.h < 0) {
        copy.flip |= SDL_FLIP_VERTICAL;
        copy.texels.h = -copy.texels.h;
        copy.texels.y -= copy.texels.h;
    }
}

}  // namespace

std::optional<SdlCopy> sdlCopyOf(int textureWidth, int textureHeight, const SDL_Vertex (&corners)[4],
                                 const int (&indices)[6]) {
    if (!isOneColourInsideTexture(corners)) {
        return std::nullopt;
    }
    const std::optional<QuadRectangle> quad = quadRectangleOf(corners, indices);
    if (!quad || !quad->splitTopLeftToBottomRight ||
        isQuarterTurned(corners[indices[0]], corners[indices[1]], corners[indices[2]]) ||
        isQuarterTurned(corners[indices[3]], corners[indices[4]], corners[indices[5]])) {
        return std::nullopt;
    }
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const SDL_Vertex& v : corners) {
        if (v.position.x == quad->area.x && v.position.y == quad->area.y) {
            topLeft = &v;
        } else if (v.position.x != quad->area.x && v.position.y != quad->area.y) {
            bottomRight = &v;
        }
    }
    const float wide = static_cast<float>(textureWidth);
    const float high = static_cast<float>(textureHeight);
    // SDL's builds for ARM fuse `v * height - y` into one multiply-add, which can take a texel row fewer.
    const std::optional<int> x = truncated(topLeft->tex_coord.x * wide);
    const std::optional<int> y = truncated(topLeft->tex_coord.y * high);
    if (!x || !y) {
        return std::nullopt;
    }
    const float right = bottomRight->tex_coord.x * wide;
    const float bottom = bottomRight->tex_coord.y * high;
    // Coordinates that run backwards give a negative size: on a texture 64 texels wide, u from 0.5
    // to 0.25 gives x 32 and width 16 - 32 = -16, which mirror turns round.
    const std::optional<int> width = truncated(right - static_cast<float>(*x));
    const std::optional<int> height = truncated(bottom - static_cast<float>(*y));
    if (!width || !height) {
        return std::nullopt;
    }
    SdlCopy copy;
    copy.area = quad->area;
    copy.texels = SDL_Rect{*x, *y, *width, *height};
    // Edges less than a texel apart can truncate to nothing: from 10.2 to 10.9, x is 10 and the
    // width 0. Such a quad has nothing to mirror.
    copy.isFill = copy.texels.w == 0 || copy.texels.h == 0;
    if (!copy.isFill) {
        mirror(copy);
    }
    return copy;
}

}  // namespace engine::sdlquads
