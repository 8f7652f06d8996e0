#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Animate;
class Animation;
}  // namespace engine

/// Bitmap fonts shared by the screens, found through the "fonts" search path.
namespace GameFont {
/// Title screen and stage select.
inline constexpr const char* kSelectWhite = "select_font_white.fnt";
/// Stage select.
inline constexpr const char* kSelectGreen = "select_font_green.fnt";
/// Game screen.
inline constexpr const char* kMain = "main_font.fnt";
/// Hint countdown.
inline constexpr const char* kHint = "hint_font.fnt";
/// Result screen.
inline constexpr const char* kEnding = "ending_font.fnt";
/// Every shared font, in the order above.
inline constexpr std::array<const char*, 5> kAll = {kSelectWhite, kSelectGreen, kMain, kHint, kEnding};
}  // namespace GameFont

/// Stateless helpers shared by every screen: screen metrics read from the current window size (design
/// points), sound gated by the saved Sound setting, frame animations and localized strings.
class CommonFunction {
public:
    /// True when the window is taller than wide (a square window is not portrait).
    static bool isOrientationPortrait();
    /// Fit scale of the 640 x 960 art reference (960 x 640 when not portrait) into the window.
    static float getScaleRate();
    /// 2 x `getScaleRate()`.
    static float getAdjustRate();
    /// `value` x `getAdjustRate()`.
    static float getValueOnScale(float value);
    /// The fit scale again; equals `getScaleRate()` on every window.
    static float getScaleRateFill();
    /// 2 x `getScaleRateFill()`.
    static float getAdjustRateFill();
    /// Height kept free for advertisements, in points.
    static float getAdHeight();
    /// Per-axis layout factors against a 320 x 568 reference, each the smaller side over the larger.
    static engine::Vec2 scaleRatio();

    /// Plays `file` once when sound is on; the effect's id, or 0 when sound is off.
    static unsigned int myEffectPlayWithFile(const char* file);
    /// Plays `file` with `loop` when sound is on; the effect's id, or 0 when sound is off.
    static unsigned int myEffectPlayWithFile(const char* file, bool loop);
    /// Starts `file` as background music without looping when sound is on.
    static void myBackgroundMusicPlayWithFile(const char* file);
    /// Starts `file` as background music with `loop` when sound is on.
    static void myBackgroundMusicPlayWithFile(const char* file, bool loop);
    /// Stops the background music (keeping its data), whatever the Sound setting.
    static void stopBackPlayMusic();
    /// Stops every effect, whatever the Sound setting.
    static void stopAllMyEffects();

    /// `seconds` as "%02d:%02d" of the whole seconds and the hundredths, truncated ("12:34" for 12.345).
    static std::string getFormatTimeString(float seconds);
    /// Autoreleased animation of the cached frames `format` printed with `from` to `to` (both included,
    /// counting down when `to` < `from`), `delay` seconds each, played once, keeping the last frame.
    /// A name missing from the frame cache is skipped (the cache logs it).
    static engine::Animation* createAnimation(const char* format, int from, int to, float delay);
    /// Autoreleased animation of the cached frames `names`, in order, as above.
    static engine::Animation* createAnimation(const std::vector<std::string>& names, float delay);
    /// The numbered animation wrapped in an autoreleased animate action.
    static engine::Animate* createAnimate(const char* format, int from, int to, float delay);
    /// The listed animation wrapped in an autoreleased animate action.
    static engine::Animate* createAnimate(const std::vector<std::string>& names, float delay);

    /// The device language's text for `key` from "Localizable.strings", or `defaultValue` itself.
    /// Returned text stays valid until the process ends.
    static const char* getLocalizedString(const char* key, const char* defaultValue);
};
