/*
 * Searches directories for a font file by name and returns the first regular file found. The
 * caller's directories come first, then the one from the environment, then common system
 * locations.
 */
#include "artkit/FontLocator.h"

#include <cstdlib>
#include <filesystem>

namespace artkit {

std::optional<std::string> findFontFile(const std::string& fileName,
                                        const std::vector<std::string>& extraDirs) {
    std::vector<std::string> dirs = extraDirs;
    if (const char* env = std::getenv("ZENTROVA_FONT_DIR"); env != nullptr && *env != '\0') {
        dirs.emplace_back(env);
    }
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                            "/usr/share/fonts/TTF", "/usr/local/share/fonts"}) {
        dirs.emplace_back(dir);
    }
    for (const std::string& dir : dirs) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / fileName;
        std::error_code error;
        // With an error_code, a missing directory counts as no match instead of throwing.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

}  // namespace artkit
