/*
 * Checks an asset folder by loading its files through the engine's own readers and collecting
 * problems and counts. checkAssets points FileUtils at the folder, sends each file to a checker by
 * extension, runs the registered folder checks, then empties the caches and restores the old root
 * and search paths. A checker adds to the counts only when its file raised no problem, so the
 * totals describe good files. The body file check can be replaced and folder checks added from
 * outside, both before checkAssets runs. runAssetCheck wraps this for the command line, printing
 * the problems and choosing the exit code.
 */
#include "AssetCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ExitCode.h"
#include "HostPaths.h"
#include "engine/base/Log.h"
#include "engine/io/BitmapFontData.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/io/ReadLimits.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/io/TileMapData.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The folders the game searches, in its order.
const std::vector<std::string> kSearchPaths = {"stages", "stagesnew", "fonts", "images", "sounds"};

// Looks only at the outer structure and returns how many bodies have a fixtures array. With three
// bodies, one of them lacking it, the result is 2 plus one problem, and the caller then leaves the
// 2 out of the totals.
int defaultBodyFileCheck(const std::string& file, const engine::ValueMap& plist, AssetCheckResult& result) {
    const auto bodies = plist.find("bodies");
    if (bodies == plist.end() || bodies->second.getType() != engine::Value::Type::Map) {
        result.addProblem(file, "\"bodies\" is not a dictionary");
        return 0;
    }
    int count = 0;
    for (const auto& [name, body] : bodies->second.asValueMap()) {
        const auto& fixtures = body.asValueMap().find("fixtures");
        if (fixtures == body.asValueMap().end() ||
            fixtures->second.getType() != engine::Value::Type::Vector) {
            result.addProblem(file, "body '" + name + "' has no \"fixtures\" array");
            continue;
        }
        ++count;
    }
    return count;
}

// The static sits inside the function so that it is built on first use; a check can then be
// installed even during static initialisation of another source file. The reference lets
// setBodyFileCheck assign through it.
BodyFileCheck& bodyFileCheck() {
    static BodyFileCheck check = defaultBodyFileCheck;
    return check;
}

std::vector<FolderCheck>& folderChecks() {
    static std::vector<FolderCheck> checks;
    return checks;
}

// True when the texture decodes; otherwise adds a problem on `file`.
bool checkTexture(engine::Texture* texture, const std::string& file, const std::string& what,
                  AssetCheckResult& result) {
    if (!texture) {
        result.addProblem(file, what + " not found");
        return false;
    }
    // Pixels are asked for as well as validity, because a PNG can have a good header and still
    // fail to decode.
    if (!texture->isValid() || texture->pixels().empty()) {
        result.addProblem(file, what + " is not a readable PNG");
        return false;
    }
    return true;
}

// All values are pixels and the far edges may touch the border: in a texture 64 wide, x 32 with
// width 32 fits, while width 33 ends at 65 and does not.
bool fitsIn(const engine::Rect& rect, const engine::Texture& texture) {
    return rect.getMinX() >= 0 && rect.getMinY() >= 0 && rect.getMaxX() <= texture.getPixelsWide() &&
           rect.getMaxY() <= texture.getPixelsHigh();
}

