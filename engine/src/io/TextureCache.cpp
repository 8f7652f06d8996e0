/*
 * Keeps one texture per name and shares it between callers. addImage resolves a name and creates
 * the texture on a miss, while addTexture stores a finished one. Returned pointers do not own the
 * texture, so a caller that outlives the cache entry needs a RefPtr.
 */
#include "engine/io/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <cassert>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<TextureCache>& instanceSlot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new TextureCache());
    }
    return *slot;
}

void TextureCache::destroyInstance() {
    instanceSlot().reset();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* cached = getTextureForKey(name)) {
        return cached;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        logPrint(LogPriority::Error, "TextureCache", "%s: image not found on the search paths", name.c_str());
        return nullptr;
    }
    // Creating the texture reads nothing yet. A damaged file still yields a non-null pointer, and
    // the problem shows when the size or pixels are requested.
    RefPtr<Texture> texture = Texture::createWithFile(name, path);
    Texture* result = texture.get();
    m_textures[name] = std::move(texture);
    return result;
}

void TextureCache::addTexture(RefPtr<Texture> texture) {
    assert(texture && "addTexture needs a texture");
    // The name is copied before the pointer is moved away. A texture already stored under it is
    // replaced.
    const std::string name = texture->getName();
    m_textures[name] = std::move(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    const auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 means that only this map still holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

}  // namespace engine
