// Atlas dictionaries of any shape must add frames or fail with a reason, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/io/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto plist = engine::PropertyList::readString(text, "fuzz.plist");
    if (plist.ok()) {
        auto& cache = engine::SpriteFrameCache::getInstance();
        (void)cache.addSpriteFramesWithDictionary(plist.value(), "fuzz.plist", "fuzz.png");
        cache.removeSpriteFramesFromFile("fuzz.plist");
    }
    return 0;
}
