#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::gles {

/// A vertex as the GLES renderer streams it: position in frame pixels, texture coordinates, colour,
/// 255 in `nearest` where the texture is sampled at the nearest texel rather than filtered, and two texel
/// positions its triangles' texel positions are measured from, `base` u, v near their low corner and u, v
/// near their high one (the same for every vertex of a triangle).
struct GpuVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    std::uint8_t nearest, padding;
    std::int16_t base[4];
};

/// Draws like the software renderer, so that both give the same picture: every axis-aligned, evenly
/// coloured rectangle among the triangles goes on whole pixels (its texture region on whole texels) and
/// is filtered, as that renderer blits such rectangles; every other triangle samples the nearest texel,
/// as its triangle filler does. `indices` index `vertices`; `textureWidth`/`Height` are 0 when untextured.
void snapRectangles(GpuVertex* vertices, const std::uint16_t* indices, std::size_t indexCount,
                    int textureWidth, int textureHeight);

/// Gives the vertices their texel bases, so that the fragment shader gets a triangle's texel positions as
/// bases the same at its three corners plus offsets from them that half floats keep to a small fraction of
/// a texel (GPUs with only `mediump` in fragment shaders hold their inputs so): an offset is smallest, and
/// so most exact, at the edge nearest its base, where a sprite's border is. A quad whose corners no other
/// triangle uses is measured from its own corners, other triangles from the corners of all of them. Bases
/// are whole texels that half floats hold exactly (even ones past 2048, and so on). `uses` is scratch room,
/// kept by the caller so that a frame's draws allocate nothing.
void setTexelBases(GpuVertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                   std::size_t indexCount, int textureWidth, int textureHeight,
                   std::vector<std::uint32_t>& uses);

}  // namespace engine::gles
