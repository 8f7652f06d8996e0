#pragma once

#include <cstdint>

#include "artkit/Canvas.h"
#include "artkit/Color.h"
#include "artkit/LotGeometry.h"

namespace artkit {

/// A lawn with mowing stripes, width x height pixels (stripes run up and down).
Canvas paintLawn(int width, int height, const Color& light, const Color& dark, int stripeWidth);

/// The parking lot seen from above (background piece 2): verges, the 6 x 6 grid of cells exactly where the
/// geometry puts the board's cells, the exit apron and the road that the cleared car drives off along.
Canvas paintLot(const LotGeometry& geometry);

/// A strip of tree tops and a hedge on a transparent ground, width x height pixels; seed varies the trees.
Canvas paintTreeRow(int width, int height, std::uint32_t seed);

/// A park seen from above: rows of overlapping tree tops filling width x height pixels, thinning out toward
/// the bottom edge; treeRadius is the typical crown radius in pixels.
Canvas paintCanopy(int width, int height, float treeRadius, std::uint32_t seed);

/// The title screen's small lot (width x height pixels for 317 x 397 points): bays in lanes, and below them
/// an aisle whose middle is at aisleFraction of the height from the bottom, leaving through the right side.
Canvas paintTitleBoard(int width, int height, float aisleFraction);

/// A street seen from above with grass on top: two lanes, for the stage-select ground, width x height pixels.
Canvas paintStreet(int width, int height);

/// A soft two-colour vertical gradient with faint diagonal stripes, width x height pixels.
Canvas paintStripedGradient(int width, int height, const Color& top, const Color& bottom,
                            const Color& stripe);

/// Scatters confetti over a picture (deterministic from seed), count pieces of the given size in pixels.
void scatterConfetti(Canvas& canvas, int count, float size, std::uint32_t seed, float opacity);

}  // namespace artkit
