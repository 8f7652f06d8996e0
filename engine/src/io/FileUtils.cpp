/*
 * Finds files by name under an asset root and an ordered list of search folders, and reads them
 * through a FileSystem that can be swapped. m_searchPaths keeps the paths as given and
 * m_searchFolders their resolved form, entry for entry; the second must be rebuilt whenever the
 * root or the paths change. The byte and string reads go through fullPathForFilename(), and one
 * shared instance is made on first use.
 */
#include "engine/io/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/PropertyList.h"
#include "io/PathNames.h"

#include <cassert>
#include <filesystem>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string currentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // "/" as a fallback keeps the result absolute, which setAssetRoot() needs when it dereferences
    // the normalised path.
    return error ? std::string("/") : current.string();
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new FileUtils());
    }
    return *slot;
}

void FileUtils::destroyInstance() {
    // References handed out earlier dangle after this; the next getInstance() starts again from
    // the default root, paths and disk files.
    instanceSlot().reset();
}

FileUtils::FileUtils() : m_fileSystem(std::make_shared<DiskFileSystem>()) {
    // The root comes first, since search paths are resolved against it.
    setAssetRoot(currentDirectory());
    setSearchPaths({});
}

void FileUtils::setAssetRoot(const std::string& directory) {
    std::string absolute =
        pathnames::isAbsolute(directory) ? directory : pathnames::join(currentDirectory(), directory);
    // An absolute path never fails to normalise: ".." above "/" stays at "/".
    m_assetRoot = withTrailingSlash(*pathnames::normalize(absolute));
    resolveSearchFolders();
}

std::string FileUtils::getAssetRoot() const {
    return m_assetRoot;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    // The empty entry stands for the asset root, so a later change of the root moves it too.
    m_searchPaths.push_back("");
    resolveSearchFolders();
}

void FileUtils::addSearchPath(const std::string& path) {
    // Lands behind the empty entry, so it is searched after the asset root, unlike paths given to
    // setSearchPaths().
    m_searchPaths.push_back(path);
    m_searchFolders.push_back(resolveSearchPath(path));
}

void FileUtils::resolveSearchFolders() {
    m_searchFolders.clear();
    for (const std::string& path : m_searchPaths) {
        m_searchFolders.push_back(resolveSearchPath(path));
    }
}

std::string FileUtils::resolveSearchPath(const std::string& path) const {
    if (pathnames::isAbsolute(path)) {
        return withTrailingSlash(*pathnames::normalize(path));
    }
    const std::optional<std::string> relative = pathnames::normalize(path);
    if (!relative) {
        return {};
    }
    // With the root "/app/", "fonts" becomes "/app/fonts/"; the slash lets lookups simply append a
    // name.
    return withTrailingSlash(pathnames::join(m_assetRoot, *relative));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> resolved;
    for (const std::string& path : m_searchPaths) {
        std::string folder = resolveSearchPath(path);
        if (folder.empty()) {
            logPrint(LogPriority::Warn, "FileUtils", "search path '%s' leaves the asset root; ignored",
                     path.c_str());
            continue;
        }
        resolved.push_back(std::move(folder));
    }
    return resolved;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    if (pathnames::isAbsolute(name)) {
        std::string path = *pathnames::normalize(name);
        return m_fileSystem->isFile(path) ? path : std::string();
    }
    const std::optional<std::string> relative = pathnames::normalize(name);
    if (!relative || relative->empty()) {
        return {};
    }
    // The first folder holding the file wins, so earlier paths shadow later ones.
    for (const std::string& folder : m_searchFolders) {
        std::string candidate = folder + *relative;
        if (m_fileSystem->isFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

std::string FileUtils::fullPathRelativeTo(const std::string& baseFile, const std::string& name) const {
    if (name.empty() || pathnames::isAbsolute(name)) {
        return {};
    }
    // Joined and normalised before the tests below, so that any ".." in the name is resolved
    // before the result is compared with the allowed folders. A relative baseFile gives no
    // absolute result and is refused.
    const std::optional<std::string> joined =
        pathnames::normalize(pathnames::join(pathnames::directoryOf(baseFile), name));
    if (!joined || !pathnames::isAbsolute(*joined)) {
        return {};
    }
    bool allowed = pathnames::isInside(*joined, m_assetRoot);
    // Only absolute search paths need a test of their own, as relative ones lie below the asset
    // root, which has just been tested.
    for (const std::string& path : m_searchPaths) {
        allowed =
            allowed || (pathnames::isAbsolute(path) && pathnames::isInside(*joined, resolveSearchPath(path)));
    }
    return allowed && m_fileSystem->isFile(*joined) ? *joined : std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<FileBytes> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return std::nullopt;
    }
    return m_fileSystem->read(path);
}

LoadResult<FileBytes> FileUtils::readFileAtMost(const std::string& name, std::uint64_t limit) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return LoadResult<FileBytes>::failure(name + ": file not found or unreadable");
    }
    return readAtMost(*m_fileSystem, path, limit, name);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const auto data = getDataFromFile(name);
    // A missing file and an empty one look the same here; getDataFromFile() tells them apart.
    return data ? std::string(data->begin(), data->end()) : std::string();
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    LoadResult<ValueMap> result = PropertyList::readFile(name);
    if (!result) {
        // The failure is only logged, so the caller sees an empty map.
        logPrint(LogPriority::Error, "FileUtils", "%s", result.error().c_str());
        return {};
    }
    return std::move(result).value();
}

void FileUtils::setFileSystem(std::shared_ptr<FileSystem> fileSystem) {
    // Null brings back the disk. The search folders stay as they are, for resolving them never
    // asks the file system.
    m_fileSystem = fileSystem ? std::move(fileSystem) : std::make_shared<DiskFileSystem>();
}

}  // namespace engine
