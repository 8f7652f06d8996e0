#pragma once

namespace artkit {

/// The board geometry that the lot picture and the car frames follow, in points. Map y values are the
/// stage files' converted y (up from the map's bottom, before the board offset); lot values are measured
/// from the lot picture's bottom-left corner, y up. Change the board here and every picture follows.
struct LotGeometry {
    /// Pixels per point of the art (content scale factor).
    float pixelsPerPoint = 2.0f;
    /// Lot picture (background piece 2) size.
    float lotWidth = 320.0f;
    float lotHeight = 397.0f;
    /// Backdrop (background piece 1) size; its height fixes the board offset.
    float backdropWidth = 320.0f;
    float backdropHeight = 704.0f;
    /// Map y of the lot picture's centre (the board places it 0.11795775 x backdrop height below the offset).
    float lotCentreMapY = -83.04f;
    /// Cell size and grid extent: columns x rows cells; left edge in lot x, bottom edge in map y.
    float cell = 40.0f;
    int columns = 6;
    int rows = 6;
    float gridLeft = 40.0f;
    float gridBottomMapY = -172.0f;
    /// The column whose cell under the grid is the exit gap (the player's column in every stage).
    int exitColumn = 3;
    /// Road centre as a fraction of the lot height from its bottom (where the cleared car drives off).
    float roadFraction = 0.16624685f;
    /// Half the road's width.
    float roadHalfWidth = 22.0f;
    /// Width of a vertical car across its lane (a horizontal car's height); cars fill their cells along the
    /// axis.
    float carAcross = 36.0f;

    /// Grid's bottom edge in lot y.
    float gridBottom() const { return gridBottomMapY - lotCentreMapY + lotHeight * 0.5f; }
    /// Grid's top edge in lot y.
    float gridTop() const { return gridBottom() + cell * static_cast<float>(rows); }
    /// Grid's right edge in lot x.
    float gridRight() const { return gridLeft + cell * static_cast<float>(columns); }
    /// Left edge of the exit gap in lot x.
    float exitLeft() const { return gridLeft + cell * static_cast<float>(exitColumn); }
    /// Road centre in lot y.
    float roadCentre() const { return lotHeight * roadFraction; }
    /// Points to pixels.
    int px(float points) const { return static_cast<int>(points * pixelsPerPoint + 0.5f); }
};

}  // namespace artkit
