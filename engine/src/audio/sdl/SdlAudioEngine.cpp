/*
 * Plays music and effects through SDL_mixer. A factory brings up the SDL audio subsystem, the
 * mixer and the device before it builds the object, and the destructor takes them down in reverse.
 * Sounds are read on first use, or earlier by a preload, and cached by file name, so later plays
 * need no file access. One music plays at a time, while effects share a fixed set of channels and
 * are known to callers by an id that is looked up per channel.
 */
#include "engine/audio/sdl/SdlAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "SdlAudioEngine";
constexpr int kEffectChannels = 16;
}  // namespace

struct SdlAudioEngine::Sounds {
    // SDL_mixer streams music from its bytes while it plays, so they live beside the music.
    struct Music {
        FileBytes bytes;
        Mix_Music* music = nullptr;
    };
    std::map<std::string, Music> music;
    std::map<std::string, Mix_Chunk*> effects;
    std::string currentMusic;
    // Indexed by mixer channel: the id of the effect last started there, or 0 for none. An entry
    // may outlast its effect and is overwritten when the channel is used again.
    std::vector<unsigned> idOfChannel = std::vector<unsigned>(kEffectChannels, 0);
    // Starts at 1 because 0 tells the caller of doPlayEffect that nothing was played.
    unsigned nextId = 1;

    std::optional<FileBytes> read(const std::string& file) {
        auto bytes = FileUtils::getInstance().readFileAtMost(file, limits::kSoundFileBytes);
        if (!bytes) {
            logPrint(LogPriority::Warn, kTag, "%s (sound file)", bytes.error().c_str());
            return std::nullopt;
        }
        return std::move(bytes).value();
    }

    // Returns the cached music or loads it now. A failure is logged and not cached, so the next
    // call tries the file again.
    Mix_Music* loadMusic(const std::string& file) {
        if (const auto it = music.find(file); it != music.end()) {
            return it->second.music;
        }
        auto bytes = read(file);
        if (!bytes) {
            return nullptr;
        }
        Music entry;
        entry.bytes = std::move(*bytes);
        // The stream points into the buffer of entry.bytes without copying it, so moving the entry
        // into the map below must leave that buffer where it is.
        SDL_RWops* stream = SDL_RWFromConstMem(entry.bytes.data(), static_cast<int>(entry.bytes.size()));
        // The 1 makes SDL_mixer close the stream itself, so it must not be closed here as well.
        entry.music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
        if (!entry.music) {
            logPrint(LogPriority::Warn, kTag, "%s: cannot load music (%s)", file.c_str(), Mix_GetError());
            return nullptr;
        }
        return music.emplace(file, std::move(entry)).first->second.music;
    }

    Mix_Chunk* loadEffect(const std::string& file) {
        if (const auto it = effects.find(file); it != effects.end()) {
            return it->second;
        }
        const auto bytes = read(file);
        if (!bytes) {
            return nullptr;
        }
        // Unlike music, an effect is decoded whole into its chunk by Mix_LoadWAV_RW, so the file's
        // bytes may go when this method returns.
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (!chunk) {
            logPrint(LogPriority::Warn, kTag, "%s: cannot load effect (%s)", file.c_str(), Mix_GetError());
            return nullptr;
        }
        effects[file] = chunk;
        return chunk;
    }

    void freeMusic(const std::string& file) {
        const auto it = music.find(file);
        if (it != music.end()) {
            Mix_FreeMusic(it->second.music);
            music.erase(it);
        }
    }
};

// Returns null when the subsystem or the device cannot be started. The reason goes to whyNot if
// the caller gave one and to the log otherwise, not to both.
std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create(std::string* whyNot) {
    const auto failed = [whyNot](const std::string& reason) {
        if (whyNot) {
            *whyNot = reason;
        } else {
            logPrint(LogPriority::Error, kTag, "%s", reason.c_str());
        }
    };
    // Audio that the program had already started is left running: only a subsystem started here is
    // stopped again, on failure below or in the destructor.
    const bool startSubsystem = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (startSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed(std::string("cannot start SDL audio (") + SDL_GetError() + ")");
        return nullptr;
    }
    // Missing mp3 support is no reason to fail, since sounds in other formats can still be played.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        logPrint(LogPriority::Warn, kTag, "mp3 support unavailable (%s)", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failed(std::string("cannot open the audio device (") + Mix_GetError() + ")");
        Mix_Quit();
        if (startSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(startSubsystem));
}

SdlAudioEngine::SdlAudioEngine(bool ownsAudioSubsystem)
    : m_sounds(std::make_unique<Sounds>()), m_ownsAudioSubsystem(ownsAudioSubsystem) {}

