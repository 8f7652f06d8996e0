#include "engine/render/GLContextAttrs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(GLContextAttrsTest, AsksForRgba8888WithoutDepthOrStencilThenFallsBack) {
    const GLContextAttrs asked;
    EXPECT_EQ(asked, (GLContextAttrs{8, 8, 8, 8, 0, 0}));
    EXPECT_EQ(contextAttrsFallbacks(asked),
              (std::vector<GLContextAttrs>{{8, 8, 8, 8, 0, 0}, {8, 8, 8, 0, 0, 0}, {5, 6, 5, 0, 0, 0}}));
    // Depth and stencil asked for are kept; a fallback never has more colour bits than asked.
    EXPECT_EQ(contextAttrsFallbacks({8, 8, 8, 0, 16, 0}),
              (std::vector<GLContextAttrs>{{8, 8, 8, 0, 16, 0}, {5, 6, 5, 0, 16, 0}}));
    EXPECT_EQ(contextAttrsFallbacks({5, 6, 5, 0, 0, 0}), (std::vector<GLContextAttrs>{{5, 6, 5, 0, 0, 0}}));
}

// The configuration lists of several kinds of device, in the EGL's order.
TEST(GLContextAttrsTest, ChoosesFromTheConfigurationsThatExist) {
    struct Case {
        std::string device;
        std::vector<GLContextAttrs> available;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"every format, depth first in the list",
         {{8, 8, 8, 8, 24, 8},
          {8, 8, 8, 8, 16, 0},
          {8, 8, 8, 8, 0, 0},
          {8, 8, 8, 0, 0, 0},
          {5, 6, 5, 0, 0, 0}},
         2},
        {"no alpha without depth: RGB 888 before a depth buffer",
         {{8, 8, 8, 8, 24, 8}, {8, 8, 8, 0, 0, 0}, {5, 6, 5, 0, 0, 0}},
         1},
        {"only 565 without depth", {{8, 8, 8, 8, 24, 8}, {5, 6, 5, 0, 0, 0}, {5, 6, 5, 0, 16, 0}}, 1},
        {"only with depth: the right colour and the fewest depth and stencil bits",
         {{5, 6, 5, 0, 16, 0}, {8, 8, 8, 8, 24, 8}, {8, 8, 8, 8, 16, 0}, {8, 8, 8, 8, 24, 0}},
         2},
        {"only with depth, no RGBA: RGB 888 with depth", {{5, 6, 5, 0, 16, 0}, {8, 8, 8, 0, 24, 8}}, 1},
        {"none of the three formats: the least beyond RGB 565",
         {{10, 10, 10, 2, 24, 8}, {10, 10, 10, 2, 0, 0}, {4, 4, 4, 4, 0, 0}},
         1},
        {"nothing of RGB 565 or more", {{4, 4, 4, 4, 0, 0}, {3, 3, 2, 0, 0, 0}}, -1},
        {"an empty list", {}, -1},
        {"the first of equals, as EGL sorts them", {{8, 8, 8, 8, 0, 0}, {8, 8, 8, 8, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseContextConfig(c.available, GLContextAttrs()), c.chosen) << c.device;
    }
}

TEST(GLContextAttrsTest, KeepsTheDepthAndStencilAskedFor) {
    const GLContextAttrs asked{8, 8, 8, 8, 16, 8};
    EXPECT_EQ(chooseContextConfig({{8, 8, 8, 8, 0, 0}, {8, 8, 8, 8, 16, 0}, {8, 8, 8, 8, 24, 8}}, asked), 2);
    EXPECT_EQ(chooseContextConfig({{8, 8, 8, 8, 0, 0}, {8, 8, 8, 8, 16, 8}}, asked), 1);
    EXPECT_EQ(chooseContextConfig({{8, 8, 8, 8, 0, 0}, {5, 6, 5, 0, 16, 8}}, asked), 1);
    EXPECT_EQ(chooseContextConfig({{8, 8, 8, 8, 0, 0}}, asked), -1);
}

}  // namespace
}  // namespace engine
