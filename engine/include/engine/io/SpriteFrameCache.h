#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/io/LoadResult.h"
#include "engine/io/SpriteFrame.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Sprite-sheet frames by frame name, loaded from atlas property lists.
///
/// Both atlas forms that sprite packers write are read, told apart by the keys of each frame (not by the
/// `format` number, which packers get wrong): the classic form (`frame`, `offset`, `rotated`,
/// `sourceColorRect`, `sourceSize`) and the newer one (`textureRect`, `spriteOffset`, `spriteSize`,
/// `spriteSourceSize`, `textureRotated`, `aliases`). The texture is named by the metadata's
/// `realTextureFileName` or `textureFileName`; when both are missing or empty, by the atlas name with
/// ".png" for its extension. The texture is taken from `TextureCache`.
class SpriteFrameCache {
public:
    /// The process-wide cache.
    static SpriteFrameCache& getInstance();
    /// Empties the process-wide cache (for tests and shutdown).
    static void destroyInstance();

    /// Adds every frame of the atlas `plist` (found through `FileUtils`). Loading an atlas again is a
    /// no-op. False with one log line naming the file and the reason when it cannot be read; frames of
    /// the same name from another atlas are replaced.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist);
    /// As above with the texture named explicitly instead of by the metadata.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureName);
    /// Adds the frames of an atlas dictionary already read; `plist` names the atlas for removal and errors.
    [[nodiscard]] bool addSpriteFramesWithDictionary(const ValueMap& atlas, const std::string& plist,
                                                     const std::string& textureName = "");
    /// Adds one frame under `name`, replacing any frame of that name.
    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);

    /// The frame called `name` (or an alias of it). When there is none, writes one log line naming the
    /// frame and returns null; callers decide what a missing picture means (sprites fail to create).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// True when a frame (or alias) of that name is cached; writes nothing to the log.
    bool hasSpriteFrame(const std::string& name) const;

    /// Forgets the frames that the atlas `plist` added.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Forgets one frame.
    void removeSpriteFrameByName(const std::string& name);
    /// Forgets every frame.
    void removeSpriteFrames();
    /// Number of cached frames (aliases not counted).
    std::size_t size() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    /// Drops the remembered last look-up; every change of the frames calls it.
    void forgetLastFound();

    // Looked up by name for every sprite made; hashing beats the compares of an ordered map.
    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    // The frame found by the last look-up by its own name (pieces of a kind are made one after another),
    // and that name, the key in m_frames.
    mutable const std::string* m_lastFoundName = nullptr;
    mutable SpriteFrame* m_lastFound = nullptr;
    std::map<std::string, std::string> m_aliases;
    // Which frames each atlas added, so that removing an atlas leaves frames another atlas replaced.
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> m_framesOfFile;
};

}  // namespace engine
