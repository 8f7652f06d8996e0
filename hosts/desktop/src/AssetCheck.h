#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace desktop {

/// What an asset check loaded, by kind.
struct AssetCheckCounts {
    int sheets = 0;         ///< sprite-sheet property lists
    int frames = 0;         ///< frames of those sheets
    int fonts = 0;          ///< bitmap fonts
    int glyphs = 0;         ///< glyphs of those fonts
    int maps = 0;           ///< tile maps
    int objects = 0;        ///< objects of those maps
    int bodyFiles = 0;      ///< physics body property lists
    int bodies = 0;         ///< bodies of those files
    int propertyLists = 0;  ///< other property lists
    int stringsFiles = 0;   ///< Localizable.strings files
    int strings = 0;        ///< entries of those files
    int images = 0;         ///< PNG files decoded
};

/// The outcome of checking an asset folder.
struct AssetCheckResult {
    std::vector<std::string> problems;  ///< one line each: "relative/path: reason"
    AssetCheckCounts counts;

    /// True when nothing failed.
    bool isOk() const { return problems.empty(); }
    /// Adds a problem with the file it is about (a reason that already starts with the file name keeps it
    /// once).
    void addProblem(const std::string& file, const std::string& reason);
};

/// Checks one physics body file (already read as a property list); returns the number of bodies and
/// adds any problem to `result`. The board replaces the default, which only checks the file's shape.
using BodyFileCheck =
    std::function<int(const std::string& file, const engine::ValueMap& plist, AssetCheckResult& result)>;
/// A further check over the whole folder (e.g. the stage kit's), run after the built-in ones.
using FolderCheck = std::function<void(const std::string& folder, AssetCheckResult& result)>;

/// Replaces the body file check.
void setBodyFileCheck(BodyFileCheck check);
/// Adds a folder check.
void addFolderCheck(FolderCheck check);
/// Removes every folder check added.
void clearFolderChecks();

/// Loads every sprite sheet, bitmap font, property list, tile map, strings file and PNG image under
/// `folder` through the engine's readers, with the game's search paths below `folder` (so sheets find
/// their textures as the game does). Property lists are told apart by content: "frames" makes an atlas,
/// "bodies" a body file. Leaves the file search paths and caches as they were found empty.
AssetCheckResult checkAssets(const std::string& folder);

/// The counts line printed after the problems.
std::string formatAssetCounts(const AssetCheckCounts& counts);

/// `--check-assets`: checks `folder` (the default asset folder when empty), prints one line per problem
/// and the counts, and returns the exit code (0 when nothing failed).
int runAssetCheck(const std::string& folder);

}  // namespace desktop
