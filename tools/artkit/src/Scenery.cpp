/*
 * Paints the larger backdrops and scenery pieces, each into a Canvas it creates and returns, while
 * scatterConfetti() draws onto one it is given. Pictures are built back to front, so the order of
 * the fills decides what stays visible. Sizes scale from a pixels-per-point factor, the picture's
 * own size or an argument, which keeps the proportions when the resolution changes. Scattered
 * details come from a seeded Random, and one draw more or fewer shifts all later ones in that
 * picture.
 */
#include "artkit/Scenery.h"

#include <cmath>

#include "artkit/Shapes.h"

namespace artkit {

namespace {

// A small deterministic generator so that every run draws the same picture.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    float next() {
        m_state = m_state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, a count that a float holds exactly, so the result runs from 0
        // up to but not including 1.
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t m_state;
};

const Color kAsphalt = Color::hex(0x50555d);
const Color kGridAsphalt = Color::hex(0x464a52);
const Color kRoad = Color::hex(0x3a3d43);
const Color kKerb = Color::hex(0xc9c6bd);
const Color kPaint = Color::hex(0xf4f4f0);
const Color kYellow = Color::hex(0xf2c318);
const Color kGrass = Color::hex(0x69b545);
const Color kGrassDark = Color::hex(0x5aa53b);
const Color kPaving = Color::hex(0xb8b4aa);

void fillBox(Canvas& c, float x, float y, float w, float h, const Color& color) {
    fillShape(c, RoundRect{x, y, w, h, 0.0f}, color);
}

// Light falls from the upper left: the shadow is shifted right and down, the highlight left and
// up. The shadow reaches 1.25 r to the right of cx, which callers must allow for when spacing.
void bush(Canvas& c, float cx, float cy, float r, const Color& leaf) {
    fillShape(c, Circle{cx + r * 0.25f, cy + r * 0.3f, r}, Color::hex(0x000000, 0.25f));
    fillShape(c, Circle{cx, cy, r}, leaf.shaded(0.85f));
    fillShape(c, Circle{cx - r * 0.25f, cy - r * 0.25f, r * 0.6f}, leaf.shaded(1.15f));
}

// dash + gap must be above zero or the loop would not advance. The rounded caps add halfWidth at
// both ends of a dash: 14 long with a gap of 10 and halfWidth 1 shows as 16 painted and 8 clear.
// Equal end points draw nothing.
void dashedLine(Canvas& c, Point a, Point b, float dash, float gap, float halfWidth, const Color& color) {
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const float ux = (b.x - a.x) / len;
    const float uy = (b.y - a.y) / len;
    for (float t = 0.0f; t < len; t += dash + gap) {
        const float e = std::min(len, t + dash);
        fillShape(c, Capsule{{a.x + ux * t, a.y + uy * t}, {a.x + ux * e, a.y + uy * e}, halfWidth}, color);
    }
}

// A painted arrow pointing right, 18 points long, centred on (x, y) pixels; k is pixels per point.
void rightArrow(Canvas& c, float x, float y, float k) {
    fillShape(c,
              Polygon{{{x - 9.0f * k, y - 1.2f * k},
                       {x + 2.0f * k, y - 1.2f * k},
                       {x + 2.0f * k, y - 4.0f * k},
                       {x + 9.0f * k, y},
                       {x + 2.0f * k, y + 4.0f * k},
                       {x + 2.0f * k, y + 1.2f * k},
                       {x - 9.0f * k, y + 1.2f * k}}},
              kPaint.withAlpha(0.7f));
}

}  // namespace

Canvas paintLawn(int width, int height, const Color& light, const Color& dark, int stripeWidth) {
    Canvas c(width, height);
    // stripeWidth must not be zero. With 20, px from 0 to 19 is light, 20 to 39 dark, 40 light
    // again.
    c.paintAll([&](float px, float) { return (static_cast<int>(px) / stripeWidth) % 2 == 0 ? light : dark; });
    return c;
}

