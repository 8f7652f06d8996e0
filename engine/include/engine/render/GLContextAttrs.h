#pragma once

#include <vector>

namespace engine {

/// Attributes of the drawing surface's GL context, asked for before the surface exists. The renderers
/// draw in painter's order and use neither a depth nor a stencil buffer, so none is asked for by default.
struct GLContextAttrs {
    /// Bits per colour channel, alpha, depth and stencil buffer.
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 0;
    int stencilBits = 0;

    bool operator==(const GLContextAttrs& other) const;
    bool operator!=(const GLContextAttrs& other) const { return !(*this == other); }
};

/// The configurations to try, best first, for a surface asked for with `asked`: the asked bits, then
/// RGB 888 and RGB 565 without alpha (those with fewer bits than asked), each with the asked depth and
/// stencil bits.
std::vector<GLContextAttrs> contextAttrsFallbacks(const GLContextAttrs& asked);

/// Which of the `available` configurations (as the EGL lists them, best first) to use for `asked`, or
/// -1 when none will do: the first exact match of a fallback in order; else the first with a fallback's
/// colour bits and the fewest depth and stencil bits beyond the asked; else the one with at least RGB 565
/// and the asked depth and stencil that has the fewest bits beyond them.
int chooseContextConfig(const std::vector<GLContextAttrs>& available, const GLContextAttrs& asked);

}  // namespace engine
