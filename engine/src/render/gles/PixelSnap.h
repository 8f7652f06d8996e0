#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::gles {

/// A vertex as the GLES renderer streams it: position in frame pixels, texture coordinates, colour, and
/// 255 in `nearest` where the texture is sampled at the nearest texel rather than filtered.
struct GpuVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    std::uint8_t nearest, padding[3];
};

/// Draws like the software renderer, so that both give the same picture: every axis-aligned, evenly
/// coloured rectangle among the triangles goes on whole pixels (its texture region on whole texels) and
/// is filtered, as that renderer blits such rectangles; every other triangle samples the nearest texel,
/// as its triangle filler does. `indices` index `vertices`; `textureWidth`/`Height` are 0 when untextured.
void snapRectangles(GpuVertex* vertices, const std::uint16_t* indices, std::size_t indexCount,
                    int textureWidth, int textureHeight);

}  // namespace engine::gles
