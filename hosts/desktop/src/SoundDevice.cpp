#include "SoundDevice.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <string>

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/audio/sdl/SdlAudioEngine.h"

namespace desktop {
namespace {

// ALSA writes a line to stderr for every configuration step that fails while a device is looked for;
// the one line below says all of it.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<engine::AudioEngine> openSoundDevice() {
    snd_lib_error_set_handler(quietAlsa);
    std::string whyNot;
    if (std::unique_ptr<engine::AudioEngine> device = engine::SdlAudioEngine::create(&whyNot)) {
        return device;
    }
    std::fprintf(stderr, "zentrova: sound is off, no sound device was found: %s\n", whyNot.c_str());
    return std::make_unique<engine::NullAudioEngine>();
}

}  // namespace desktop
