#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

/// How hard the encoder works on file size. Both leave rows unfiltered, the quickest to decode.
enum class PngEffort {
    Fast,   ///< screenshots: stored without compression, the quickest write
    Small,  ///< files that ship: the strongest deflate
};

/// Encodes an image as PNG bytes; the same image and effort always give the same bytes. Empty for an
/// invalid image.
std::vector<uint8_t> encodePng(const Image& image, PngEffort effort = PngEffort::Fast);
/// Writes an image as a PNG file; false (and one log line naming the file) when it cannot be written.
[[nodiscard]] bool writePng(const std::string& path, const Image& image, PngEffort effort = PngEffort::Fast);

}  // namespace engine
