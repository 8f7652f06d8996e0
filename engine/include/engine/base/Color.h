/*
 * Holds colours as plain values in two 8-bit forms and one float form, usable in constant
 * expressions. Conversion runs one way: three channels gain an alpha, then four bytes are divided
 * by 255 into floats.
 */
#pragma once

#include <cstdint>

namespace engine {

/// An opaque colour with 8-bit channels.
struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3B o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// A colour with 8-bit channels and straight (not premultiplied) alpha.
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // The alpha has no default, so a Color3B becomes a Color4B only where the caller picks one:
    // {255, 0, 0} with 128 gives {255, 0, 0, 128}.
    constexpr Color4B(Color3B rgb, std::uint8_t alpha) : r(rgb.r), g(rgb.g), b(rgb.b), a(alpha) {}
    constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(Color4B o) const { return !(*this == o); }

    static constexpr Color4B white() { return {255, 255, 255, 255}; }
    static constexpr Color4B black() { return {0, 0, 0, 255}; }
};

/// A colour with float channels from 0 to 1 and straight alpha.
struct Color4F {
    /// Channels from 0 to 1.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color4F() = default;
    // Stores the channels as given, without clamping, so the caller keeps them within 0 to 1.
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    /// Converts 0..255 channels to 0..1.
    constexpr explicit Color4F(Color4B c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Compares floats exactly: a byte of 128 converts to about 0.50196, which does not equal 0.5f.
    constexpr bool operator==(Color4F o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace engine
