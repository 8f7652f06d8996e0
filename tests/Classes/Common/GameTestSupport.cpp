/*
 * Resets the engine's process-wide objects before a game test and clears them after it, so that
 * tests sharing a process do not see each other's state.
 */
#include "GameTestSupport.h"

#include <gtest/gtest.h>

#include "Native/NativeInterface_Desktop.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/Device.h"

namespace gametest {

std::string commonFixtureDir() {
    return std::string(ZENTROVA_FIXTURE_DIR) + "/common";
}

TemporaryStore::TemporaryStore() : m_folder("zentrova-game") {
    // EXPECT is used because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(engine::KeyValueStore::openInstance(m_folder.path()));
}

TemporaryStore::~TemporaryStore() {
    engine::KeyValueStore::closeInstance();
}

void TemporaryStore::reopen() {
    engine::KeyValueStore::closeInstance();
    EXPECT_TRUE(engine::KeyValueStore::openInstance(m_folder.path()));
}

GameEnvironment::GameEnvironment(const std::string& assetRoot) {
    engine::setLogToStderr(false);
    // Destroying the finder first drops its old search paths; getInstance() then makes a new one
    // for this root.
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setAssetRoot(assetRoot);
    engine::SpriteFrameCache::destroyInstance();
    engine::setCurrentLanguageCode("en");
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    engine::AudioEngine::setInstance(&m_audio);
    NativeExt::clearDesktopHostRequests();
}

GameEnvironment::~GameEnvironment() {
    // m_audio is destroyed after this body, so the global pointer to it goes first. m_store, the
    // first member, closes last.
    engine::AudioEngine::setInstance(nullptr);
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::setLogToStderr(true);
}

}  // namespace gametest
