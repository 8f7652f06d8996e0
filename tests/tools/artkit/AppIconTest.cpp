#include <gtest/gtest.h>

#include "artkit/AppIcon.h"

namespace {

using namespace artkit;

TEST(AppIcon, IsTheSamePictureAtEverySizeWithClearCornersAndTheRedCarInTheMiddle) {
    for (const int size : kAppIconSizes) {
        SCOPED_TRACE(size);
        const Canvas icon = paintAppIcon(size);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(icon.height(), size);
        const auto at = [&icon, size](float fx, float fy) {
            return icon.at(static_cast<int>(fx * static_cast<float>(size)),
                           static_cast<int>(fy * static_cast<float>(size)));
        };
        // Rounded corners let the desktop show through; the edge is the lawn.
        EXPECT_EQ(at(0.0f, 0.0f).a, 0.0f);
        EXPECT_EQ(at(0.99f, 0.99f).a, 0.0f);
        const Color lawn = at(0.5f, 0.04f);
        EXPECT_GT(lawn.g, lawn.r);
        EXPECT_GT(lawn.g, lawn.b);
        // The red car in the middle column, above the yellow one across its way.
        const Color car = at(0.5f, 0.3f);
        EXPECT_EQ(car.a, 1.0f);
        EXPECT_GT(car.r, 0.7f);
        EXPECT_LT(car.g, 0.3f);
        const Color blocker = at(0.2f, 0.7f);
        EXPECT_GT(blocker.r, 0.7f);
        EXPECT_GT(blocker.g, 0.5f);
        EXPECT_LT(blocker.b, 0.3f);
    }
}

}  // namespace