// Works in canvas pixels throughout, after turning the lot's point geometry into them with col()
// and row(). The layers depend on their order: the exit strip must cut through the kerb already
// drawn, and the road is laid over bushes that hang into it.
Canvas paintLot(const LotGeometry& g) {
    const float k = g.pixelsPerPoint;
    const int w = g.px(g.lotWidth);
    const int h = g.px(g.lotHeight);
    Canvas c(w, h);
    // Lot y (points, up from the bottom) to pixel rows (down from the top).
    const auto row = [&](float lotY) { return (g.lotHeight - lotY) * k; };
    const auto col = [&](float lotX) { return lotX * k; };

    const float gridL = col(g.gridLeft);
    const float gridR = col(g.gridRight());
    const float gridTopPx = row(g.gridTop());
    const float gridBottomPx = row(g.gridBottom());
    // row() flips the axis, so the centre plus the half width gives the road's upper edge, the
    // smaller pixel y.
    const float roadTop = row(g.roadCentre() + g.roadHalfWidth);
    const float roadBottom = row(g.roadCentre() - g.roadHalfWidth);
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);

    // Ground: verges all round, asphalt inside.
    c.paintAll(
        [&](float px, float) { return (static_cast<int>(px / (12.0f * k)) % 2 == 0) ? kGrass : kGrassDark; });
    const float verge = g.cell * k * 0.5f;
    const RoundRect lot{gridL - verge, gridTopPx - verge, gridR - gridL + 2.0f * verge,
                        gridBottomPx - gridTopPx + verge + 4.0f * k, 10.0f * k};
    // Drawn first and 3 points larger on each side, so only a rim of it shows round the asphalt.
    fillShape(c, RoundRect{lot.x - 3.0f * k, lot.y - 3.0f * k, lot.w + 6.0f * k, lot.h + 6.0f * k, 12.0f * k},
              kKerb);
    fillShape(c, lot, kAsphalt);
    // Below the grid a verge runs across the lot, open only at the exit gap, which leads down to the road.
    const float exitL = col(g.exitLeft());
    const float exitR = col(g.exitLeft() + g.cell);
    // Starts one pixel above the grid's bottom edge and ends one pixel inside the road, so no seam
    // of kerb or grass shows at either end.
    fillBox(c, exitL, gridBottomPx - 1.0f, exitR - exitL, roadTop - gridBottomPx + 2.0f, kAsphalt);
    fillBox(c, exitL - 2.0f * k, gridBottomPx + 3.0f * k, 2.0f * k, roadTop - gridBottomPx - 3.0f * k, kKerb);
    fillBox(c, exitR, gridBottomPx + 3.0f * k, 2.0f * k, roadTop - gridBottomPx - 3.0f * k, kKerb);

    // Parking cells: a slightly darker field with painted cell lines exactly on the board's cells.
    fillBox(c, gridL, gridTopPx, gridR - gridL, gridBottomPx - gridTopPx, kGridAsphalt);
    const float line = 1.25f * k;
    for (int i = 0; i <= g.columns; ++i) {
        const float x = col(g.gridLeft + g.cell * static_cast<float>(i));
        fillShape(c, Capsule{{x, gridTopPx + line}, {x, gridBottomPx - line}, line * 0.5f},
                  kPaint.withAlpha(0.55f));
    }
    for (int j = 0; j <= g.rows; ++j) {
        const float y = row(g.gridBottom() + g.cell * static_cast<float>(j));
        fillShape(c, Capsule{{gridL + line, y}, {gridR - line, y}, line * 0.5f}, kPaint.withAlpha(0.55f));
    }
    // Corner ticks in every cell make the bays read as parking spaces.
    for (int i = 0; i < g.columns; ++i) {
        for (int j = 0; j < g.rows; ++j) {
            // The half-cell offset puts one faint dot at the centre of each cell.
            const float cx = col(g.gridLeft + g.cell * (static_cast<float>(i) + 0.5f));
            const float cy = row(g.gridBottom() + g.cell * (static_cast<float>(j) + 0.5f));
            fillShape(c, Circle{cx, cy, 1.6f * k}, kPaint.withAlpha(0.18f));
        }
    }
    // A yellow edge line round the field, open along the bottom where the cars leave.
    const float edge = 1.0f * k;
    fillShape(
        c, Capsule{{gridL - 3.0f * k, gridTopPx - 3.0f * k}, {gridR + 3.0f * k, gridTopPx - 3.0f * k}, edge},
        kYellow);
    fillShape(c, Capsule{{gridL - 3.0f * k, gridTopPx - 3.0f * k}, {gridL - 3.0f * k, gridBottomPx}, edge},
              kYellow);
    fillShape(c, Capsule{{gridR + 3.0f * k, gridTopPx - 3.0f * k}, {gridR + 3.0f * k, gridBottomPx}, edge},
              kYellow);
    // Stops 1 point short of the exit; the rounded cap, also 1 point, then ends exactly at exitL.
    fillShape(c, Capsule{{gridL - 3.0f * k, gridBottomPx}, {exitL - 1.0f * k, gridBottomPx}, edge}, kYellow);
    fillShape(c, Capsule{{exitR + 1.0f * k, gridBottomPx}, {gridR + 3.0f * k, gridBottomPx}, edge}, kYellow);
    // Chevrons in the gap point the way out.
    for (int i = 0; i < 2; ++i) {
        const float cx = (exitL + exitR) * 0.5f;
        // The chevrons start 4 and 12 points below the grid. Each has its tip at the larger y, so
        // it aims down at the road.
        const float top = gridBottomPx + (4.0f + 8.0f * static_cast<float>(i)) * k;
        fillShape(c,
                  Polygon{{{cx - 12.0f * k, top},
                           {cx, top + 6.0f * k},
                           {cx + 12.0f * k, top},
                           {cx + 12.0f * k, top + 3.0f * k},
                           {cx, top + 9.0f * k},
                           {cx - 12.0f * k, top + 3.0f * k}}},
                  kYellow.withAlpha(0.9f));
    }

    // Bushes along the side verges and the top.
    Random random(7);
    // The bushes and, further down, the oil stains share one generator. The number of bushes
    // depends on the lot's size, so a changed size also moves the stains.
    for (float y = gridTopPx - verge * 0.4f; y < gridBottomPx; y += g.cell * k * 0.55f) {
        bush(c, (gridL - verge) * 0.5f, y, random.range(7.0f, 9.0f) * k, kGrass);
        bush(c, W - (W - gridR - verge) * 0.5f, y + 6.0f * k, random.range(7.0f, 9.0f) * k, kGrass);
    }
    for (float x = 14.0f * k; x < W; x += 26.0f * k) {
        bush(c, x, (gridTopPx - verge - 3.0f * k) * 0.55f, random.range(8.0f, 10.0f) * k, kGrass);
    }
    for (float x = 10.0f * k; x < W; x += 22.0f * k) {
        // Keeps the exit clear: the largest bush here, radius 7.5 points, reaches 9.4 with its
        // shadow, which is less than the margin of 10.
        if (x > exitL - 10.0f * k && x < exitR + 10.0f * k) {
            continue;
        }
        bush(c, x, (gridBottomPx + 4.0f * k + roadTop) * 0.5f, random.range(6.0f, 7.5f) * k, kGrass);
    }

    // Road with kerbs and a dashed centre line, pavement below it.
    fillBox(c, 0.0f, roadTop - 2.0f * k, W, 2.0f * k, kKerb);
    fillBox(c, 0.0f, roadTop, W, roadBottom - roadTop, kRoad);
    fillBox(c, 0.0f, roadBottom, W, 2.0f * k, kKerb);
    fillBox(c, 0.0f, roadBottom + 2.0f * k, W, H - roadBottom - 2.0f * k, kPaving);
    for (float x = 0.0f; x < W; x += 20.0f * k) {
        fillBox(c, x, roadBottom + 2.0f * k, 1.0f * k, H - roadBottom, kPaving.shaded(0.85f));
    }
    fillBox(c, 0.0f, roadBottom + 2.0f * k + (H - roadBottom) * 0.45f, W, 1.0f * k, kPaving.shaded(0.85f));
    const float mid = row(g.roadCentre());
    dashedLine(c, {4.0f * k, mid}, {W, mid}, 14.0f * k, 10.0f * k, 1.0f * k, kPaint.withAlpha(0.85f));
    // Arrows on the road show the way out.
    for (float x : {60.0f * k, 250.0f * k}) {
        rightArrow(c, x, mid + 11.0f * k, k);
    }
    // A few oil stains keep the asphalt from looking flat.
    for (int i = 0; i < 9; ++i) {
        // Drawn last, so the translucent stains darken the cell lines as well as the asphalt.
        const float x = random.range(gridL, gridR);
        const float y = random.range(gridTopPx, gridBottomPx);
        fillShape(c, Ellipse{x, y, random.range(4.0f, 9.0f) * k, random.range(3.0f, 6.0f) * k},
                  Color::hex(0x2c2f35, 0.22f));
    }
    return c;
}