SdlAudioEngine::~SdlAudioEngine() {
    // Playback ends before anything is freed, so the mixer no longer reads a chunk or a music that
    // goes away below.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : m_sounds->effects) {
        Mix_FreeChunk(chunk);
    }
    for (auto& [file, entry] : m_sounds->music) {
        Mix_FreeMusic(entry.music);
    }
    // The music's bytes go only after Mix_FreeMusic has run for each entry, and all of it before
    // the device is closed.
    m_sounds.reset();
    Mix_CloseAudio();
    Mix_Quit();
    if (m_ownsAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioEngine::doPreloadBackgroundMusic(const std::string& file) {
    m_sounds->loadMusic(file);
}

void SdlAudioEngine::doPlayBackgroundMusic(const std::string& file, bool loop) {
    // A file that cannot be loaded leaves the music now playing, and its name, as they were.
    Mix_Music* music = m_sounds->loadMusic(file);
    if (!music) {
        return;
    }
    // For music the count is the number of plays, -1 meaning without end, so 1 plays it once.
    // Mix_PlayChannel counts repeats instead, which is why effects pass 0 for a single play.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logPrint(LogPriority::Warn, kTag, "%s: cannot play music (%s)", file.c_str(), Mix_GetError());
        return;
    }
    m_sounds->currentMusic = file;
}

void SdlAudioEngine::doStopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    // Only the music started last is released. Others loaded earlier stay cached until the
    // destructor.
    if (releaseData && !m_sounds->currentMusic.empty()) {
        m_sounds->freeMusic(m_sounds->currentMusic);
    }
    m_sounds->currentMusic.clear();
}

void SdlAudioEngine::doPauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlAudioEngine::doResumeBackgroundMusic() {
    Mix_ResumeMusic();
}

bool SdlAudioEngine::doIsBackgroundMusicPlaying() const {
    // Mix_PlayingMusic still reports paused music as playing, so the pause has to be asked for
    // separately.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::doPreloadEffect(const std::string& file) {
    m_sounds->loadEffect(file);
}

unsigned SdlAudioEngine::doPlayEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                      float gain) {
    Mix_Chunk* chunk = m_sounds->loadEffect(file);
    if (!chunk) {
        return 0;
    }
    // Channel -1 asks for the first free one. With all 16 busy the call fails and the new effect
    // is dropped, leaving the running ones untouched.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The upper bound also keeps the index into idOfChannel valid.
    if (channel < 0 || channel >= kEffectChannels) {
        logPrint(LogPriority::Warn, kTag, "%s: no free channel (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    // Turns a share into a level from 0 to 255, where anything above 1 counts as full. A pan of 0
    // gives 255 on both sides, 0.5 gives 128 left and 255 right, and -1 gives 255 left and 0
    // right: the far side gets quieter and the near one is not boosted.
    const auto side = [](float share) {
        return static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, share)));
    };
    Mix_SetPanning(channel, side(1.0f - clampedPan), side(1.0f + clampedPan));
    // MIX_MAX_VOLUME is 128, so a gain of 0.5 sets 64; gains above 1 are held at 128.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const unsigned id = m_sounds->nextId++;
    m_sounds->idOfChannel[static_cast<std::size_t>(channel)] = id;
    return id;
}

void SdlAudioEngine::doStopEffect(unsigned id) {
    for (std::size_t channel = 0; channel < m_sounds->idOfChannel.size(); ++channel) {
        // Id 0 marks unused channels, so without this test stopping the id of a failed play would
        // match them all. An id whose channel has been taken over by a newer effect matches
        // nothing, so the newer one plays on.
        if (id != 0 && m_sounds->idOfChannel[channel] == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            m_sounds->idOfChannel[channel] = 0;
        }
    }
}

void SdlAudioEngine::doUnloadEffect(const std::string& file) {
    const auto it = m_sounds->effects.find(file);
    if (it == m_sounds->effects.end()) {
        return;
    }
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < kEffectChannels; ++channel) {
        // Mix_GetChunk also names the last chunk of a channel that has finished; halting such a
        // channel does nothing.
        if (Mix_GetChunk(channel) == it->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(it->second);
    m_sounds->effects.erase(it);
}

void SdlAudioEngine::doPauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudioEngine::doResumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioEngine::doStopAllEffects() {
    Mix_HaltChannel(-1);
}

bool SdlAudioEngine::isMusicLoaded(const std::string& file) const {
    return m_sounds->music.count(file) != 0;
}

bool SdlAudioEngine::isEffectLoaded(const std::string& file) const {
    return m_sounds->effects.count(file) != 0;
}

}  // namespace engine
