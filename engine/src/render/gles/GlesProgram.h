#pragma once

#include <string>

namespace engine::gles {

/// Attribute slots of the one shader pair.
constexpr unsigned kPositionAttribute = 0;
constexpr unsigned kUvAttribute = 1;
constexpr unsigned kColorAttribute = 2;
constexpr unsigned kNearestAttribute = 3;
constexpr unsigned kBaseAttribute = 4;

/// Compiles and links the shader pair for textured triangles (untextured ones sample a white texel):
/// positions in frame pixels scaled by `u_scale`, texel times vertex colour; where `a_nearest` is
/// 1 the texel nearest to the coordinates (of a texture `u_texels` wide and high, `u_texelScale` in the
/// vertex shader) is taken unfiltered. The vertex shader works out texel positions at high precision and
/// hands them on as offsets from the two corners in `a_base` (whole texels, the same over a triangle); the
/// fragment shader adds the smaller offset to its corner, which `mediump` inputs keep to a small
/// fraction of a texel where plain coordinates would lose up to half a texel.
/// With `halfFloatInputs` the fragment shader first rounds its inputs to half floats, as a GPU with only
/// `mediump` fragments holds them. 0 with `error` set on failure.
unsigned buildProgram(bool halfFloatInputs, std::string& error);

}  // namespace engine::gles