// The trees start 0.3 H left of the picture and run past its right edge, so cut-off crowns fill
// both ends. The hedge is painted afterwards and hides whatever hangs into it.
Canvas paintTreeRow(int width, int height, std::uint32_t seed) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    fillShape(c, RoundRect{0.0f, H * 0.55f, W, H * 0.45f, 0.0f}, kGrass.withAlpha(0.0f));
    Random random(seed);
    // Hedge along the bottom, trees behind it.
    for (float x = -H * 0.3f; x < W + H * 0.3f; x += H * random.range(0.38f, 0.5f)) {
        // Radii of at least 0.26 H with steps of at most 0.5 H make neighbouring crowns overlap
        // even when their heights differ by the full 0.12 H.
        const float r = H * random.range(0.26f, 0.34f);
        const float cy = H * random.range(0.38f, 0.5f);
        fillShape(c, Circle{x + r * 0.25f, cy + r * 0.3f, r}, Color::hex(0x000000, 0.2f));
        const Color leaf = Color::hex(0x2f7d32).mixedWith(Color::hex(0x4f9d3a), random.next());
        fillShape(c, Circle{x, cy, r}, leaf);
        fillShape(c, Circle{x - r * 0.2f, cy - r * 0.25f, r * 0.65f}, leaf.shaded(1.15f));
        fillShape(c, Circle{x - r * 0.35f, cy - r * 0.4f, r * 0.3f}, leaf.shaded(1.3f));
    }
    const RoundRect hedge{0.0f, H * 0.74f, W, H * 0.2f, H * 0.1f};
    fillShape(c, RoundRect{0.0f, H * 0.78f, W, H * 0.2f, H * 0.1f}, Color::hex(0x000000, 0.2f));
    fillShape(c, hedge, Color::hex(0x3c8c34));
    for (float x = H * 0.08f; x < W; x += H * 0.16f) {
        fillShape(c, Circle{x, H * 0.8f, H * 0.07f}, Color::hex(0x55a845));
    }
    return c;
}

