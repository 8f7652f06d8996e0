#pragma once

namespace engine {

/// Attributes of the drawing surface's GL context, asked for before the surface exists.
struct GLContextAttrs {
    /// Bits per colour channel, alpha, depth and stencil buffer.
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

}  // namespace engine
