/*
 * Derives a frame's pixel size, rounded up to whole pixels, and a points-to-pixels transform that
 * flips y.
 */
#include "engine/render/ArtFrame.h"

#include <cmath>

namespace engine {

FrameSetup makeArtFrameSetup(Size designSize, float contentScaleFactor, Color4B clearColor) {
    FrameSetup setup;
    setup.framePixels = Size(std::ceil(designSize.width * contentScaleFactor),
                             std::ceil(designSize.height * contentScaleFactor));
    // At scale 2 and height 320, y = 0 maps to 640 and y = 320 to 0.
    setup.pointsToPixels =
        AffineTransform{contentScaleFactor, 0.0f, 0.0f, -contentScaleFactor, 0.0f, setup.framePixels.height};
    setup.clearColor = clearColor;
    return setup;
}

}  // namespace engine
