#pragma once

#include <cstdint>

namespace artkit {

/// A straight (not premultiplied) RGBA colour, every channel from 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    /// An opaque colour from a 0xRRGGBB value.
    static Color hex(std::uint32_t rgb, float alpha = 1.0f);
    /// The same colour with another alpha.
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Lighter (factor > 1) or darker (factor < 1) in every colour channel, clamped to 1.
    Color shaded(float factor) const;
    /// Linear blend toward other: t = 0 gives this colour, t = 1 gives other.
    Color mixedWith(const Color& other, float t) const;
};

}  // namespace artkit
