#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>

namespace engine {

/// The point in text such as "{1,2}" or "{ -0.5, 3e1 }" (as atlases and body files write them); nothing
/// when the text is not two numbers in braces.
std::optional<Vec2> pointFromString(const std::string& text);
/// The size in text such as "{40,60}"; nothing when malformed.
std::optional<Size> sizeFromString(const std::string& text);
/// The rectangle in text such as "{{2,3},{40,60}}" (origin, then size); nothing when malformed.
std::optional<Rect> rectFromString(const std::string& text);

}  // namespace engine
