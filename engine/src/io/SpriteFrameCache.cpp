/*
 * Loads sprite atlases and serves their frames by name or alias. A property list is parsed into
 * ParsedFrame records, its texture is found through TextureCache, and only then are SpriteFrame
 * objects stored. The cache also records which frames came from which file, so that a file can be
 * unloaded without removing frames that have since replaced its own. Lookups remember the last
 * direct hit through pointers into the frame map, so code that changes that map must call
 * forgetLastFound first.
 */
#include "engine/io/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/GeometryStrings.h"
#include "engine/io/PropertyList.h"
#include "engine/io/TextureCache.h"

#include <cassert>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// Holds one frame's data between parsing and creation, so that a bad atlas is noticed before the
// cache changes.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

const Value* find(const ValueMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Reads one frame dictionary in whichever form its keys show; an empty string means success.
std::string parseFrame(const std::string& name, const ValueMap& frame, ParsedFrame& out) {
    out.name = name;
    const auto requireText = [&](const char* key, std::string& text) -> std::string {
        const Value* value = find(frame, key);
        if (!value) {
            return "frame '" + name + "' lacks '" + key + "'";
        }
        text = value->asString();
        return {};
    };
    const auto bad = [&](const char* key) {
        return "frame '" + name + "' has a malformed '" + std::string(key) + "'";
    };

    std::string text;
    // The form is chosen by the keys present, tested in a fixed order: a dictionary with both
    // 'textureRect' and 'frame' is read as the first form, and the other keys are ignored.
    if (find(frame, "textureRect")) {
        if (std::string error = requireText("textureRect", text); !error.empty()) {
            return error;
        }
        const auto rect = rectFromString(text);
        if (!rect) {
            return bad("textureRect");
        }
        out.rect = *rect;
        // A missing key means not rotated; the first lookup guards the pointer used by the second.
        out.rotated = find(frame, "textureRotated") && find(frame, "textureRotated")->asBool();
        if (const Value* offset = find(frame, "spriteOffset")) {
            const auto point = pointFromString(offset->asString());
            if (!point) {
                return bad("spriteOffset");
            }
            out.offset = *point;
        }
        // 'spriteSourceSize' wins when both keys exist. The chosen key is kept so that an error
        // names the one that was really read.
        const char* sizeKey = find(frame, "spriteSourceSize") ? "spriteSourceSize" : "spriteSize";
        if (const Value* size = find(frame, sizeKey)) {
            const auto parsed = sizeFromString(size->asString());
            if (!parsed) {
                return bad(sizeKey);
            }
            out.originalSize = *parsed;
        } else {
            // Without a stored size the frame counts as untrimmed, and its original size is that
            // of its rectangle.
            out.originalSize = out.rect.size;
        }
        if (const Value* aliases = find(frame, "aliases")) {
            for (const Value& alias : aliases->asValueVector()) {
                out.aliases.push_back(alias.asString());
            }
        }
        return {};
    }
    if (find(frame, "frame")) {
        if (std::string error = requireText("frame", text); !error.empty()) {
            return error;
        }
        const auto rect = rectFromString(text);
        if (!rect) {
            return bad("frame");
        }
        out.rect = *rect;
        out.rotated = find(frame, "rotated") && find(frame, "rotated")->asBool();
        if (const Value* offset = find(frame, "offset")) {
            const auto point = pointFromString(offset->asString());
            if (!point) {
                return bad("offset");
            }
            out.offset = *point;
        }
        if (const Value* size = find(frame, "sourceSize")) {
            const auto parsed = sizeFromString(size->asString());
            if (!parsed) {
                return bad("sourceSize");
            }
            out.originalSize = *parsed;
        } else {
            out.originalSize = out.rect.size;
        }
        return {};
    }
    // This form holds separate numbers instead of strings. Only 'x' and 'width' are needed to
    // recognise it; other numbers that are absent read as 0.
    if (find(frame, "x") && find(frame, "width")) {
        const auto number = [&](const char* key) {
            const Value* value = find(frame, key);
            return value ? value->asFloat() : 0.0f;
        };
        out.rect = Rect(number("x"), number("y"), number("width"), number("height"));
        out.offset = Vec2(number("offsetX"), number("offsetY"));
        out.originalSize = Size(number("originalWidth"), number("originalHeight"));
        // Absent original sizes arrive here as 0, so one missing side is enough to fall back to
        // the rectangle: original 0 x 40 with a 32 x 32 rectangle gives 32 x 32.
        if (out.originalSize.width <= 0.0f || out.originalSize.height <= 0.0f) {
            out.originalSize = out.rect.size;
        }
        return {};
    }
    return "frame '" + name + "' has neither 'frame' nor 'textureRect'";
}

// Picks the texture name from the metadata, trying 'textureFileName' before 'realTextureFileName'
// and skipping empty names. Failing that, it derives the name from the plist path: 'ui/menu.plist'
// gives 'ui/menu.png'.
std::string textureNameFor(const ValueMap& atlas, const std::string& plist) {
    if (const Value* metadata = find(atlas, "metadata")) {
        const ValueMap& meta = metadata->asValueMap();
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            if (const Value* name = find(meta, key); name && !name->asString().empty()) {
                return name->asString();
            }
        }
    }
    const std::size_t dot = plist.rfind('.');
    const std::size_t slash = plist.rfind('/');
    // A dot counts as the start of an extension only after the last slash. 'v1.2/menu' therefore
    // becomes 'v1.2/menu.png' and is not cut at the dot in the folder name.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new SpriteFrameCache());
    }
    return *slot;
}

