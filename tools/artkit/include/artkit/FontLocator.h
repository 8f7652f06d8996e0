#pragma once

#include <optional>
#include <string>
#include <vector>

namespace artkit {

/// Finds a font file by name: first in extraDirs, then in $ZENTROVA_FONT_DIR, then in the usual system font
/// folders (Debian's fonts-dejavu-core location first). Empty if it is nowhere.
std::optional<std::string> findFontFile(const std::string& fileName,
                                        const std::vector<std::string>& extraDirs);

}  // namespace artkit