// Loads the sheet into the shared cache, looks each frame up again by name and checks its
// rectangle against the texture. The caller must have made sure that "frames" is a dictionary.
void checkAtlas(const std::string& file, const engine::ValueMap& plist, AssetCheckResult& result) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    engine::LogCapture log;
    if (!cache.addSpriteFramesWithDictionary(plist, file)) {
        // The cache returns only success or failure, so the reason is taken from the last log line
        // captured during the call.
        const auto records = log.records();
        result.addProblem(file, records.empty() ? "not a sprite sheet" : records.back().message);
        return;
    }
    // The result already holds problems of earlier files; comparing with this number tells whether
    // this sheet added one.
    const std::size_t problemsBefore = result.problems.size();
    int frames = 0;
    bool isTextureChecked = false;
    bool isTextureOk = false;
    for (const auto& [name, unused] : plist.at("frames").asValueMap()) {
        engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        if (!frame) {
            result.addProblem(file, "frame '" + name + "' was not loaded");
            continue;
        }
        // The texture is checked once, through the first frame found, so a missing image gives one
        // problem instead of one per frame.
        if (!isTextureChecked) {
            isTextureOk = checkTexture(
                frame->getTexture(), file,
                "texture '" + (frame->getTexture() ? frame->getTexture()->getName() : "") + "'", result);
            isTextureChecked = true;
        }
        if (!isTextureOk) {
            continue;
        }
        engine::Rect stored = frame->getRectInPixels();
        // A rotated frame lies in the texture turned by a quarter, so its sides trade places: a
        // 100 by 40 frame takes up 40 by 100 pixels there.
        if (frame->isRotated()) {
            std::swap(stored.size.width, stored.size.height);
        }
        if (!fitsIn(stored, *frame->getTexture())) {
            result.addProblem(file, "frame '" + name + "' lies outside its texture");
            continue;
        }
        ++frames;
    }
    // Frames are looked up by name alone, so leftovers from this sheet could stand in for a frame
    // missing from the next one.
    cache.removeSpriteFramesFromFile(file);
    if (result.problems.size() == problemsBefore) {
        ++result.counts.sheets;
        result.counts.frames += frames;
    }
}

// The contents decide the kind, since the extension is shared: "frames" makes it a sprite sheet,
// otherwise "bodies" makes it a body file. With neither key, parsing without an error is enough.
void checkPropertyList(const std::string& file, AssetCheckResult& result) {
    engine::LoadResult<engine::ValueMap> plist = engine::PropertyList::readFile(file);
    if (!plist) {
        result.addProblem(file, plist.error());
        return;
    }
    const engine::ValueMap& map = plist.value();
    const auto frames = map.find("frames");
    if (frames != map.end()) {
        if (frames->second.getType() != engine::Value::Type::Map) {
            result.addProblem(file, "\"frames\" is not a dictionary");
            return;
        }
        checkAtlas(file, map, result);
        return;
    }
    if (map.count("bodies")) {
        // The body check returns only a count, so failure is noticed by the problem list having
        // grown.
        const std::size_t before = result.problems.size();
        const int bodies = bodyFileCheck()(file, map, result);
        if (result.problems.size() == before) {
            ++result.counts.bodyFiles;
            result.counts.bodies += bodies;
        }
        return;
    }
    ++result.counts.propertyLists;
}

// Stops at the first problem, so a broken font reports one line rather than one for each glyph.
void checkFont(const std::string& file, AssetCheckResult& result) {
    engine::LoadResult<engine::BitmapFontData> font = engine::BitmapFontData::loadFile(file);
    if (!font) {
        result.addProblem(file, font.error());
        return;
    }
    const engine::BitmapFontData& data = font.value();
    if (data.pages.empty()) {
        result.addProblem(file, "no page image");
        return;
    }
    if (data.glyphs.empty()) {
        result.addProblem(file, "no glyphs");
        return;
    }
    const std::string folder = fs::path(file).parent_path().generic_string();
    std::vector<engine::Texture*> pages;
    for (const std::string& page : data.pages) {
        // The page image is looked for next to the font first: page "a.png" of "fonts/a.fnt"
        // becomes "fonts/a.png". If that does not exist, the bare name goes through the search
        // paths.
        const std::string besideFont = folder.empty() ? page : folder + "/" + page;
        engine::TextureCache& textures = engine::TextureCache::getInstance();
        engine::Texture* texture = engine::FileUtils::getInstance().isFileExist(besideFont)
                                       ? textures.addImage(besideFont)
                                       : textures.addImage(page);
        if (!checkTexture(texture, file, "page '" + page + "'", result)) {
            // Leaving here keeps the pages vector aligned with data.pages, so a glyph's page
            // number can index it directly.
            return;
        }
        pages.push_back(texture);
    }
    for (const auto& [id, glyph] : data.glyphs) {
        // This range test has to come before the lookup in pages below.
        if (glyph.page < 0 || glyph.page >= static_cast<int>(pages.size())) {
            result.addProblem(file, "glyph " + std::to_string(id) + " is on a missing page");
            return;
        }
        const engine::Rect rect(static_cast<float>(glyph.x), static_cast<float>(glyph.y),
                                static_cast<float>(glyph.width), static_cast<float>(glyph.height));
        if (!fitsIn(rect, *pages[static_cast<std::size_t>(glyph.page)])) {
            result.addProblem(file, "glyph " + std::to_string(id) + " lies outside its page");
            return;
        }
    }
    ++result.counts.fonts;
    result.counts.glyphs += static_cast<int>(data.glyphs.size());
}

