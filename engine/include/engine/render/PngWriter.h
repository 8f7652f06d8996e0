#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

/// Encodes an image as PNG bytes; the same image always gives the same bytes. Empty for an invalid image.
std::vector<uint8_t> encodePng(const Image& image);
/// Writes an image as a PNG file; false (and one log line naming the file) when it cannot be written.
[[nodiscard]] bool writePng(const std::string& path, const Image& image);

}  // namespace engine
