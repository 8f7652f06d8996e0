/*
 * Draws flat one-colour symbols onto a canvas, centred on a given point and scaled to a given
 * size. Each icon is put together from filled polygons, circles, rounded rectangles and capsules,
 * with arc and regularStar supplying the forms that need trigonometry. Coordinates are offsets
 * from the centre in units of 1/24 of the size, and y grows downward, so negative y offsets lie
 * above the centre and growing angles turn clockwise on screen.
 */
#include "artkit/Icons.h"

#include <cmath>

#include "artkit/Shapes.h"

namespace artkit {

namespace {

constexpr float kPi = 3.14159265f;

Polygon regularStar(float cx, float cy, float outer, float inner, int points) {
    Polygon star;
    for (int i = 0; i < points * 2; ++i) {
        // Starting at -90 degrees puts the first tip straight up. For 5 points the loop makes 10
        // vertices 36 degrees apart, with even ones on the outer radius and odd ones on the inner.
        const float a = -kPi / 2.0f + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        star.points.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return star;
}

void arc(Canvas& c, float cx, float cy, float r, float from, float to, float halfWidth, const Color& color) {
    const int steps = 24;
    // The curve is approximated by 24 straight capsules. Each one starts where the previous one
    // ended, and their round ends close the joints and give the stroke round tips. The step grows
    // with the sweep: the reset icon's 306 degrees make 12.75 degrees per piece.
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / steps;
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / steps;
        fillShape(c,
                  Capsule{{cx + std::cos(a0) * r, cy + std::sin(a0) * r},
                          {cx + std::cos(a1) * r, cy + std::sin(a1) * r},
                          halfWidth},
                  color);
    }
}

}  // namespace

void drawIcon(Canvas& c, Icon icon, float cx, float cy, float s, const Color& color) {
    // At s = 48 one unit is 2 px, so a radius of 7.5 units becomes 15 px.
    const float u = s / 24.0f;  // the icons are designed on a 24-unit square
    // There is no default case, so a new icon draws nothing until it gets a case here.
    switch (icon) {
        case Icon::Bulb:
            fillShape(c, Circle{cx, cy - 3.0f * u, 7.5f * u}, color);
            fillShape(c, RoundRect{cx - 4.0f * u, cy + 2.0f * u, 8.0f * u, 5.0f * u, 1.0f * u}, color);
            fillShape(c, RoundRect{cx - 3.5f * u, cy + 7.5f * u, 7.0f * u, 2.0f * u, 1.0f * u}, color);
            fillShape(c, RoundRect{cx - 2.5f * u, cy + 10.0f * u, 5.0f * u, 1.8f * u, 0.9f * u}, color);
            // Five rays fan out around straight up, 0.6 radians or about 34 degrees apart. They
            // share the centre of the glass at cy - 3 units and start at 9.5, so even with their
            // round ends they stay clear of its radius of 7.5.
            for (int i = -2; i <= 2; ++i) {
                const float a = -kPi / 2.0f + static_cast<float>(i) * 0.6f;
                fillShape(c,
                          Capsule{{cx + std::cos(a) * 9.5f * u, cy - 3.0f * u + std::sin(a) * 9.5f * u},
                                  {cx + std::cos(a) * 11.5f * u, cy - 3.0f * u + std::sin(a) * 11.5f * u},
                                  0.9f * u},
                          color);
            }
            break;
        case Icon::Reset: {
            // The sweep runs from -63 to 243 degrees and leaves a gap of 54 degrees at the top.
            arc(c, cx, cy, 7.5f * u, -kPi * 0.35f, kPi * 1.35f, 1.7f * u, color);
            // This has to equal the start angle of the arc above, since the arrowhead is placed on
            // that end of the stroke.
            const float a = -kPi * 0.35f;
            const Point tip{cx + std::cos(a) * 7.5f * u, cy + std::sin(a) * 7.5f * u};
            fillShape(c,
                      Polygon{{{tip.x - 4.5f * u, tip.y - 4.0f * u},
                               {tip.x + 4.0f * u, tip.y - 3.0f * u},
                               {tip.x + 0.5f * u, tip.y + 4.5f * u}}},
                      color);
            break;
        }
        case Icon::Pause:
            fillShape(c, RoundRect{cx - 7.0f * u, cy - 8.0f * u, 5.0f * u, 16.0f * u, 1.2f * u}, color);
            fillShape(c, RoundRect{cx + 2.0f * u, cy - 8.0f * u, 5.0f * u, 16.0f * u, 1.2f * u}, color);
            break;
        case Icon::Speaker:
            fillShape(c,
                      Polygon{{{cx - 9.0f * u, cy - 3.5f * u},
                               {cx - 4.5f * u, cy - 3.5f * u},
                               {cx + 1.0f * u, cy - 8.5f * u},
                               {cx + 1.0f * u, cy + 8.5f * u},
                               {cx - 4.5f * u, cy + 3.5f * u},
                               {cx - 9.0f * u, cy + 3.5f * u}}},
                      color);
            // Both waves share one centre and open 54 degrees up and down from the right. Radii of
            // 5 and 9 with a half width of 1.2 leave 1.6 units between the strokes.
            arc(c, cx + 1.5f * u, cy, 5.0f * u, -kPi * 0.3f, kPi * 0.3f, 1.2f * u, color);
            arc(c, cx + 1.5f * u, cy, 9.0f * u, -kPi * 0.3f, kPi * 0.3f, 1.2f * u, color);
            break;
        case Icon::Crown:
            fillShape(c,
                      Polygon{{{cx - 10.0f * u, cy + 6.0f * u},
                               {cx - 10.0f * u, cy - 5.0f * u},
                               {cx - 5.0f * u, cy + 0.5f * u},
                               {cx, cy - 8.0f * u},
                               {cx + 5.0f * u, cy + 0.5f * u},
                               {cx + 10.0f * u, cy - 5.0f * u},
                               {cx + 10.0f * u, cy + 6.0f * u}}},
                      color);
            // The band begins 1.5 units below the crown's lower edge, so a gap separates the two.
            fillShape(c, RoundRect{cx - 10.0f * u, cy + 7.5f * u, 20.0f * u, 3.0f * u, 1.0f * u}, color);
            break;
        case Icon::Star:
            // A five-pointed star reaches 11 units up but only 11 * cos(36 degrees), about 8.9,
            // down. Moving it down by 0.8 makes it span about -10.2 to 9.7, so it looks centred.
            fillShape(c, regularStar(cx, cy + 0.8f * u, 11.0f * u, 4.6f * u, 5), color);
            break;
        case Icon::Share: {
            const Point a{cx + 6.5f * u, cy - 6.5f * u};
            const Point b{cx - 6.5f * u, cy};
            const Point d{cx + 6.5f * u, cy + 6.5f * u};
            // Both links meet in b, the left node; the larger circles drawn afterwards cover the
            // ends of the links.
            fillShape(c, Capsule{a, b, 1.4f * u}, color);
            fillShape(c, Capsule{b, d, 1.4f * u}, color);
            for (const Point& p : {a, b, d}) {
                fillShape(c, Circle{p.x, p.y, 3.8f * u}, color);
            }
            break;
        }
        case Icon::Home:
            fillShape(
                c,
                Polygon{
                    {{cx, cy - 10.0f * u}, {cx + 10.5f * u, cy - 0.5f * u}, {cx - 10.5f * u, cy - 0.5f * u}}},
                color);
            fillShape(c, RoundRect{cx - 7.0f * u, cy - 1.5f * u, 14.0f * u, 11.0f * u, 1.0f * u}, color);
            // The door has to follow the walls and be darker, or it would vanish into them. Both
            // end at 9.5 units below the centre.
            fillShape(c, RoundRect{cx - 2.2f * u, cy + 3.0f * u, 4.4f * u, 6.5f * u, 1.0f * u},
                      color.mixedWith(Color::hex(0x000000), 0.35f));
            break;
        case Icon::Lock:
            // From pi to 2 pi is the upper half circle here. The two capsules lengthen its ends
            // down to cy, where the body, starting at -0.5, overlaps them without a gap.
            arc(c, cx, cy - 2.5f * u, 5.5f * u, kPi, 2.0f * kPi, 1.8f * u, color);
            fillShape(c, Capsule{{cx - 5.5f * u, cy - 2.5f * u}, {cx - 5.5f * u, cy}, 1.8f * u}, color);
            fillShape(c, Capsule{{cx + 5.5f * u, cy - 2.5f * u}, {cx + 5.5f * u, cy}, 1.8f * u}, color);
            fillShape(c, RoundRect{cx - 9.0f * u, cy - 0.5f * u, 18.0f * u, 12.0f * u, 2.0f * u}, color);
            break;
        case Icon::ArrowLeft:
            // The mirror image of ArrowRight: base at 5 and tip at -7 instead of -5 and 7. Change
            // the two together.
            fillShape(
                c,
                Polygon{
                    {{cx + 5.0f * u, cy - 11.0f * u}, {cx + 5.0f * u, cy + 11.0f * u}, {cx - 7.0f * u, cy}}},
                color);
            break;
        case Icon::ArrowRight:
            fillShape(
                c,
                Polygon{
                    {{cx - 5.0f * u, cy - 11.0f * u}, {cx - 5.0f * u, cy + 11.0f * u}, {cx + 7.0f * u, cy}}},
                color);
            break;
        case Icon::Play:
            // The tip lies 9 units out but the base only 6, because most of a triangle's area is
            // near its base; this keeps the icon visually near the centre.
            fillShape(
                c,
                Polygon{
                    {{cx - 6.0f * u, cy - 9.0f * u}, {cx - 6.0f * u, cy + 9.0f * u}, {cx + 9.0f * u, cy}}},
                color);
            break;
        case Icon::Check:
            // Both strokes share the point (-2.5, 6), where their round ends form the corner.
            fillShape(c, Capsule{{cx - 8.0f * u, cy}, {cx - 2.5f * u, cy + 6.0f * u}, 2.2f * u}, color);
            fillShape(c, Capsule{{cx - 2.5f * u, cy + 6.0f * u}, {cx + 8.5f * u, cy - 6.5f * u}, 2.2f * u},
                      color);
            break;
        case Icon::Grid:
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // Cells start at -10, -3 and 4 units and are 5.5 wide, which leaves gaps of
                    // 1.5 and ends the grid at 9.5.
                    fillShape(c,
                              RoundRect{cx + (static_cast<float>(i) * 7.0f - 10.0f) * u,
                                        cy + (static_cast<float>(j) * 7.0f - 10.0f) * u, 5.5f * u, 5.5f * u,
                                        1.2f * u},
                              color);
                }
            }
            break;
    }
}

}  // namespace artkit
