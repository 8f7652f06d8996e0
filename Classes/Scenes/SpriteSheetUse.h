#pragma once

#include <string>

/// A screen's hold on a sprite sheet: the first hold adds the sheet's frames to the frame cache, the last
/// one to go removes them again (and the sheet's texture, when one is named). Screens create parts of
/// their content seconds after they are built, so a screen replacing another of its kind must not lose
/// the frames when the old one goes.
class SpriteSheetUse {
public:
    /// Holds `plist`; `texture`, if not empty, is dropped from the texture cache with the frames.
    explicit SpriteSheetUse(std::string plist, std::string texture = "");
    ~SpriteSheetUse();
    SpriteSheetUse(const SpriteSheetUse&) = delete;
    SpriteSheetUse& operator=(const SpriteSheetUse&) = delete;

    /// Number of live holds on `plist`.
    static int getUseCount(const std::string& plist);

private:
    std::string m_plist;
    std::string m_texture;
};
