#pragma once

#include <string>
#include <vector>

namespace artkit {

/// Where the kit writes and where it looks for its TrueType fonts.
struct GeneratorOptions {
    /// The asset root: images/, fonts/, sounds/, stagesnew/, en.lproj/ and ja.lproj/ are made below it.
    std::string outDir;
    /// Folder for the WAV sources of the MP3 sounds (the make-art script encodes them into sounds/).
    std::string mp3SourceDir;
    /// When set, every frame is also written there as its own PNG, to look at.
    std::string framesDir;
    /// When set, the desktop icons are written there in the hicolor theme layout.
    std::string iconDir;
    /// Folders searched for the DejaVu fonts before the system's font folders.
    std::vector<std::string> fontDirs;
};

/// Draws and writes every sprite sheet, bitmap font, sound and strings file; false (after one line on stderr
/// naming what failed) when a font is missing or a file cannot be written.
[[nodiscard]] bool generateAll(const GeneratorOptions& options);

/// The text of the strings file for a language folder ("en.lproj" or "ja.lproj").
std::string localizableStrings(const std::string& languageFolder);

}  // namespace artkit
