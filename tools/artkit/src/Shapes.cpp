/*
 * Describes shapes as signed distances: called with a point, a shape returns a value below zero
 * inside, zero on the edge and above zero outside. Its bounds() gives the pixel box round the same
 * geometry, so both must change together. LinearGradient is the odd one out, mapping a point to a
 * colour.
 */
#include "artkit/Shapes.h"

#include <algorithm>
#include <limits>

namespace artkit {

namespace {

// Rounds outwards and adds a pixel on each side as room for soft edges: 2.3 to 5.6 becomes left 1
// and width 6.
PixelBox boxAround(float x0, float y0, float x1, float y1) {
    const int left = static_cast<int>(std::floor(x0)) - 1;
    const int top = static_cast<int>(std::floor(y0)) - 1;
    const int right = static_cast<int>(std::ceil(x1)) + 1;
    const int bottom = static_cast<int>(std::ceil(y1)) + 1;
    return {left, top, right - left, bottom - top};
}

}  // namespace

float RoundRect::operator()(float px, float py) const {
    // Caps the radius at half the shorter side, so an oversized one yields a pill.
    const float rr = std::min({r, w * 0.5f, h * 0.5f});
    const float qx = std::fabs(px - (x + w * 0.5f)) - (w * 0.5f - rr);
    const float qy = std::fabs(py - (y + h * 0.5f)) - (h * 0.5f - rr);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term counts outside, the second inside. For a 10 by 10 box at the origin with r 2,
    // point (12, 5) gives qx 4 and qy -3, hence 4 + 0 - 2 = 2.
    return outside + std::min(std::max(qx, qy), 0.0f) - rr;
}

PixelBox RoundRect::bounds() const {
    return boxAround(x, y, x + w, y + h);
}

float Circle::operator()(float px, float py) const {
    return std::hypot(px - cx, py - cy) - r;
}

PixelBox Circle::bounds() const {
    return boxAround(cx - r, cy - r, cx + r, cy + r);
}

float Ellipse::operator()(float px, float py) const {
    const float dx = (px - cx) / rx;
    const float dy = (py - cy) / ry;
    const float f = std::sqrt(dx * dx + dy * dy);
    // At the centre the gradient below would divide by zero.
    if (f < 1e-6f) {
        return -std::min(rx, ry);
    }
    // First-order distance: the implicit value divided by its gradient length.
    const float gx = dx / (rx * f);
    const float gy = dy / (ry * f);
    return (f - 1.0f) / std::max(1e-6f, std::hypot(gx, gy));
}

PixelBox Ellipse::bounds() const {
    return boxAround(cx - rx, cy - ry, cx + rx, cy + ry);
}

float Capsule::operator()(float px, float py) const {
    const float vx = b.x - a.x;
    const float vy = b.y - a.y;
    const float len2 = vx * vx + vy * vy;
    // A zero-length capsule keeps t at 0 and acts as a circle.
    float t = len2 > 0.0f ? ((px - a.x) * vx + (py - a.y) * vy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (a.x + vx * t), py - (a.y + vy * t)) - halfWidth;
}

PixelBox Capsule::bounds() const {
    return boxAround(std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth,
                     std::max(a.x, b.x) + halfWidth, std::max(a.y, b.y) + halfWidth);
}

float Polygon::operator()(float px, float py) const {
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    const size_t n = points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& p = points[i];
        const Point& q = points[j];
        const float ex = q.x - p.x;
        const float ey = q.y - p.y;
        const float len2 = ex * ex + ey * ey;
        float t = len2 > 0.0f ? ((px - p.x) * ex + (py - p.y) * ey) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(px - (p.x + ex * t), py - (p.y + ey * t)));
        // Counts the edges crossed by a ray to the right. Testing both ends with the same strict
        // comparison counts a shared corner once and skips horizontal edges, so q.y - p.y is not
        // zero in the division.
        if ((p.y > py) != (q.y > py) && px < (q.x - p.x) * (py - p.y) / (q.y - p.y) + p.x) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

PixelBox Polygon::bounds() const {
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = x1;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return boxAround(x0, y0, x1, y1);
}

Color LinearGradient::operator()(float px, float py) const {
    const float vx = p1.x - p0.x;
    const float vy = p1.y - p0.y;
    const float len2 = vx * vx + vy * vy;
    // With p0.y 10 and p1.y 30 on a vertical axis, py 15 gives t = 0.25. Equal ends give c0.
    const float t = len2 > 0.0f ? std::clamp(((px - p0.x) * vx + (py - p0.y) * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return c0.mixedWith(c1, t);
}

}  // namespace artkit
