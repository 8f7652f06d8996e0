/*
 * Fonts are loaded once by name and shared through a process-wide map, together with their page
 * textures. A font counts as loaded only if its data and every page can be read. Failures are
 * stored too, as null entries, so a later request for that name returns null at once until
 * removeAll empties the map.
 */
#include "engine/render/BitmapFont.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"

namespace engine {
namespace {

std::map<std::string, RefPtr<BitmapFont>>& cache() {
    static std::map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

// Pages are named relative to the font file; fall back to the search paths.
Texture* findPage(const std::string& fontName, const std::string& page) {
    const auto slash = fontName.find_last_of('/');
    if (slash != std::string::npos) {
        // The slash is kept: "fonts/a.fnt" with page "a.png" gives "fonts/a.png".
        const std::string besideFont = fontName.substr(0, slash + 1) + page;
        if (FileUtils::getInstance().isFileExist(besideFont)) {
            return TextureCache::getInstance().addImage(besideFont);
        }
    }
    return TextureCache::getInstance().addImage(page);
}

}  // namespace

BitmapFont::BitmapFont(std::string name, BitmapFontData data, std::vector<RefPtr<Texture>> pages)
    : m_name(std::move(name)), m_data(std::move(data)), m_pages(std::move(pages)) {}

BitmapFont* BitmapFont::get(const std::string& name) {
    auto found = cache().find(name);
    if (found != cache().end()) {
        // Null here means that an earlier load failed.
        return found->second.get();
    }
    LoadResult<BitmapFontData> data = BitmapFontData::loadFile(name);
    if (!data) {
        logPrint(LogPriority::Error, "font", "%s", data.error().c_str());
        // Every label of the font asks again: the file is read and reported once.
        cache()[name] = RefPtr<BitmapFont>();
        return nullptr;
    }
    std::vector<RefPtr<Texture>> pages;
    for (const std::string& page : data.value().pages) {
        Texture* texture = findPage(name, page);
        if (!texture || !texture->isValid()) {
            logPrint(LogPriority::Error, "font", "%s: page '%s' cannot be read", name.c_str(), page.c_str());
            cache()[name] = RefPtr<BitmapFont>();
            return nullptr;
        }
        pages.emplace_back(texture);
    }
    // The data is moved only now, because the loop above still reads its page list.
    RefPtr<BitmapFont> font = RefPtr<BitmapFont>::adopt(new BitmapFont(name, std::move(data).value(), pages));
    cache()[name] = font;
    // The map holds the reference; a caller that keeps the font beyond removeAll needs its own.
    return font.get();
}

void BitmapFont::removeAll() {
    cache().clear();
}

}  // namespace engine
