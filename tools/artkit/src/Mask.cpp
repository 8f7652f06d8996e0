/*
 * Holds a grid of float coverage values and derives grown and softened versions of it. Reads
 * outside the grid give 0 and raise() drops writes outside it, and dilated() and blurred() lean on
 * this so that they need no border cases. Each returns a new mask of the same size and leaves the
 * source untouched.
 */
#include "artkit/Mask.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace artkit {

Mask::Mask(int width, int height)
    : m_width(width),
      m_height(height),
      m_values(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f) {
    assert(width >= 0 && height >= 0 && "mask size must not be negative");
}

float Mask::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return 0.0f;
    }
    return m_values[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void Mask::set(int x, int y, float value) {
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height && "mask position out of range");
    m_values[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = value;
}

void Mask::raise(int x, int y, float value) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    float& v = m_values[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    v = std::max(v, value);
}

Mask Mask::dilated(float radius) const {
    Mask out(m_width, m_height);
    // The disc fades out at radius + 0.5, so r reaches past it. With radius 2, r is 3: a pixel 1
    // away gets 1.0 of the source value, 2 away gets 0.5, and 3 away gets 0.
    const int r = static_cast<int>(std::ceil(radius + 1.0f));
    // Each source pixel stamps an antialiased disc; the maximum keeps the pen edge soft.
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const float v = at(x, y);
            if (v <= 0.0f) {
                continue;
            }
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) - radius;
                    const float edge = std::clamp(0.5f - d, 0.0f, 1.0f);
                    if (edge > 0.0f) {
                        out.raise(x + dx, y + dy, v * edge);
                    }
                }
            }
        }
    }
    return out;
}

Mask Mask::blurred(int radius) const {
    Mask a = *this;
    if (radius <= 0) {
        return a;
    }
    Mask b(m_width, m_height);
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    // Three box passes in a row come close to a Gaussian. Each pass blurs rows from a into b, then
    // columns from b back into a, so a ends up with the result.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < m_height; ++y) {
            float sum = 0.0f;
            for (int x = -radius; x <= radius; ++x) {
                sum += a.at(x, y);
            }
            for (int x = 0; x < m_width; ++x) {
                b.set(x, y, sum * norm);
                // Slides the window: with radius 2 the sum at x = 0 covers -2 to 2, then gains 3
                // and loses -2.
                sum += a.at(x + radius + 1, y) - a.at(x - radius, y);
            }
        }
        for (int x = 0; x < m_width; ++x) {
            float sum = 0.0f;
            for (int y = -radius; y <= radius; ++y) {
                sum += b.at(x, y);
            }
            for (int y = 0; y < m_height; ++y) {
                a.set(x, y, sum * norm);
                sum += b.at(x, y + radius + 1) - b.at(x, y - radius);
            }
        }
    }
    return a;
}

}  // namespace artkit
