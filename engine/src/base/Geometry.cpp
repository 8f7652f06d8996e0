/*
 * Supplies vector, rectangle and 2D transform arithmetic as pure functions that return new values.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(Vec2 other) const {
    return (*this - other).length();
}

Vec2 Vec2::normalized() const {
    const float len = length();
    // A zero vector has no direction and stays zero, which avoids a division by zero.
    return len > 0.0f ? *this / len : Vec2{};
}

Rect Rect::unionWithRect(const Rect& other) const {
    const float minX = std::min(getMinX(), other.getMinX());
    const float minY = std::min(getMinY(), other.getMinY());
    const float maxX = std::max(getMaxX(), other.getMaxX());
    const float maxY = std::max(getMaxY(), other.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // This transform acts first and t second: a move by (5, 0) followed by a scale of 2 gives tx =
    // 10.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the caller gets identity and no error.
    if (det == 0.0f) {
        return identity();
    }
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::apply(const Rect& rect) const {
    // After a rotation any corner can be the outermost, so all four are mapped; a unit square
    // turned by 45 degrees gives a box about 1.41 wide.
    const Vec2 corners[4] = {
        apply(Vec2{rect.getMinX(), rect.getMinY()}), apply(Vec2{rect.getMaxX(), rect.getMinY()}),
        apply(Vec2{rect.getMinX(), rect.getMaxY()}), apply(Vec2{rect.getMaxX(), rect.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
