#include "HostPaths.h"

#include <cstdlib>
#include <filesystem>

namespace desktop {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/zentrova";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/zentrova";
}

std::string defaultAssetDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(ZENTROVA_SOURCE_ASSET_DIR, error)) {
        return ZENTROVA_SOURCE_ASSET_DIR;
    }
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / ".." / "share" / "zentrova" / "assets").lexically_normal().string();
}

}  // namespace desktop
