/*
 * Keeps one process-wide count of holds per plist name, so frames stay cached until the last
 * holder is destroyed.
 */
#include "Scenes/SpriteSheetUse.h"

#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"

namespace {
std::map<std::string, int>& useCounts() {
    static std::map<std::string, int> counts;
    return counts;
}
}  // namespace

SpriteSheetUse::SpriteSheetUse(std::string plist, std::string texture)
    : m_plist(std::move(plist)), m_texture(std::move(texture)) {
    // Counted even when loading fails, because the destructor lowers the count either way.
    ++useCounts()[m_plist];
    if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(m_plist)) {
        engine::logPrint(engine::LogPriority::Warn, "SpriteSheetUse", "sprite sheet '%s' not loaded",
                         m_plist.c_str());
    }
}

SpriteSheetUse::~SpriteSheetUse() {
    auto found = useCounts().find(m_plist);
    // With two holds, the first destructor takes the count from 2 to 1 and returns; the second
    // reaches 0 and goes on to remove the entry, the frames and any named texture.
    if (found == useCounts().end() || --found->second > 0) {
        return;
    }
    useCounts().erase(found);
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(m_plist);
    if (!m_texture.empty()) {
        engine::TextureCache::getInstance().removeTextureForKey(m_texture);
    }
}

int SpriteSheetUse::getUseCount(const std::string& plist) {
    const auto found = useCounts().find(plist);
    return found == useCounts().end() ? 0 : found->second;
}
