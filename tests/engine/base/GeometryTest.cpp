/*
 * Checks rectangle intersection, in which touching edges and corners count, and affine transforms:
 * their order when combined, their inverse, and the box they make of a rectangle.
 */
#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct IntersectCase {
    Rect a;
    Rect b;
    bool intersects;
};

TEST(RectTest, IntersectionIsInclusive) {
    const IntersectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true},      // overlap
        {{0, 0, 10, 10}, {10, 0, 10, 10}, true},     // touching right edge
        {{0, 0, 10, 10}, {0, 10, 10, 10}, true},     // touching top edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true},      // touching corner
        {{0, 0, 10, 10}, {10.01f, 0, 5, 5}, false},  // strictly right
        {{0, 0, 10, 10}, {-6, 0, 5, 5}, false},      // strictly left
        {{0, 0, 10, 10}, {0, -5.5f, 5, 5}, false},   // strictly below
        {{0, 0, 10, 10}, {2, 2, 1, 1}, true},        // contained
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersectsRect(c.b), c.intersects);
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.b.intersectsRect(c.a), c.intersects);
    }
}

TEST(AffineTransformTest, ConcatAppliesLeftFirstAndInverts) {
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move{1, 0, 0, 1, 10, 20};
    // Scaling first gives (2, 3), and moving then gives (12, 23). The other order would give (22,
    // 63).
    const Vec2 p = scale.concat(move).apply(Vec2{1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    const Vec2 back = scale.concat(move).inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(AffineTransformTest, RectMapsToBoundingBoxOfCorners) {
    // A quarter turn of a 10 x 4 rectangle gives a 4 x 10 box.
    const AffineTransform quarter{0, -1, 1, 0, 0, 0};
    // This transform sends (x, y) to (y, -x), so the corner (10, 4) lands on (4, -10). The box
    // spans 0 to 4 across and -10 to 0 upwards.
    const Rect r = quarter.apply(Rect{0, 0, 10, 4});
    EXPECT_FLOAT_EQ(r.size.width, 4);
    EXPECT_FLOAT_EQ(r.size.height, 10);
    EXPECT_FLOAT_EQ(r.getMinY(), -10);
}

}  // namespace
}  // namespace engine
