#pragma once

#include <string>

namespace engine::gles {

/// Attribute slots of the one shader pair.
constexpr unsigned kPositionAttribute = 0;
constexpr unsigned kUvAttribute = 1;
constexpr unsigned kColorAttribute = 2;
constexpr unsigned kNearestAttribute = 3;

/// Compiles and links the shader pair for textured triangles (untextured ones sample a white texel):
/// positions in frame pixels scaled by `u_scale`, texel times vertex colour; where `a_nearest` is
/// 1 the texel nearest to the coordinates (of a texture `u_texels` wide and high) is taken unfiltered.
/// With `halfFloatInputs` the fragment shader first rounds its inputs to half floats, as a GPU with only
/// `mediump` fragments holds them. 0 with `error` set on failure.
unsigned buildProgram(bool halfFloatInputs, std::string& error);

}  // namespace engine::gles
