#pragma once

#include "engine/base/Value.h"
#include "engine/io/FileSystem.h"
#include "engine/io/LoadResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Finds asset files by name on an ordered list of search paths below one asset root, and reads them.
///
/// Search order: the paths given to `setSearchPaths` (each relative path taken below the asset root and
/// given a trailing "/"), then the asset root itself, then paths appended later with `addSearchPath`.
/// A relative name or search path that would leave the asset root through ".." is refused; a name that is
/// an absolute path is taken as it is (the caller asked for that file).
class FileUtils {
public:
    /// The process-wide instance, created on first use with the current directory as asset root.
    static FileUtils& getInstance();
    /// Resets the instance to its first-use state (for tests).
    static void destroyInstance();

    /// Sets the asset root folder (relative folders are taken from the current directory).
    void setAssetRoot(const std::string& directory);
    /// The asset root as an absolute path with a trailing "/".
    std::string getAssetRoot() const;

    /// Replaces the search paths; the asset root is searched after them. A relative path that climbs out of
    /// the asset root is dropped with a log line.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Appends one search path at the end, after the asset root (dropped with a log line if it climbs out).
    void addSearchPath(const std::string& path);
    /// The search paths in search order, resolved to absolute folders with a trailing "/"
    /// (the asset root is one of them).
    std::vector<std::string> getSearchPaths() const;

    /// The absolute path of the first file called `name` on the search paths; empty if there is none
    /// or `name` is refused.
    std::string fullPathForFilename(const std::string& name) const;
    /// The absolute path of `name` taken relative to the folder of the file `baseFile` (a full path), as
    /// map files name their tilesets; empty when it does not exist or lies outside the asset root and the
    /// absolute search paths.
    std::string fullPathRelativeTo(const std::string& baseFile, const std::string& name) const;
    /// True when `fullPathForFilename(name)` finds a file.
    bool isFileExist(const std::string& name) const;
    /// The whole file found for `name` (a name or a full path), or nothing when it is missing or unreadable.
    [[nodiscard]] std::optional<FileBytes> getDataFromFile(const std::string& name) const;
    /// The whole file found for `name` when it holds at most `limit` bytes; otherwise the reason (missing,
    /// unreadable, or too large: an oversized file is not read).
    LoadResult<FileBytes> readFileAtMost(const std::string& name, std::uint64_t limit) const;
    /// The whole file as text; empty when it is missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    /// The dictionary of the property list `name`; an empty map and one log line when it cannot be read.
    ValueMap getValueMapFromFile(const std::string& name) const;

    /// Serves files from `fileSystem` instead of the disk; null restores the disk.
    void setFileSystem(std::shared_ptr<FileSystem> fileSystem);
    /// The file system in use (never null).
    const FileSystem& getFileSystem() const { return *m_fileSystem; }

private:
    FileUtils();

    std::string resolveSearchPath(const std::string& path) const;
    /// Resolves every search path again, after a change of the paths or of the asset root.
    void resolveSearchFolders();

    std::shared_ptr<FileSystem> m_fileSystem;
    std::string m_assetRoot;
    std::vector<std::string> m_searchPaths;
    /// `resolveSearchPath` of each search path, in order (empty for one that leaves the root): every
    /// look-up of a name walks them.
    std::vector<std::string> m_searchFolders;
};

}  // namespace engine
