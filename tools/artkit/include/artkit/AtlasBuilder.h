#pragma once

#include <optional>
#include <string>
#include <vector>

#include "artkit/Canvas.h"

namespace artkit {

/// Where one frame landed in a packed sheet.
struct AtlasPlacement {
    std::string name;
    PixelBox rect;
};

/// A packed sheet: texture size and every frame's rectangle in it, in pixels.
struct AtlasLayout {
    int width = 0;
    int height = 0;
    std::vector<AtlasPlacement> frames;
};

/// Packs named pictures into one sprite sheet and writes its texture and its property list
/// (the classic "frames" form, format 2), both named after the sheet.
class AtlasBuilder {
public:
    /// A sheet that will be written as sheetName.png and sheetName.plist.
    explicit AtlasBuilder(std::string sheetName);

    /// Adds a frame; names are unique within a sheet.
    void add(const std::string& frameName, Canvas picture);
    /// The sheet's name, without extension.
    const std::string& sheetName() const { return m_sheetName; }
    /// The frames added so far, in order.
    std::vector<std::string> frameNames() const;

    /// Packs the frames (power-of-two widths up to maxWidth, smallest area wins); empty if they do not fit.
    std::optional<AtlasLayout> pack(int maxWidth = 2048, int maxHeight = 2048) const;
    /// Writes dir/sheetName.png and dir/sheetName.plist; false (and one line on stderr) on failure.
    [[nodiscard]] bool write(const std::string& dir) const;

    /// Writes every frame as its own PNG file named after the frame into dir, for looking at them one by one.
    [[nodiscard]] bool writeFrames(const std::string& dir) const;

    /// The property-list text for a layout whose texture file is textureName.
    static std::string plistText(const AtlasLayout& layout, const std::string& textureName);

private:
    struct Entry {
        std::string name;
        Canvas picture;
    };

    std::string m_sheetName;
    std::vector<Entry> m_entries;
};

}  // namespace artkit
