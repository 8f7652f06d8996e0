#pragma once

#include <string>

#include "TempDirectory.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"

namespace gametest {

/// Folder of the common fixtures (sprite sheets of the start-up).
std::string commonFixtureDir();

/// A fresh process-wide key-value store in a temporary folder, closed and deleted at the end.
class TemporaryStore {
public:
    TemporaryStore();
    ~TemporaryStore();
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    /// The store's folder.
    const std::string& getDirectory() const { return m_folder.path(); }
    /// Closes the store (as a process exit would) and opens it again from the same folder.
    void reopen();

private:
    testsupport::TempDirectory m_folder;
};

/// Everything a game test starts from: a fresh store, a fresh file finder rooted at `assetRoot`, an
/// empty frame cache, English as the device language and a recording audio engine; undone at the end.
class GameEnvironment {
public:
    explicit GameEnvironment(const std::string& assetRoot = commonFixtureDir());
    ~GameEnvironment();
    GameEnvironment(const GameEnvironment&) = delete;
    GameEnvironment& operator=(const GameEnvironment&) = delete;

    engine::RecordingAudioEngine& audio() { return m_audio; }
    TemporaryStore& store() { return m_store; }

private:
    TemporaryStore m_store;
    engine::NullAudioEngine m_silence;
    engine::RecordingAudioEngine m_audio{m_silence};
};

}  // namespace gametest
