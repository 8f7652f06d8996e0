#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The frame of a window of `designSize` points drawn at `contentScaleFactor` pixels per point, i.e. at the
/// art's own resolution (320 × 480 points at 2 give 640 × 960 pixels): pixel size rounded up, origin
/// top-left, y down. Screenshots are taken in this frame whatever the device frame is.
FrameSetup makeArtFrameSetup(Size designSize, float contentScaleFactor,
                             Color4B clearColor = Color4B::black());

}  // namespace engine
