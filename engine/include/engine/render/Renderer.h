#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture;

/// One corner of a triangle as nodes hand it to the renderer.
struct Vertex {
    /// Position in points (window coordinates: origin bottom-left, y up).
    Vec2 position;
    /// Texture coordinates from 0 to 1, origin at the texture's top-left corner; ignored when untextured.
    Vec2 uv;
    /// Colour multiplied with the texel (or drawn as is when untextured), straight alpha.
    Color4B color;
};

/// What a frame's drawing needs to know about the surface.
struct FrameSetup {
    /// Size of the drawing surface in pixels.
    Size framePixels;
    /// Maps window points to surface pixels with the origin at the top-left and y down (the view's
    /// design-resolution policy, viewport offset included).
    AffineTransform pointsToPixels;
    /// Colour the surface is cleared to before anything is drawn.
    Color4B clearColor = Color4B::black();
};

/// The drawing backend that nodes draw through. The director calls `beginFrame`, visits the running
/// scene (each node calls the draw functions in painter's order, later draws on top) and calls
/// `endFrame`. All blending is straight-alpha "source over". Implementations: `NullRenderer` (counts and
/// records, for tests), the SDL backend of `engine_sdl` and the OpenGL ES 2 backend of `engine_gles`.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame: clears the surface and remembers how points map to pixels.
    virtual void beginFrame(const FrameSetup& setup) = 0;
    /// Finishes a frame (presents it, for a window backend).
    virtual void endFrame() = 0;
    /// Stands in for a frame that would show the picture already presented: nothing is drawn, and a
    /// backend may do work that draws nothing (uploading a picture decoded ahead).
    virtual void stillFrame() {}

    /// Draws indexed triangles (three indices per triangle) with `texture`, or untextured (vertex
    /// colours only) when `texture` is null. The renderer does not keep any of the pointers.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                               const std::uint16_t* indices, std::size_t indexCount) = 0;

    /// Fills the quad with corners in points (any winding) with one colour.
    void drawSolidQuad(const std::array<Vec2, 4>& corners, Color4B color);
    /// Fills one triangle with corners in points with one colour.
    void drawSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
};

}  // namespace engine
