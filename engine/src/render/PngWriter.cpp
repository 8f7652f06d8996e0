/*
 * Encodes an image to PNG in memory and, for writePng, stores the bytes in a file. An invalid
 * image gives an empty result, which writePng logs and reports as false before touching the file.
 */
#include "engine/render/PngWriter.h"

#include <fstream>

#include "engine/base/Log.h"
#include "io/PngCodec.h"

namespace engine {

std::vector<uint8_t> encodePng(const Image& image, PngEffort effort) {
    if (!image.isValid()) {
        return {};
    }
    return png::encodeRgba(image.rgba.data(), image.width, image.height,
                           effort == PngEffort::Small ? png::Effort::Small : png::Effort::Fast);
}

bool writePng(const std::string& path, const Image& image, PngEffort effort) {
    const std::vector<uint8_t> bytes = encodePng(image, effort);
    if (bytes.empty()) {
        logPrint(LogPriority::Error, "render", "screenshot '%s': image is empty (%dx%d)", path.c_str(),
                 image.width, image.height);
        return false;
    }
    // An existing file is replaced; binary mode keeps the bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers those as
    // well as the flush.
    if (!out.flush()) {
        logPrint(LogPriority::Error, "render", "screenshot '%s': cannot be written", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
