/*
 * Decides whether an output path would land on the settings store, testing each of the store's
 * file names first by file identity, then by name and folder.
 */
#include "StoreFiles.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/io/KeyValueStore.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Both paths must exist, as a failed stat counts as different.
bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

bool isStoreFile(const std::string& output, const std::string& storeFolder) {
    if (output.empty() || storeFolder.empty()) {
        return false;
    }
    const fs::path target(output);
    // A bare file name has no parent, so it is placed in the current folder.
    const fs::path targetFolder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    const bool isFolderMade = fs::exists(storeFolder, error);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string name = std::string(engine::KeyValueStore::kFileName) + suffix;
        const fs::path storeFile = fs::path(storeFolder) / name;
        if (sameFile(target, storeFile)) {
            return true;
        }
        if (target.filename() != name) {
            continue;
        }
        // A folder not made yet has no inode to compare, so the resolved spellings of both paths
        // decide instead.
        if (isFolderMade ? sameFile(targetFolder, storeFolder)
                         : fs::weakly_canonical(target, error) == fs::weakly_canonical(storeFile, error)) {
            return true;
        }
    }
    return false;
}

}  // namespace desktop
