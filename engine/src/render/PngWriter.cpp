#include "engine/render/PngWriter.h"

#include <fstream>

#include "engine/base/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> bytes;
    if (!image.isValid()) {
        return bytes;
    }
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        bytes.clear();
    }
    return bytes;
}

bool writePng(const std::string& path, const Image& image) {
    const std::vector<uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        logPrint(LogPriority::Error, "render", "screenshot '%s': image is empty (%dx%d)", path.c_str(),
                 image.width, image.height);
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        logPrint(LogPriority::Error, "render", "screenshot '%s': cannot be written", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