// treeRadius must be above zero, because both loops step by a multiple of it. Rows go from top to
// bottom, so each lower row is painted over the one above. At radius 26 and height 200 the rows
// sit at 5.2, 39, 72.8 and so on to 174.2, six in all.
Canvas paintCanopy(int width, int height, float treeRadius, std::uint32_t seed) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    Random random(seed);
    const float rowStep = treeRadius * 1.3f;
    int rowIndex = 0;
    for (float y = treeRadius * 0.2f; y < H - treeRadius * 0.6f; y += rowStep, ++rowIndex) {
        const float shift = rowIndex % 2 == 0 ? 0.0f : treeRadius * 0.8f;
        for (float x = -treeRadius + shift; x < W + treeRadius; x += treeRadius * random.range(1.4f, 1.8f)) {
            const float r = treeRadius * random.range(0.8f, 1.1f);
            const float cy = y + random.range(-0.2f, 0.2f) * treeRadius;
            const Color leaf = Color::hex(0x2f7d32).mixedWith(Color::hex(0x4f9d3a), random.next());
            fillShape(c, Circle{x + r * 0.25f, cy + r * 0.3f, r}, Color::hex(0x000000, 0.2f));
            fillShape(c, Circle{x, cy, r}, leaf);
            fillShape(c, Circle{x - r * 0.2f, cy - r * 0.25f, r * 0.65f}, leaf.shaded(1.15f));
            fillShape(c, Circle{x - r * 0.35f, cy - r * 0.4f, r * 0.3f}, leaf.shaded(1.3f));
        }
    }
    return c;
}

Canvas paintTitleBoard(int width, int height, float aisleFraction) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    // k comes from the width alone: the layout is measured in units of 1/317 of it, while the
    // aisle follows the height.
    const float k = W / 317.0f;
    // The title banner is centred on the top edge and the menus move up over the lower part as the
    // window gets shorter, so the picture keeps its edges out of those places: a thin kerb on top, and
    // one even surface from the last bay down to a thin kerb at the bottom, with the exit on the right.
    const float aisle = H * (1.0f - aisleFraction);
    // Equals the last bay line below, 91.5 + 5 * 41.9 = 301, so the yellow side lines end with the
    // bays and leave the exit open.
    const float baysBottom = 301.0f * k;
    const float kerb = 4.0f * k;
    const float bottomKerb = 12.0f * k;
    fillShape(c, RoundRect{0.0f, 0.0f, W, H, 14.0f * k}, kKerb);
    fillShape(c, RoundRect{kerb, kerb, W - 2.0f * kerb, H - kerb - bottomKerb, 11.0f * k}, kAsphalt);
    const float exitHalf = 26.0f * k;
    // Runs to the right edge and so breaks through the kerb on that side only.
    fillBox(c, W * 0.5f, aisle - exitHalf, W * 0.5f, 2.0f * exitHalf, kAsphalt);
    // Leaves 2 units of kerb visible between asphalt and paving: the asphalt ends 12 above the
    // bottom, the paving begins at 10.
    fillBox(c, 0.0f, H - bottomKerb + 2.0f * k, W, bottomKerb - 2.0f * k, kPaving);
    // Bay lines run between the intro cars' lanes (centred 112.5 to 280 points below the top, 42 apart).
    for (int i = 0; i < 6; ++i) {
        const float y = (91.5f + 41.9f * static_cast<float>(i)) * k;
        dashedLine(c, {14.0f * k, y}, {W - 14.0f * k, y}, 18.0f * k, 8.0f * k, 1.0f * k,
                   kPaint.withAlpha(0.5f));
    }
    for (const float x : {10.0f * k, W - 10.0f * k}) {
        fillShape(c, Capsule{{x, 12.0f * k}, {x, baysBottom}, 1.5f * k}, kYellow);
    }
    // The main car drives down the aisle's middle, turns and leaves through the exit.
    for (const float x : {24.0f * k, W - 24.0f * k}) {
        rightArrow(c, x, aisle, k);
    }
    Random random(11);
    for (int i = 0; i < 8; ++i) {
        fillShape(c,
                  Ellipse{random.range(30.0f, 290.0f) * k, random.range(40.0f, 300.0f) * k,
                          random.range(5.0f, 10.0f) * k, random.range(3.0f, 6.0f) * k},
                  Color::hex(0x2c2f35, 0.2f));
    }
    return c;
}