// Destroys the cache along with its references; a reference obtained earlier from getInstance must
// not be used afterwards, and the next call builds an empty cache.
void SpriteFrameCache::destroyInstance() {
    instanceSlot().reset();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureName) {
    // A file that is already registered counts as success and is not read again, even if another
    // texture name is given this time.
    if (m_framesOfFile.count(plist) != 0) {
        return true;
    }
    LoadResult<ValueMap> atlas = PropertyList::readFile(plist);
    if (!atlas) {
        logPrint(LogPriority::Error, "SpriteFrameCache", "%s", atlas.error().c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(atlas.value(), plist, textureName);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& atlas, const std::string& plist,
                                                     const std::string& textureName) {
    // Logs the reason with the plist name and returns false, so that each check can leave in one
    // statement.
    const auto fail = [&](const std::string& reason) {
        logPrint(LogPriority::Error, "SpriteFrameCache", "%s: %s", plist.c_str(), reason.c_str());
        return false;
    };
    const Value* frames = find(atlas, "frames");
    if (!frames || frames->getType() != Value::Type::Map) {
        return fail("no 'frames' dictionary");
    }
    // Every frame is parsed before any is stored, so one malformed entry rejects the whole atlas
    // and leaves the existing frames as they were.
    std::vector<ParsedFrame> parsed;
    for (const auto& [name, frame] : frames->asValueMap()) {
        if (frame.getType() != Value::Type::Map) {
            return fail("frame '" + name + "' is not a dictionary");
        }
        ParsedFrame result;
        if (std::string error = parseFrame(name, frame.asValueMap(), result); !error.empty()) {
            return fail(error);
        }
        parsed.push_back(std::move(result));
    }

    const std::string texture = textureName.empty() ? textureNameFor(atlas, plist) : textureName;
    TextureCache& textures = TextureCache::getInstance();
    // The texture is sought in three places: under its key in the texture cache, on the search
    // paths, and finally relative to the plist's own location.
    Texture* image = textures.getTextureForKey(texture);
    if (!image) {
        FileUtils& files = FileUtils::getInstance();
        if (!files.fullPathForFilename(texture).empty()) {
            image = textures.addImage(texture);
        } else if (const std::string beside =
                       files.fullPathRelativeTo(files.fullPathForFilename(plist), texture);
                   !beside.empty()) {
            // Registered under the plain name from the atlas, not the resolved path, so that the
            // next lookup finds it by the same key.
            textures.addTexture(Texture::createWithFile(texture, beside));
            image = textures.getTextureForKey(texture);
        }
    }
    if (!image) {
        return fail("texture '" + texture + "' not found");
    }

    // The entry is created only after the texture is found. A failed load is thus not taken for a
    // loaded file, and can be tried again.
    auto& added = m_framesOfFile[plist];
    for (ParsedFrame& frame : parsed) {
        RefPtr<SpriteFrame> spriteFrame = SpriteFrame::create(
            RefPtr<Texture>(image), frame.rect, frame.rotated, frame.offset, frame.originalSize);
        // Keeps the raw pointer as the frame's identity for removeSpriteFramesFromFile; ownership
        // moves into the frame map on the next line.
        added.emplace_back(frame.name, spriteFrame.get());
        addSpriteFrame(std::move(spriteFrame), frame.name);
        for (const std::string& alias : frame.aliases) {
            // An alias stores the frame's name, not the frame, so it follows whatever frame
            // currently has that name.
            m_aliases[alias] = frame.name;
        }
    }
    return true;
}

// Stores the frame under `name`, replacing one already there. The remembered lookup is dropped
// first, since it may point at the frame being replaced.
void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    assert(frame && "addSpriteFrame needs a frame");
    forgetLastFound();
    m_frames[name] = std::move(frame);
}

void SpriteFrameCache::forgetLastFound() {
    m_lastFoundName = nullptr;
    m_lastFound = nullptr;
}

// Tries the remembered hit, then real names, then aliases, so a real name wins over an equal
// alias. The returned pointer is not an owning one; a miss is logged and gives null.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    if (m_lastFoundName && *m_lastFoundName == name) {
        return m_lastFound;
    }
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        // Points at the map's own key rather than at `name`, which may be gone by the next call.
        // Alias hits are not remembered.
        m_lastFoundName = &it->first;
        m_lastFound = it->second.get();
    } else {
        if (const auto alias = m_aliases.find(name); alias != m_aliases.end()) {
            it = m_frames.find(alias->second);
        }
    }
    if (it == m_frames.end()) {
        logPrint(LogPriority::Error, "SpriteFrameCache", "frame '%s' not found", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

// Follows the same name and alias rules as getSpriteFrameByName, but logs nothing on a miss. An
// alias whose frame has been removed counts as absent.
bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    if (m_frames.count(name) != 0) {
        return true;
    }
    const auto alias = m_aliases.find(name);
    return alias != m_aliases.end() && m_frames.count(alias->second) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const auto it = m_framesOfFile.find(plist);
    if (it == m_framesOfFile.end()) {
        return;
    }
    forgetLastFound();
    for (const auto& [name, frame] : it->second) {
        const auto current = m_frames.find(name);
        // Erases the name only if it still holds this file's frame. If file A adds 'hero' and file
        // B then replaces it, unloading A leaves B's 'hero' in place.
        if (current != m_frames.end() && current->second.get() == frame) {
            m_frames.erase(current);
        }
    }
    // Runs after the frames are gone, dropping aliases whose target no longer exists. The iterator
    // continues from the result of erase, as the erased one is invalid.
    for (auto alias = m_aliases.begin(); alias != m_aliases.end();) {
        alias = m_frames.count(alias->second) == 0 ? m_aliases.erase(alias) : std::next(alias);
    }
    m_framesOfFile.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    forgetLastFound();
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    forgetLastFound();
    m_frames.clear();
    m_aliases.clear();
    m_framesOfFile.clear();
}

}  // namespace engine
