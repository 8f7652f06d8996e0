// Which folders can hold a store: the checks on the path alone, before anything is created.
#include "engine/io/KeyValueStore.h"

#include <sqlite3.h>
#include <cstring>
#include <filesystem>

namespace engine {

std::string KeyValueStore::folderProblem(const std::string& directory) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    // SQLite names the journal and the log after the file; a path it cannot take would never be saved to.
    const std::size_t longest = (absolute / kFileName).string().size() + std::strlen("-journal");
    const sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    const auto limit = static_cast<std::size_t>(files ? files->mxPathname : 512);
    if (longest > limit) {
        return "its path of " + std::to_string(absolute.string().size()) +
               " bytes is too long for the store's files (at most " +
               std::to_string(limit - (longest - absolute.string().size())) + ")";
    }
    return {};
}

}  // namespace engine