// The loader does the checking; here the objects of all groups are only added up for the summary.
void checkMap(const std::string& file, AssetCheckResult& result) {
    engine::LoadResult<engine::TileMapData> map = engine::TileMapData::loadFile(file);
    if (!map) {
        result.addProblem(file, map.error());
        return;
    }
    int objects = 0;
    for (const engine::ObjectGroupData& group : map.value().objectGroups) {
        objects += static_cast<int>(group.objects.size());
    }
    ++result.counts.maps;
    result.counts.objects += objects;
}

// The game's reader takes any line with "=" as an entry; the check is stricter and wants the
// `"key" = "value";` form on every line that is not blank or a comment, so that typos show up.
void checkStrings(const std::string& file, AssetCheckResult& result) {
    const auto bytes = engine::FileUtils::getInstance().readFileAtMost(file, engine::limits::kTextFileBytes);
    if (!bytes) {
        result.addProblem(file, bytes.error());
        return;
    }
    std::istringstream lines(std::string(bytes.value().begin(), bytes.value().end()));
    std::string line;
    int lineNumber = 0;
    int entries = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Files with Windows line endings leave a carriage return after getline, which would hide
        // the closing semicolon from the test below.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Comments are recognised line by line, without tracking an open block: a line inside a
        // block comment is skipped only if it is blank or itself starts with a comment mark or an
        // asterisk.
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0 ||
            line.compare(first, 2, "/*") == 0 || line[first] == '*') {
            continue;
        }
        const auto equals = line.find('=');
        const auto last = line.find_last_not_of(" \t");
        // The last quote at or before the equals sign must not be the opening one, which proves
        // that the key is closed. In "ok" = "Yes"; the key's quotes are at 0 and 3 and the equals
        // sign at 5, so 3 > 0 passes. Without the quote at 3 the search would return 0 and the
        // line would fail.
        const bool isEntry = equals != std::string::npos && line[first] == '"' && line[last] == ';' &&
                             line.find('"', equals) != std::string::npos && line.rfind('"', equals) > first;
        if (!isEntry) {
            result.addProblem(file, "line " + std::to_string(lineNumber) + " is not \"key\" = \"value\";");
            return;
        }
        ++entries;
    }
    // An empty file, or one with nothing but comments, counts as a problem.
    if (entries == 0) {
        result.addProblem(file, "no entries");
        return;
    }
    ++result.counts.stringsFiles;
    result.counts.strings += entries;
}

void checkImage(const std::string& file, AssetCheckResult& result) {
    engine::Texture* texture = engine::TextureCache::getInstance().addImage(file);
    if (checkTexture(texture, file, "image", result)) {
        ++result.counts.images;
    }
}

std::string lowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    // Lets "A.PNG" match ".png". The unsigned char parameter matters because tolower is undefined
    // for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

void AssetCheckResult::addProblem(const std::string& file, const std::string& reason) {
    const std::string prefix = file + ": ";
    // Some reasons may already start with the file name. For "a.fnt", the reason "no glyphs"
    // becomes "a.fnt: no glyphs", while "a.fnt: no glyphs" stays as it is.
    problems.push_back(reason.compare(0, prefix.size(), prefix) == 0 ? reason : prefix + reason);
}

