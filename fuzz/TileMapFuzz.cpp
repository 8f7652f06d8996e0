// Tiled maps with every layer encoding, and an external tileset served from memory: a map or an error,
// never a crash, and never more memory than the map's own size calls for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TileMapData.h"

namespace {
// The input is a map, optionally followed by "\0" and the text of its external tileset "tiles.tsx".
constexpr char kSeparator = '\0';
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogToStderr(false);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(kSeparator);
    const std::string map = input.substr(0, split);
    const std::string tileset = split == std::string::npos ? std::string() : input.substr(split + 1);

    static const auto memory = std::make_shared<engine::MemoryFileSystem>();
    static bool installed = false;
    auto& files = engine::FileUtils::getInstance();
    if (!installed) {
        files.setFileSystem(memory);
        files.setAssetRoot("/fuzz");
        installed = true;
    }
    memory->addFile("/fuzz/tiles.tsx", tileset);
    memory->addFile("/fuzz/map.tmx", map);

    const auto result = engine::TileMapData::loadFile("map.tmx");
    if (result.ok()) {
        const engine::TileMapData& tileMap = result.value();
        for (const auto& group : tileMap.objectGroups) {
            (void)engine::objectGroupToValueVector(group, tileMap.pixelHeight(), 2.0f);
        }
    }
    return 0;
}
