/*
 * Checks the helper that wraps a finished screen in a scene. A null screen must give no scene and
 * one error line built from the given tag and description, while a valid one becomes the scene's
 * single child without any log. The autorelease pool in each test holds the objects made there
 * until its scope ends.
 */
#include "Scenes/ScreenScene.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// A screen whose creation failed gives no scene, with one line naming it, so that callers stay put.
TEST(ScreenSceneTest, FailedScreenGivesNullAndOneLogLine) {
    engine::AutoreleasePool pool;
    engine::LogCapture capture;
    EXPECT_EQ(createSceneWithScreen(nullptr, 2, "GameScene", "stage 14: the game screen"), nullptr);
    const std::vector<engine::LogRecord> lines = capture.records();
    ASSERT_EQ(lines.size(), 1u);
    const engine::LogRecord& line = lines.front();
    EXPECT_EQ(line.priority, engine::LogPriority::Error);
    EXPECT_EQ(line.tag, "GameScene");
    EXPECT_EQ(line.message, "stage 14: the game screen cannot be made");
    // An empty pool shows that no scene was created and then abandoned on the failure path.
    EXPECT_EQ(pool.size(), 0u);
}

TEST(ScreenSceneTest, ScreenIsTheSceneOnlyChildUnderItsTag) {
    const struct {
        int tag;
        int ownTag;
        int expectedTag;
    } cases[] = {{3, 9, 3}, {-1, 9, 9}};
    // A tag of 3 replaces the screen's own 9, while -1 means no tag is given and leaves the 9 in
    // place.
    for (const auto& c : cases) {
        engine::AutoreleasePool pool;
        engine::LogCapture capture;
        engine::Node* screen = engine::Node::create();
        screen->setTag(c.ownTag);
        engine::Scene* scene = createSceneWithScreen(screen, c.tag, "TitleScene", "the title screen");
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildren().size(), 1u);
        EXPECT_EQ(scene->getChildren().front(), screen);
        EXPECT_EQ(screen->getTag(), c.expectedTag);
        EXPECT_EQ(screen->getLocalZOrder(), 0);
        EXPECT_TRUE(capture.records().empty());
    }
}

}  // namespace
