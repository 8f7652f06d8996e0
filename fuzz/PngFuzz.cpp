// PNG bytes of any shape must give a texture with a size and its pixels, or fail with a log line, never
// crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogToStderr(false);
    auto files = std::make_shared<engine::MemoryFileSystem>();
    files->addFile("/fuzz.png", std::vector<std::uint8_t>(data, data + size));
    engine::FileUtils::getInstance().setFileSystem(files);
    const auto texture = engine::Texture::createWithFile("fuzz.png", "/fuzz.png");
    // Headers may claim any size; decode only what fits the fuzzer's memory.
    const std::size_t pixels = static_cast<std::size_t>(texture->getPixelsWide()) *
                               static_cast<std::size_t>(texture->getPixelsHigh());
    if (texture->isValid() && pixels <= 4096u * 4096u) {
        const std::vector<std::uint8_t>& rgba = texture->pixels();
        if (!rgba.empty() && rgba.size() != pixels * 4u) {
            std::abort();
        }
    }
    return 0;
}
