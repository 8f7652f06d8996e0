/*
 * Checks how a screenshot's name is joined to the shots folder.
 */
#include "SceneShots.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(SceneShotsTest, ARelativeNameLandsInTheShotsFolderAnAbsoluteOneWhereItSays) {
    EXPECT_EQ(shotPath("shots", "a.png"), "shots/a.png");
    EXPECT_EQ(shotPath("shots", "sub/a.png"), "shots/sub/a.png");
    EXPECT_EQ(shotPath("shots", "/srv/a.png"), "/srv/a.png");
    // An empty folder adds no slash, since "/a.png" would land in the root folder.
    EXPECT_EQ(shotPath("", "a.png"), "a.png");
}

}  // namespace
}  // namespace desktop
