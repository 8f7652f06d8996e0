#pragma once

#include <SDL.h>

#include <optional>

#include "render/sdl/SoftwareBlend.h"

// Recognising the quads that SDL's software renderer draws as one blit (axis-aligned rectangles), and the
// pixels and texels it takes from them, so that the SDL backend can blend those quads itself.
namespace engine::sdlquads {

/// True when the texture runs across the screen axes: u changes with screen y or v with screen x.
bool isQuarterTurned(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

/// A quad whose two triangles are the halves of an axis-aligned rectangle.
struct QuadRectangle {
    SDL_FRect area;
    bool splitTopLeftToBottomRight;  // the diagonal the two triangles share
};

/// The rectangle the quad of `vertices` drawn as the triangles of `indices` covers; none if it is not one.
std::optional<QuadRectangle> quadRectangleOf(const SDL_Vertex (&vertices)[4], const int (&indices)[6]);

/// A quad of one colour that covers a rectangle of whole pixels exactly, as two triangles.
struct SolidRectangle {
    SDL_Rect pixels;
    bool splitTopLeftToBottomRight;
};

/// The solid rectangle of such a quad; none for any other.
std::optional<SolidRectangle> solidRectangleOf(const SDL_Vertex (&vertices)[4], const int (&indices)[6]);

/// An untinted quad that is an axis-aligned rectangle split from top left to bottom right, which SDL's
/// software renderer copies as one rectangle (a sprite's quad): its area, and the pixels it lands on.
struct UntintedRectangle {
    SDL_FRect area;
    SDL_Rect pixels;
};

/// The untinted rectangle of such a quad; none for any other.
std::optional<UntintedRectangle> untintedRectangleOf(const SDL_Vertex (&vertices)[4],
                                                     const int (&indices)[6]);

/// A float turned into an int as C does (toward zero), well inside int's range or not at all.
std::optional<int> truncated(float value);

/// The pixels SDL's software renderer blits a textured quad spanning `area` onto: corner and size truncated.
std::optional<SDL_Rect> pixelsOf(const SDL_FRect& area);

/// The texels of a `textureWidth` × `textureHeight` texture that the quad of `corners`, spanning `area`
/// and drawn on `pixels`, shows one to one, upright; none otherwise.
std::optional<SDL_Rect> texelRectangleOf(int textureWidth, int textureHeight, const SDL_Vertex (&corners)[4],
                                         const SDL_FRect& area, const SDL_Rect& pixels);

/// The same for a quad whose texels run across the screen's axes (u along the screen's y, v along its x):
/// where the texels it shows one to one lie, inside the texture; none otherwise.
std::optional<software::TurnedTexels> turnedTexelsOf(int textureWidth, int textureHeight,
                                                     const SDL_Vertex (&corners)[4], const SDL_FRect& area,
                                                     const SDL_Rect& pixels);

/// How SDL's software renderer draws a textured quad of one colour that is an axis-aligned rectangle split
/// from top left to bottom right, not quarter-turned, its texture coordinates inside the texture: one
/// copy of a texel rectangle onto `area` (mirrored where the coordinates run backwards), or, when the
/// rectangle holds no texel, a fill of `area` with the quad's colour.
struct SdlCopy {
    SDL_FRect area;
    SDL_Rect texels;  // width and height positive unless `isFill`
    int flip = SDL_FLIP_NONE;
    bool isFill = false;
};

/// The copy of such a quad of a `textureWidth` × `textureHeight` texture, worked out by SDL's rule (the
/// corners' coordinates times the texture's size, each product rounded to a float, then truncated) in
/// code built without fused multiply-adds, so that it is the same on every CPU; none for any other quad.
std::optional<SdlCopy> sdlCopyOf(int textureWidth, int textureHeight, const SDL_Vertex (&corners)[4],
                                 const int (&indices)[6]);

}  // namespace engine::sdlquads
