/*
 * Checks the parking-lot geometry, then samples painted pictures at points computed from that same
 * geometry. Lot tests turn a position in points into a pixel and compare brightness or hue there,
 * so they hold for small changes of colour but fail when a line or opening moves. The car test
 * samples opacity instead, once for each facing.
 */
#include <gtest/gtest.h>

#include "artkit/CarPainter.h"
#include "artkit/LotGeometry.h"
#include "artkit/Scenery.h"

namespace {

using namespace artkit;

// The plain mean of the three channels, ignoring alpha.
float brightness(const Color& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

TEST(LotGeometry, FollowsTheBoardNumbers) {
    const LotGeometry g;
    // The top and bottom lie 240 points apart.
    EXPECT_NEAR(g.gridBottom(), 109.54f, 1e-3f);
    EXPECT_NEAR(g.gridTop(), 349.54f, 1e-3f);
    EXPECT_FLOAT_EQ(g.gridRight(), 280.0f);
    EXPECT_NEAR(g.roadCentre(), 66.0f, 0.01f);
    // The road is below the grid, the grid below the lot's top.
    EXPECT_LT(g.roadCentre() + g.roadHalfWidth, g.gridBottom());
    EXPECT_LT(g.gridTop(), g.lotHeight);
}

TEST(LotPicture, PaintsCellLinesOnTheGridsCellBoundaries) {
    const LotGeometry g;
    const Canvas lot = paintLot(g);
    ASSERT_EQ(lot.width(), 640);
    ASSERT_EQ(lot.height(), 794);
    // Sample a quarter of the way along each cell edge: the painted line is brighter than the cell inside.
    for (int i = 1; i < g.columns; ++i) {
        for (int j = 0; j < g.rows; ++j) {
            const float lineX = g.gridLeft + g.cell * static_cast<float>(i);
            // The quarter-cell shift keeps the sample away from the row lines that cross this one.
            const float y = g.gridBottom() + g.cell * (static_cast<float>(j) + 0.25f);
            const int px = g.px(lineX);
            // Geometry measures y upwards from the lot's bottom while canvas rows count down from
            // the top, hence the subtraction before scaling.
            const int py = static_cast<int>((g.lotHeight - y) * g.pixelsPerPoint);
            const float onLine = brightness(lot.at(px, py));
            // A quarter cell to the right in the same pixel row, so the two samples differ only in
            // distance from the line.
            const float inside = brightness(lot.at(px + g.px(g.cell * 0.25f), py));
            EXPECT_GT(onLine, inside + 0.15f) << "column line " << i << " row " << j;
        }
    }
    for (int j = 1; j < g.rows; ++j) {
        const float lineY = g.gridBottom() + g.cell * static_cast<float>(j);
        const int py = static_cast<int>((g.lotHeight - lineY) * g.pixelsPerPoint);
        const int px = g.px(g.gridLeft + g.cell * 0.25f);
        // Adding to py moves down the picture, into the cell beneath the line.
        EXPECT_GT(brightness(lot.at(px, py)), brightness(lot.at(px, py + g.px(g.cell * 0.25f))) + 0.15f)
            << "row " << j;
    }
}

TEST(LotPicture, OpensTheVergeBelowTheGridOnlyAtTheExitColumn) {
    const LotGeometry g;
    const Canvas lot = paintLot(g);
    // Halfway between the grid's bottom and the road's upper edge, which is the road centre plus
    // its half width.
    const float y = (g.gridBottom() + g.roadCentre() + g.roadHalfWidth) * 0.5f;
    const int py = static_cast<int>((g.lotHeight - y) * g.pixelsPerPoint);
    for (int column = 0; column < g.columns; ++column) {
        // Sample between the chevrons and the bushes: a quarter cell in from the column's left edge.
        const int px = g.px(g.gridLeft + g.cell * (static_cast<float>(column) + 0.25f));
        const Color& c = lot.at(px, py);
        // Green must lead both other channels by a clear margin, so grey or pale paint does not
        // count as verge.
        const bool green = c.g > c.r + 0.15f && c.g > c.b + 0.15f;
        // Checks both directions at once: the exit column must not be green, and every other
        // column must be.
        EXPECT_EQ(green, column != g.exitColumn) << "column " << column;
    }
}

// Cars facing up or down are 72 wide and those facing sideways are 72 high, in two lengths, so
// width and height must follow the facing.
TEST(CarPicture, FillsItsFrameAndKeepsItsCornersClear) {
    const struct {
        int w, h;
        Facing facing;
    } cases[] = {
        {72, 160, Facing::Down}, {160, 72, Facing::Left}, {240, 72, Facing::Right}, {72, 240, Facing::Up}};
    for (const auto& c : cases) {
        const Canvas car = paintCar(c.w, c.h, CarLook{}, c.facing);
        EXPECT_EQ(car.width(), c.w);
        EXPECT_EQ(car.height(), c.h);
        // Alpha tells body from background: nearly opaque in the middle, nearly clear at the
        // top-left pixel.
        EXPECT_GT(car.at(c.w / 2, c.h / 2).a, 0.99f) << "body at the centre";
        EXPECT_LT(car.at(0, 0).a, 0.05f) << "rounded corner";
    }
}

}  // namespace