Canvas paintStreet(int width, int height) {
    Canvas c(width, height);
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float top = H * 0.22f;
    c.paintAll([&](float, float py) {
        // The verge fades in from transparent at the top edge; at a height of 100 it is half
        // opaque at py 4 and fully opaque from 8.
        return py < top ? kGrass.withAlpha(std::min(1.0f, py / (H * 0.08f))) : kRoad;
    });
    for (float x = H * 0.1f; x < W; x += H * 0.24f) {
        bush(c, x, top * 0.55f, H * 0.1f, kGrass);
    }
    // Comes after the bushes to hide their shadows, which reach about 0.25 H, inside this band
    // from 0.22 to 0.27 H.
    fillBox(c, 0.0f, top, W, H * 0.05f, kKerb);
    dashedLine(c, {0.0f, top + (H - top) * 0.5f}, {W, top + (H - top) * 0.5f}, H * 0.16f, H * 0.1f,
               H * 0.012f, kPaint.withAlpha(0.85f));
    fillBox(c, 0.0f, H - H * 0.04f, W, H * 0.04f, kKerb);
    return c;
}

Canvas paintStripedGradient(int width, int height, const Color& top, const Color& bottom,
                            const Color& stripe) {
    Canvas c(width, height);
    const float H = static_cast<float>(height);
    const float band = static_cast<float>(width) / 8.0f;
    c.paintAll([&](float px, float py) {
        Color base = top.mixedWith(bottom, py / H);
        // Stripes change every few rows only, so the picture stays small as a PNG.
        const float q = std::floor(py / 4.0f) * 4.0f;
        // Adding q shifts the bands 4 pixels left every 4 rows, which makes them slant. With a
        // width of 320 a band is 40: px 30 at row 8 gives 38 / 40, band 0 and striped; at row 12
        // it gives 42 / 40, band 1 and plain.
        if (static_cast<int>(std::floor((px + q) / band)) % 2 == 0) {
            // The stripe's alpha serves as the mixing weight; the result itself is made opaque
            // below.
            base = base.mixedWith(stripe, stripe.a);
        }
        base.a = 1.0f;
        return base;
    });
    return c;
}

// Each strip takes four draws in a fixed order: x, y, angle, half length. Positions span the
// canvas and size scales the strips, so one seed gives the same relative layout at any resolution.
// Half a turn of angles is enough, since a strip looks the same when turned by 180 degrees.
void scatterConfetti(Canvas& canvas, int count, float size, std::uint32_t seed, float opacity) {
    Random random(seed);
    const Color colors[] = {Color::hex(0xff5a5a), Color::hex(0xffc93c), Color::hex(0x4cc3ff),
                            Color::hex(0x7ddc5a), Color::hex(0xc77dff)};
    for (int i = 0; i < count; ++i) {
        const float x = random.range(0.0f, static_cast<float>(canvas.width()));
        const float y = random.range(0.0f, static_cast<float>(canvas.height()));
        const float a = random.range(0.0f, 3.14159f);
        const float l = size * random.range(0.6f, 1.2f);
        const Color col = colors[i % 5].withAlpha(opacity);
        fillShape(canvas,
                  Capsule{{x - std::cos(a) * l, y - std::sin(a) * l},
                          {x + std::cos(a) * l, y + std::sin(a) * l},
                          size * 0.35f},
                  col);
    }
}

}  // namespace artkit
