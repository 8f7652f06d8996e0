#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// A picture in memory: 8-bit RGBA pixels, rows from the top, no padding between rows.
struct Image {
    int width = 0;              ///< in pixels
    int height = 0;             ///< in pixels
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes

    /// True when the pixel buffer matches the size and the size is not empty.
    bool isValid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
    /// The four bytes of pixel (x, y), x from the left, y from the top; asserts in range.
    const uint8_t* pixel(int x, int y) const;
};

}  // namespace engine
