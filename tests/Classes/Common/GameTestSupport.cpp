#include "GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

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

TemporaryStore::TemporaryStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-game-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    EXPECT_NE(made, nullptr) << "cannot make a temporary folder";
    m_directory = made ? made : pattern;
    EXPECT_TRUE(engine::KeyValueStore::openInstance(m_directory));
}

TemporaryStore::~TemporaryStore() {
    engine::KeyValueStore::closeInstance();
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

void TemporaryStore::reopen() {
    engine::KeyValueStore::closeInstance();
    EXPECT_TRUE(engine::KeyValueStore::openInstance(m_directory));
}

GameEnvironment::GameEnvironment(const std::string& assetRoot) {
    engine::setLogToStderr(false);
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setAssetRoot(assetRoot);
    engine::SpriteFrameCache::destroyInstance();
    engine::setCurrentLanguageCode("en");
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    engine::AudioEngine::setInstance(&m_audio);
    NativeExt::clearDesktopHostRequests();
}

GameEnvironment::~GameEnvironment() {
    engine::AudioEngine::setInstance(nullptr);
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::setLogToStderr(true);
}

}  // namespace gametest
