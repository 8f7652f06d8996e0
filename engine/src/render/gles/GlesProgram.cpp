/*
 * Holds the GLSL sources of the renderer's one shader pair and turns them into a linked program.
 * `buildProgram` compiles the vertex shader, puts the fragment source together from three pieces,
 * compiles that and links both with fixed attribute slots. The pieces meet through the macros
 * HALF1 and HALF4, which either round an input to a half float or pass it on unchanged. Each
 * failure frees what was made so far, returns 0 and leaves GL's own log in `error`.
 */
#include "render/gles/GlesProgram.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine::gles {
namespace {

// Frame pixels (origin top-left, y down) to clip space: x * 2 / width - 1, 1 - y * 2 / height. Texel
// positions are worked out here, where ES 2 promises high precision.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute float a_nearest;
attribute vec4 a_base;
uniform vec2 u_scale;
uniform vec2 u_texelScale;
varying vec4 v_base;
varying vec4 v_offset;
varying vec4 v_color;
varying float v_nearest;
void main() {
    v_nearest = a_nearest;
    gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
    v_base = a_base;
    vec2 texel = a_uv * u_texelScale;
    v_offset = vec4(texel, texel) - a_base;
    v_color = a_color;
}
)";

// High precision where the device has it. Without it the inputs still hold texel positions closely: they
// come as whole-texel bases and small offsets, never as atlas coordinates, which need more than 10 bits.
constexpr const char* kFragmentHeader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";

// The nearest half float: 11 significant bits, and steps of 2^-24 below the smallest normal 2^-14.
constexpr const char* kHalfFloatRounding = R"(
float half1(float x) {
    float magnitude = abs(x);
    if (magnitude < 6.103515625e-5) {
        return floor(x * 16777216.0 + 0.5) / 16777216.0;
    }
    float exponent = floor(log2(magnitude));
    exponent += magnitude >= exp2(exponent + 1.0) ? 1.0 : 0.0;
    exponent -= magnitude < exp2(exponent) ? 1.0 : 0.0;
    float quantum = exp2(exponent - 10.0);
    return floor(x / quantum + 0.5) * quantum;
}
vec4 half4(vec4 v) { return vec4(half1(v.x), half1(v.y), half1(v.z), half1(v.w)); }
#define HALF1(x) half1(x)
#define HALF4(v) half4(v)
)";

// Defines the same two macros as the rounding variant, so `kFragmentShader` compiles unchanged
// behind either.
constexpr const char* kExactInputs = R"(
#define HALF1(x) (x)
#define HALF4(v) (v)
)";

// With bases 96 and 160, texel 100.25 arrives as the offsets 4.25 and -59.75; the first is
// smaller, so the sum is 96 + 4.25. Where `v_nearest` is set, floor(100.25) + 0.5 = 100.5 is the
// centre of that texel, and there a linear filter returns the texel alone. Dividing by `u_texels`
// comes last because only texture2D needs coordinates from 0 to 1.
constexpr const char* kFragmentShader = R"(
uniform sampler2D u_texture;
uniform vec2 u_texels;
varying vec4 v_base;
varying vec4 v_offset;
varying vec4 v_color;
varying float v_nearest;
void main() {
    // From whichever base is nearer: the smaller offset is the more exact.
    vec4 base = HALF4(v_base);
    vec4 offset = HALF4(v_offset);
    vec2 texel = vec2(abs(offset.x) <= abs(offset.z) ? base.x + offset.x : base.z + offset.z,
                      abs(offset.y) <= abs(offset.w) ? base.y + offset.y : base.w + offset.w);
    if (HALF1(v_nearest) > 0.5) {
        texel = floor(texel) + 0.5;
    }
    gl_FragColor = texture2D(u_texture, texel / u_texels) * HALF4(v_color);
}
)";

// Shaders and programs have separate query functions in GL, hence the flag; `object` must be of
// the kind it names.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length includes the closing zero and is 0 when there is no log. At least one zeroed
    // char keeps `text.data()` a valid, empty C string then.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    }
    return text.data();
}

// Returns a shader that the caller must delete, or 0 with `error` set and nothing left to free.
// `error` is untouched on success.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    if (shader == 0) {
        error = "no shader could be made (is a GL ES 2 context current?)";
        return 0;
    }
    const char* text = source.c_str();
    // GL copies the source during this call, so `source` need not outlive it; the null lengths
    // mean the text ends at its zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint isCompiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
    if (isCompiled != GL_TRUE) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned buildProgram(bool halfFloatInputs, std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (vertex == 0) {
        return 0;
    }
    // The order matters: ES 2 fragment shaders have no default float precision, so the header must
    // come before the first float, and the macros before the body that uses them.
    const std::string fragmentSource = std::string(kFragmentHeader) +
                                       (halfFloatInputs ? kHalfFloatRounding : kExactInputs) +
                                       kFragmentShader;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Slots bound here take effect at the next link, so these calls must come before
    // glLinkProgram. `GlesRenderer::flush` sets up its vertex layout with the same constants and
    // never asks for locations.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kUvAttribute, "a_uv");
    glBindAttribLocation(program, kColorAttribute, "a_color");
    glBindAttribLocation(program, kNearestAttribute, "a_nearest");
    glBindAttribLocation(program, kBaseAttribute, "a_base");
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once linked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint isLinked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
    if (isLinked != GL_TRUE) {
        // The log belongs to the program object, so it is read before the program is deleted.
        error = "shader program: " + infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::gles
