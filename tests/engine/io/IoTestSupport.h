#pragma once

#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"

#include <gtest/gtest.h>

namespace engine {

/// Starts each test with fresh file utilities rooted at the io fixtures and empty caches.
class IoFixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        FileUtils::getInstance().setAssetRoot(std::string(ZENTROVA_FIXTURE_DIR) + "/io");
    }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
};

}  // namespace engine
