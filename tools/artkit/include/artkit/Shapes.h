#pragma once

#include <cmath>
#include <vector>

#include "artkit/Canvas.h"
#include "artkit/Color.h"

namespace artkit {

/// A point in pixels, y downward.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

/// A rectangle with rounded corners: left, top, width, height and corner radius, in pixels.
struct RoundRect {
    float x, y, w, h, r;
    /// Signed distance to the outline, negative inside.
    float operator()(float px, float py) const;
    /// Pixels that can be touched by the shape.
    PixelBox bounds() const;
};

/// A circle: centre and radius in pixels.
struct Circle {
    float cx, cy, r;
    /// Signed distance to the outline, negative inside.
    float operator()(float px, float py) const;
    /// Pixels that can be touched by the shape.
    PixelBox bounds() const;
};

/// An ellipse: centre and radii in pixels (distance approximated by the gradient, fine for antialiasing).
struct Ellipse {
    float cx, cy, rx, ry;
    /// Signed distance to the outline, negative inside.
    float operator()(float px, float py) const;
    /// Pixels that can be touched by the shape.
    PixelBox bounds() const;
};

/// A line from a to b drawn with round ends and the given half width, in pixels.
struct Capsule {
    Point a, b;
    float halfWidth;
    /// Signed distance to the outline, negative inside.
    float operator()(float px, float py) const;
    /// Pixels that can be touched by the shape.
    PixelBox bounds() const;
};

/// A closed polygon (any winding, may be concave), corners in pixels.
struct Polygon {
    std::vector<Point> points;
    /// Signed distance to the outline, negative inside (even-odd rule).
    float operator()(float px, float py) const;
    /// Pixels that can be touched by the shape.
    PixelBox bounds() const;
};

/// A colour that blends from c0 at p0 to c1 at p1 along the line between them.
struct LinearGradient {
    Point p0, p1;
    Color c0, c1;
    /// The colour at a pixel.
    Color operator()(float px, float py) const;
};

/// Fills shape with paint (a callable giving the colour of each pixel).
template <class Shape, class Paint>
void fillShape(Canvas& canvas, const Shape& shape, Paint paint) {
    canvas.fill(shape.bounds(), shape, paint);
}

/// Fills shape with one colour.
template <class Shape>
void fillShape(Canvas& canvas, const Shape& shape, const Color& color) {
    canvas.fill(shape.bounds(), shape, [&color](float, float) { return color; });
}

/// Draws the outline of shape as a line of the given width in pixels, centred on the outline.
template <class Shape>
void strokeShape(Canvas& canvas, const Shape& shape, float width, const Color& color) {
    PixelBox box = shape.bounds();
    const int grow = static_cast<int>(std::ceil(width)) + 1;
    box = {box.x - grow, box.y - grow, box.width + 2 * grow, box.height + 2 * grow};
    canvas.fill(
        box, [&](float px, float py) { return std::fabs(shape(px, py)) - width * 0.5f; },
        [&color](float, float) { return color; });
}

}  // namespace artkit
