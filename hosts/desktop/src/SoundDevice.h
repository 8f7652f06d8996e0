#pragma once

#include <memory>

namespace engine {
class AudioEngine;
}  // namespace engine

namespace desktop {

/// The sound device's audio engine; without a device, one line on stderr saying that sound is off and a
/// silent engine. ALSA's own complaints while SDL looks for a device are kept off the terminal.
std::unique_ptr<engine::AudioEngine> openSoundDevice();

}  // namespace desktop
