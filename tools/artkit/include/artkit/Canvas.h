#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "artkit/Color.h"
#include "artkit/Mask.h"

namespace artkit {

/// A pixel rectangle of a canvas: left, top, width and height, y growing downward.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// An RGBA picture in pixels, y growing downward, with antialiased shape filling and compositing.
class Canvas {
public:
    /// A fully transparent canvas of width x height pixels.
    Canvas(int width, int height);

    /// Width in pixels.
    int width() const { return m_width; }
    /// Height in pixels.
    int height() const { return m_height; }
    /// The colour at (x, y), which must lie inside the canvas.
    const Color& at(int x, int y) const;
    /// Replaces the colour at (x, y), which must lie inside the canvas.
    void set(int x, int y, const Color& color);
    /// Composites color over the pixel at (x, y) with the given coverage; ignores positions outside.
    void blend(int x, int y, const Color& color, float coverage);

    /// Fills every pixel whose signed distance dist(px, py) (in pixels, negative inside, sampled at pixel
    /// centres) is below half a pixel, with paint(px, py); bounds limits the pixels visited.
    template <class Dist, class Paint>
    void fill(PixelBox bounds, Dist dist, Paint paint);
    /// Fills every pixel with paint(px, py), replacing what was there.
    template <class Paint>
    void paintAll(Paint paint);

    /// Composites src with its top-left corner at (x, y), its alpha multiplied by opacity.
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    /// Composites color through mask placed with its top-left corner at (x, y).
    void drawMask(const Mask& mask, int x, int y, const Color& color);
    /// The alpha channel as a mask.
    Mask alphaMask() const;
    /// A drop shadow of this picture: its alpha blurred by radius pixels, in color.
    Canvas shadow(int radius, const Color& color) const;

    /// The picture turned a quarter turn, clockwise or counter-clockwise.
    Canvas rotatedQuarter(bool clockwise) const;
    /// The picture mirrored left to right.
    Canvas mirrored() const;
    /// A copy of the pixels inside box.
    Canvas cropped(PixelBox box) const;

    /// The pixels as 8-bit RGBA rows, top row first.
    std::vector<unsigned char> rgba8() const;
    /// Writes the picture as a PNG file; false (and one line on stderr) if it cannot be written.
    [[nodiscard]] bool savePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};

template <class Dist, class Paint>
void Canvas::fill(PixelBox bounds, Dist dist, Paint paint) {
    const int x0 = std::max(0, bounds.x);
    const int y0 = std::max(0, bounds.y);
    const int x1 = std::min(m_width, bounds.x + bounds.width);
    const int y1 = std::min(m_height, bounds.y + bounds.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float coverage = std::clamp(0.5f - dist(px, py), 0.0f, 1.0f);
            if (coverage > 0.0f) {
                blend(x, y, paint(px, py), coverage);
            }
        }
    }
}

template <class Paint>
void Canvas::paintAll(Paint paint) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            set(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
}

}  // namespace artkit
