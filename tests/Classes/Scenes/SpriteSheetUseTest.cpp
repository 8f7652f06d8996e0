/*
 * Checks that a sprite sheet's frames and texture stay in the shared caches while a SpriteSheetUse
 * for that sheet is alive, and leave with the last one. The holds meet in a use count kept per
 * plist path, so the tests make and destroy them in a fixed order and read the caches in between.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameTestSupport.h"
#include "Scenes/SpriteSheetUse.h"
#include "engine/base/Log.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"

namespace {

constexpr const char* kSheet = "images/select_gameimage.plist";
constexpr const char* kTexture = "select_gameimage.png";

TEST(SpriteSheetUse, FramesStayUntilTheLastHoldGoes) {
    gametest::GameEnvironment environment{ZENTROVA_ASSET_DIR};
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    auto first = std::make_unique<SpriteSheetUse>(kSheet, kTexture);
    ASSERT_TRUE(frames.hasSpriteFrame("select_bg.png"));
    ASSERT_NE(engine::TextureCache::getInstance().getTextureForKey(kTexture), nullptr);
    auto second = std::make_unique<SpriteSheetUse>(kSheet, kTexture);
    EXPECT_EQ(SpriteSheetUse::getUseCount(kSheet), 2);

    first.reset();
    EXPECT_TRUE(frames.hasSpriteFrame("select_bg.png")) << "the second hold keeps the frames";
    second.reset();
    EXPECT_EQ(SpriteSheetUse::getUseCount(kSheet), 0);
    EXPECT_FALSE(frames.hasSpriteFrame("select_bg.png"));
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(kTexture), nullptr);
}

TEST(SpriteSheetUse, MissingSheetIsLoggedAndHeld) {
    gametest::GameEnvironment environment{ZENTROVA_ASSET_DIR};
    engine::LogCapture log;
    {
        // The block ends the hold's life before the last check. A sheet that cannot be found still
        // counts as 1 while held, so making and destroying stay balanced.
        SpriteSheetUse use("images/no_such_sheet.plist");
        EXPECT_EQ(SpriteSheetUse::getUseCount("images/no_such_sheet.plist"), 1);
        EXPECT_GE(log.count("no_such_sheet.plist"), 1);
    }
    EXPECT_EQ(SpriteSheetUse::getUseCount("images/no_such_sheet.plist"), 0);
}

}  // namespace
