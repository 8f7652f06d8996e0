/*
 * Builds float colours from packed 0xRRGGBB values and derives brighter, darker and mixed ones.
 */
#include "artkit/Color.h"

#include <algorithm>

namespace artkit {

Color Color::hex(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Color Color::shaded(float factor) const {
    // Factors above 1 brighten, so channels are capped at 1; alpha is kept.
    return {std::min(1.0f, r * factor), std::min(1.0f, g * factor), std::min(1.0f, b * factor), a};
}

Color Color::mixedWith(const Color& other, float t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

}  // namespace artkit
