/*
 * Finds a pixel's four bytes in tightly packed rows.
 */
#include "engine/render/Image.h"

#include <cassert>

namespace engine {

const uint8_t* Image::pixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height && "Image::pixel out of range");
    // The cast makes the offset arithmetic run in size_t, not int.
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
}

}  // namespace engine
