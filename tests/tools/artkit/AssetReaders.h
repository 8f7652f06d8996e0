#pragma once

// Small readers for the generated content, used until the checks can go through the engine's own
// sprite-frame cache and bitmap-font reader.

#include <map>
#include <optional>
#include <string>

namespace artkit_test {

/// A rectangle in pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

/// What a sprite-sheet property list says: its texture and every frame's rectangle in it.
struct SheetInfo {
    std::string textureFileName;
    int width = 0, height = 0;
    std::map<std::string, PixelRect> frames;
    std::map<std::string, bool> rotated;
};

/// What a BMFont text file says: line metrics, page file, page size and the glyph rectangles by code point.
struct FontInfo {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::string pageFile;
    std::map<int, PixelRect> chars;
};

/// Reads a sprite-sheet plist in the classic "frames" form; empty with a reason in error on failure.
std::optional<SheetInfo> readSheet(const std::string& path, std::string& error);
/// Reads a BMFont text file; empty with a reason in error on failure.
std::optional<FontInfo> readFont(const std::string& path, std::string& error);
/// Width and height of a PNG file from its header; empty if the file is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path);
/// The whole file, or empty when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

}  // namespace artkit_test
