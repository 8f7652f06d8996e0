#pragma once

#include <string>

namespace desktop {

/// The warning for a device frame the game is not laid out for: the game is portrait, and a frame at
/// least as wide as it is high gets the landscape design size, where its screens do not fit. Empty for a
/// portrait frame.
std::string frameWarning(int frameWidth, int frameHeight);

}  // namespace desktop
