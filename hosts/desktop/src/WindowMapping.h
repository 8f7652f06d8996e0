#pragma once

#include "engine/base/Geometry.h"

namespace desktop {

/// How the art frame is shown in the window: scaled to fit, keeping its aspect ratio, centred.
struct WindowMapping {
    engine::Size windowSize;                      ///< in window pixels
    engine::Size artFramePixels;                  ///< the drawn frame (design size × content scale factor)
    float contentScaleFactor = 1;                 ///< art pixels per point
    engine::AffineTransform pointsToDeviceFrame;  ///< the view's points → device frame pixels

    /// Where a window pixel (origin top-left) falls in the device frame's pixels (origin top-left), as a
    /// touch screen of that frame would report it.
    engine::Vec2 windowToDeviceFrame(engine::Vec2 windowPixel) const;
};

}  // namespace desktop
