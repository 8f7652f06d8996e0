/*
 * Undoes the window's centring and scaling, then converts art pixels to points and those to device
 * frame pixels.
 */
#include "WindowMapping.h"

#include <algorithm>

namespace desktop {

engine::Vec2 WindowMapping::windowToDeviceFrame(engine::Vec2 windowPixel) const {
    const float scale =
        std::min(windowSize.width / artFramePixels.width, windowSize.height / artFramePixels.height);
    const float artX = (windowPixel.x - (windowSize.width - artFramePixels.width * scale) * 0.5f) / scale;
    const float artY = (windowPixel.y - (windowSize.height - artFramePixels.height * scale) * 0.5f) / scale;
    // Points count upwards from the bottom, so y is flipped: with 960 art pixels and a factor of
    // 2, artY 0 becomes 480.
    const engine::Vec2 point(artX / contentScaleFactor, (artFramePixels.height - artY) / contentScaleFactor);
    return pointsToDeviceFrame.apply(point);
}

}  // namespace desktop
