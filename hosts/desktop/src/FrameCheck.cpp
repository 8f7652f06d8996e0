/*
 * Builds the warning text for a square or landscape frame, suggesting the swapped sides, so
 * 1280x720 gives 720x1280, or a fixed 720x1280 when the frame is square.
 */
#include "FrameCheck.h"

namespace desktop {

std::string frameWarning(int frameWidth, int frameHeight) {
    if (frameWidth < frameHeight) {
        return "";
    }
    const std::string frame = std::to_string(frameWidth) + "x" + std::to_string(frameHeight);
    const std::string turned = std::to_string(frameHeight) + "x" + std::to_string(frameWidth);
    return "warning: the game is portrait and its screens do not fit a " + frame +
           " frame; use a frame taller than wide, such as " +
           (frameWidth == frameHeight ? std::string("720x1280") : turned);
}

}  // namespace desktop
