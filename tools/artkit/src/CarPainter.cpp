/*
 * Paints top-down pictures of cars and of a planted obstacle block from simple filled and stroked
 * shapes. A car is painted once, facing down, with sizes given as fractions of the body so that it
 * scales with the frame; paintCar then turns it to the wanted facing. Later shapes cover earlier
 * ones, so the order of the calls decides what is visible. The shadow is added as the last step
 * for cars and blocks alike, after any turning.
 */
#include "artkit/CarPainter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "artkit/Shapes.h"

namespace artkit {

namespace {

const Color kGlass = Color::hex(0x233244);
const Color kGlassLight = Color::hex(0x5d7f9e);
const Color kHeadlight = Color::hex(0xfff6c8);
const Color kTaillight = Color::hex(0xe02828);
const Color kTyre = Color::hex(0x1c1c1e);

// Paint that is lighter along the car's centre line and darker at its sides, so the body looks rounded.
struct BodyPaint {
    Color base;
    float cx;
    float halfWidth;
    Color operator()(float px, float) const {
        // The cap at 1 matters for shapes wider than the body, such as the truck's cargo box,
        // which reaches 1 px past halfWidth on both sides. The factor falls from 1.12 at the
        // centre to 0.74 at the sides; halfway out, t = 0.5 gives 1.025.
        const float t = std::min(1.0f, std::fabs(px - cx) / halfWidth);
        return base.shaded(1.12f - 0.38f * t * t);
    }
};

struct GlassPaint {
    float top;
    float bottom;
    Color operator()(float, float py) const {
        // The divisor is at least 1, so a pane of no height doesn't divide by zero. The share of
        // light glass then runs from 0.15 at the top edge to 0.65 at the bottom.
        const float t = std::clamp((py - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
        return kGlass.mixedWith(kGlassLight, 0.15f + 0.5f * t);
    }
};

// A window as a trapezoid: edge y0 has half width w0, edge y1 half width w1, corners slightly rounded.
void window(Canvas& c, float cx, float y0, float w0, float y1, float w1) {
    const Polygon glass{{{cx - w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx - w1, y1}}};
    // The gradient needs its top above its bottom, so the edges are sorted here and may be passed
    // in either order.
    fillShape(c, glass, GlassPaint{std::min(y0, y1), std::max(y0, y1)});
    // A diagonal glint.
    const float h = y1 - y0;
    const Polygon glint{{{cx - w0 * 0.55f, y0 + h * 0.25f},
                         {cx - w0 * 0.25f, y0 + h * 0.25f},
                         {cx - w1 * 0.55f, y0 + h * 0.8f},
                         {cx - w1 * 0.85f, y0 + h * 0.8f}}};
    fillShape(c, glint, Color::hex(0xffffff, 0.28f));
}

// Draws a car facing down (front at the bottom) in a w x h canvas.
Canvas paintDown(int w, int h, const CarLook& look) {
    Canvas c(w, h);
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);
    // The margin is 6% of the width but at least 3 px, so small cars keep room for tyres and
    // mirrors. With w = 100 and h = 200 the inset is 6, the body spans x 6 to 94 and y 3.6 to
    // 194.4; the extra 2 px taken from bh leave a wider margin below than above.
    const float inset = std::max(3.0f, W * 0.06f);
    const float bx = inset;
    const float bw = W - 2.0f * inset;
    const float by = inset * 0.6f;
    const float bh = H - 2.0f * inset * 0.6f - 2.0f;
    const float cx = W * 0.5f;
    const float r = bw * (look.kind == CarKind::Sports ? 0.42f : 0.3f);

    // Tyres peek out at the corners.
    for (float ty : {by + bh * 0.16f, by + bh * 0.8f}) {
        // Each bar spans the whole car and reaches 2 px past the body on both sides. Drawn before
        // the body, it stays visible only at those ends.
        fillShape(c, RoundRect{bx - 2.0f, ty - bh * 0.06f, bw + 4.0f, bh * 0.12f, 3.0f}, kTyre);
    }
    const BodyPaint paint{look.paint, cx, bw * 0.5f};
    const Color edge = look.paint.shaded(0.55f);

    if (look.kind == CarKind::Truck) {
        // Cab at the front, cargo box behind it.
        const float cabTop = by + bh * 0.66f;
        fillShape(c, RoundRect{bx, cabTop, bw, by + bh - cabTop, r}, paint);
        strokeShape(c, RoundRect{bx, cabTop, bw, by + bh - cabTop, r}, 1.5f, edge);
        window(c, cx, cabTop + (by + bh - cabTop) * 0.3f, bw * 0.36f, cabTop + (by + bh - cabTop) * 0.55f,
               bw * 0.42f);
        const Color box = look.paint.mixedWith(Color::hex(0xf2f2f2), 0.45f);
        // This dark bar fills the gap between box and cab. With bh = 200 it runs from 120 to 133
        // below by, the cargo box ends at 126 and the cab starts at 132. It must come before the
        // cargo box, which covers its rear part.
        fillShape(c, RoundRect{bx + bw * 0.2f, by + bh * 0.6f, bw * 0.6f, bh * 0.065f, 2.0f},
                  Color::hex(0x2a2a2e));
        const RoundRect cargo{bx - 1.0f, by, bw + 2.0f, bh * 0.63f, 4.0f};
        fillShape(c, cargo, BodyPaint{box, cx, bw * 0.5f});
        strokeShape(c, cargo, 2.0f, box.shaded(0.6f));
        // Starting at 1 and stopping before 6 puts five ribs on the inner sixths and none on the
        // box's outline.
        for (int i = 1; i < 6; ++i) {
            const float y = by + bh * 0.63f * static_cast<float>(i) / 6.0f;
            fillShape(c, Capsule{{bx + 4.0f, y}, {bx + bw - 4.0f, y}, 1.0f}, box.shaded(0.78f));
        }
    } else {
        const RoundRect body{bx, by, bw, bh, r};
        fillShape(c, body, paint);
        strokeShape(c, body, 1.5f, edge);
        if (look.stripes) {
            // The stripes cover 0.06 to 0.18 of bw on either side of the centre, leaving a gap as
            // wide as one stripe. They come before the windows so that the glass lies over them.
            for (float sx : {cx - bw * 0.12f, cx + bw * 0.12f}) {
                fillShape(c, RoundRect{sx - bw * 0.06f, by + 1.0f, bw * 0.12f, bh - 2.0f, 2.0f},
                          Color::hex(0xffffff, 0.92f));
            }
        }
        if (look.kind == CarKind::Bus) {
            // Long roof with a row of skylights and an air-conditioning unit.
            window(c, cx, by + bh * 0.88f, bw * 0.36f, by + bh * 0.95f, bw * 0.42f);
            // Six panes along each side, 0.09 of the length each at a pitch of 0.12, which leaves
            // gaps of 0.03; the last ends at 0.77, clear of the windscreen at 0.88.
            for (int i = 0; i < 6; ++i) {
                const float y = by + bh * (0.08f + 0.12f * static_cast<float>(i));
                fillShape(c, RoundRect{bx + 3.0f, y, 4.0f, bh * 0.09f, 2.0f}, kGlass);
                fillShape(c, RoundRect{bx + bw - 7.0f, y, 4.0f, bh * 0.09f, 2.0f}, kGlass);
            }
            fillShape(c, RoundRect{cx - bw * 0.22f, by + bh * 0.35f, bw * 0.44f, bh * 0.16f, 4.0f},
                      Color::hex(0xdadde2));
            strokeShape(c, RoundRect{cx - bw * 0.22f, by + bh * 0.35f, bw * 0.44f, bh * 0.16f, 4.0f}, 1.5f,
                        Color::hex(0x8a9099));
            fillShape(c, RoundRect{cx - bw * 0.16f, by + bh * 0.6f, bw * 0.32f, bh * 0.08f, 3.0f},
                      look.paint.shaded(0.8f));
        } else {
            // Rear window near the top, roof, windscreen, bonnet toward the front.
            const bool sports = look.kind == CarKind::Sports;
            const float rearTop = by + bh * (sports ? 0.16f : 0.12f);
            const float rearBottom = by + bh * (sports ? 0.27f : 0.25f);
            const float screenTop = by + bh * (sports ? 0.5f : 0.56f);
            const float screenBottom = by + bh * (sports ? 0.66f : 0.71f);
            // Both windows are 0.32 wide, as a half width, where they meet the roof and flare away
            // from it, so the roof looks raised.
            window(c, cx, rearTop, bw * 0.36f, rearBottom, bw * 0.32f);
            window(c, cx, screenTop, bw * 0.32f, screenBottom, bw * 0.42f);
            // Side windows along the roof.
            fillShape(c,
                      Polygon{{{bx + 2.5f, rearBottom + 2.0f},
                               {bx + 5.0f, rearBottom + 2.0f},
                               {bx + 5.0f, screenTop - 2.0f},
                               {bx + 2.5f, screenTop - 2.0f}}},
                      kGlass);
            fillShape(c,
                      Polygon{{{bx + bw - 5.0f, rearBottom + 2.0f},
                               {bx + bw - 2.5f, rearBottom + 2.0f},
                               {bx + bw - 2.5f, screenTop - 2.0f},
                               {bx + bw - 5.0f, screenTop - 2.0f}}},
                      kGlass);
            // Mirrors at the base of the windscreen.
            fillShape(c, Ellipse{bx - 0.5f, screenTop + 3.0f, 3.0f, 2.2f}, look.paint.shaded(0.8f));
            fillShape(c, Ellipse{bx + bw + 0.5f, screenTop + 3.0f, 3.0f, 2.2f}, look.paint.shaded(0.8f));
            // A crease down the bonnet.
            fillShape(c, Capsule{{cx, screenBottom + 6.0f}, {cx, by + bh - 8.0f}, 0.8f},
                      look.paint.shaded(0.8f));
        }
    }
    // Lights: headlights at the front corners, tail lights at the back.
    const float lw = bw * 0.2f;
    // Drawn after the branches, so every kind of car gets its lights on top of the finished body.
    // They end 1 px inside the front edge.
    fillShape(c, RoundRect{bx + bw * 0.1f, by + bh - 4.5f, lw, 3.5f, 1.5f}, kHeadlight);
    fillShape(c, RoundRect{bx + bw * 0.9f - lw, by + bh - 4.5f, lw, 3.5f, 1.5f}, kHeadlight);
    fillShape(c, RoundRect{bx + bw * 0.1f, by + 1.0f, lw, 3.0f, 1.5f}, kTaillight);
    fillShape(c, RoundRect{bx + bw * 0.9f - lw, by + 1.0f, lw, 3.0f, 1.5f}, kTaillight);
    return c;
}

}  // namespace

Canvas withShadow(const Canvas& picture, int offset, int blur, float strength) {
    Canvas out(picture.width(), picture.height());
    // The result keeps the picture's size, so shadow pixels pushed past the right or bottom edge
    // are lost; the picture needs some empty margin there. The strength becomes the shadow
    // colour's alpha and is multiplied by the blurred mask.
    out.draw(picture.shadow(blur, Color::hex(0x000000, strength)), offset, offset);
    out.draw(picture, 0, 0);
    return out;
}

Canvas paintCar(int width, int height, const CarLook& look, Facing facing) {
    const bool vertical = facing == Facing::Down || facing == Facing::Up;
    assert((vertical ? height >= width : width >= height) && "a car's frame is longest along its facing");
    // Sideways cars are painted with the sides swapped, because a quarter turn swaps them back: a
    // 200 x 100 car facing left is painted as 100 x 200 and then turned clockwise, which brings
    // its front from the bottom to the left.
    Canvas car = vertical ? paintDown(width, height, look) : paintDown(height, width, look);
    switch (facing) {
        case Facing::Down:
            break;
        case Facing::Up:
            car = car.rotatedQuarter(true).rotatedQuarter(true);
            break;
        case Facing::Left:
            car = car.rotatedQuarter(true);
            break;
        case Facing::Right:
            car = car.rotatedQuarter(false);
            break;
    }
    // Added after the turn, so the shadow falls to the lower right whatever the facing.
    return withShadow(car, 2, 2, 0.45f);
}

Canvas paintBlock(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const float m = s * 0.06f;
    // The right and bottom margins are 2 px wider than the others, matching the shadow's offset.
    // For size 100, m is 6 and the slab spans 6 to 92.
    const RoundRect outer{m, m, s - 2.0f * m - 2.0f, s - 2.0f * m - 2.0f, s * 0.14f};
    fillShape(c, outer, LinearGradient{{0.0f, 0.0f}, {s, s}, Color::hex(0xd9d6cf), Color::hex(0xa9a59c)});
    strokeShape(c, outer, 2.0f, Color::hex(0x77736b));
    const RoundRect soil{s * 0.2f, s * 0.2f, s * 0.56f, s * 0.56f, s * 0.1f};
    fillShape(c, soil, Color::hex(0x6b4a2e));
    const Color leaf = Color::hex(0x3f9a3a);
    const Point centres[] = {{0.4f, 0.42f}, {0.58f, 0.4f}, {0.48f, 0.58f}, {0.36f, 0.6f}, {0.6f, 0.58f}};
    // Two passes over the same centres: all dark leaves first, then the smaller light spots
    // shifted up and left. In a single pass a later dark leaf would cover its neighbour's
    // highlight.
    for (const Point& p : centres) {
        fillShape(c, Circle{s * p.x, s * p.y, s * 0.14f}, leaf.shaded(0.85f));
    }
    for (const Point& p : centres) {
        fillShape(c, Circle{s * p.x - 1.5f, s * p.y - 1.5f, s * 0.09f}, leaf.shaded(1.25f));
    }
    // Hazard corners make it read as an obstacle.
    for (const Point& p :
         {Point{0.14f, 0.14f}, Point{0.86f, 0.14f}, Point{0.14f, 0.86f}, Point{0.86f, 0.86f}}) {
        fillShape(c, Circle{s * p.x - 1.0f, s * p.y - 1.0f, s * 0.05f}, Color::hex(0xf2b705));
    }
    return withShadow(c, 2, 2, 0.4f);
}

}  // namespace artkit
