#pragma once

#include "engine/base/Ref.h"
#include "engine/io/Texture.h"

#include <map>
#include <string>

namespace engine {

/// Textures by name, each made once. The cache holds one reference to each texture; objects that
/// draw with a texture hold their own.
class TextureCache {
public:
    /// The process-wide cache.
    static TextureCache& getInstance();
    /// Empties the process-wide cache (for tests and shutdown).
    static void destroyInstance();

    /// The texture for the image `name` (found through `FileUtils`), made on first request; null with one
    /// log line when no such file exists. Owned by the cache.
    Texture* addImage(const std::string& name);
    /// Caches `texture` under its name, replacing any texture of that name.
    void addTexture(RefPtr<Texture> texture);
    /// The cached texture of that name, or null.
    Texture* getTextureForKey(const std::string& name) const;
    /// Forgets the texture of that name (users still holding it keep it alive).
    void removeTextureForKey(const std::string& name);
    /// Forgets every texture that nothing but the cache holds.
    void removeUnusedTextures();
    /// Forgets every texture.
    void removeAllTextures();
    /// Number of cached textures.
    std::size_t size() const { return m_textures.size(); }

private:
    TextureCache() = default;

    std::map<std::string, RefPtr<Texture>> m_textures;
};

}  // namespace engine