// An empty function brings the default check back.
void setBodyFileCheck(BodyFileCheck check) {
    bodyFileCheck() = check ? std::move(check) : defaultBodyFileCheck;
}

// Checks run in the order they were added and stay registered for later runs until
// clearFolderChecks is called.
void addFolderCheck(FolderCheck check) {
    folderChecks().push_back(std::move(check));
}

void clearFolderChecks() {
    folderChecks().clear();
}

// Works on the process-wide FileUtils and caches. The root and search paths are put back at the
// end, but the sprite frame and texture caches come out empty, including whatever the caller had
// loaded. A path that is not a folder returns before any of this is touched.
AssetCheckResult checkAssets(const std::string& folder) {
    AssetCheckResult result;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        result.addProblem(folder, "not a folder");
        return result;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string previousRoot = files.getAssetRoot();
    const std::vector<std::string> previousPaths = files.getSearchPaths();
    files.setAssetRoot(folder);
    files.setSearchPaths(kSearchPaths);

    // Sorted so that the problems come out in the same order on every machine.
    std::vector<std::string> relativePaths;
    // The first error ends the walk without throwing. It is reported below, and the files found so
    // far are still checked.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            // Paths are kept relative to the folder with forward slashes, the form in which the
            // readers get them and problems show them.
            relativePaths.push_back(fs::relative(it->path(), folder, error).generic_string());
        }
    }
    if (error) {
        result.addProblem(folder, "cannot be listed: " + error.message());
    }
    std::sort(relativePaths.begin(), relativePaths.end());

    for (const std::string& file : relativePaths) {
        const std::string extension = lowerExtension(file);
        if (extension == ".plist") {
            checkPropertyList(file, result);
        } else if (extension == ".fnt") {
            checkFont(file, result);
        } else if (extension == ".tmx") {
            checkMap(file, result);
        } else if (extension == ".strings") {
            checkStrings(file, result);
        } else if (extension == ".png") {
            checkImage(file, result);
        }
    }
    // These run while the asset root and search paths still point at the checked folder, so they
    // can load files by relative name.
    for (const FolderCheck& check : folderChecks()) {
        check(folder, result);
    }

    // Frames refer to textures, so the frames are dropped first.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    files.setAssetRoot(previousRoot);
    files.setSearchPaths(previousPaths);
    return result;
}

int runAssetCheck(const std::string& folder) {
    // An empty argument selects the default asset folder.
    const std::string root = folder.empty() ? defaultAssetDir() : folder;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        std::fprintf(stderr, "zentrova: asset folder '%s' does not exist\n", root.c_str());
        // A missing folder gets its own exit code, separate from the one for a folder whose files
        // have problems.
        return ExitMissingAssets;
    }
    // The readers' own log lines would repeat the problems; each problem is printed once, below.
    engine::setLogToStderr(false);
    const AssetCheckResult result = checkAssets(root);
    engine::setLogToStderr(true);
    for (const std::string& problem : result.problems) {
        std::printf("%s\n", problem.c_str());
    }
    std::printf("checked %s: %s; %zu problem%s\n", root.c_str(), formatAssetCounts(result.counts).c_str(),
                result.problems.size(), result.problems.size() == 1 ? "" : "s");
    return result.isOk() ? ExitOk : ExitCheckFailed;
}

// Each file count is followed by the items found inside those files. "Other" property lists are
// those with neither "frames" nor "bodies".
std::string formatAssetCounts(const AssetCheckCounts& c) {
    std::ostringstream out;
    out << c.sheets << " sheets (" << c.frames << " frames), " << c.fonts << " fonts (" << c.glyphs
        << " glyphs), " << c.maps << " maps (" << c.objects << " objects), " << c.bodyFiles << " body files ("
        << c.bodies << " bodies), " << c.propertyLists << " other property lists, " << c.stringsFiles
        << " strings files (" << c.strings << " strings), " << c.images << " images";
    return out.str();
}

}  // namespace desktop
