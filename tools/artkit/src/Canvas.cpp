/*
 * Holds a rectangle of float colours with straight alpha in row-major order and provides
 * compositing, masks, rigid transforms and export on top of it. Exact access through at and set
 * demands a position inside the canvas, while blend drops pixels outside it; draw and drawMask go
 * through blend and so clip at the edges. The transforms read with at and fill a new canvas,
 * leaving the source untouched. savePng turns the pixels into bytes with rgba8 before handing them
 * to the PNG writer.
 */
#include "artkit/Canvas.h"

#include <cassert>
#include <cstdio>

#include "engine/render/PngWriter.h"

namespace artkit {

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height)) {
    assert(width > 0 && height > 0 && "canvas size must be positive");
}

const Color& Canvas::at(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height && "canvas position out of range");
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void Canvas::set(int x, int y, const Color& color) {
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height && "canvas position out of range");
    m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = color;
}

void Canvas::blend(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    Color& dst = m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    const float sa = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // Besides saving work, this exit keeps outA above zero, so the division in channel is defined
    // even over an empty pixel.
    if (sa <= 0.0f) {
        return;
    }
    // Source-over for colours that are not premultiplied, hence the division by outA. White with
    // sa 0.5 over opaque black gives outA 1 and channels of 0.5; over a fully transparent pixel it
    // gives outA 0.5 and stays pure white.
    const float outA = sa + dst.a * (1.0f - sa);
    const auto channel = [&](float s, float d) { return (s * sa + d * dst.a * (1.0f - sa)) / outA; };
    dst = {channel(color.r, dst.r), channel(color.g, dst.g), channel(color.b, dst.b), outA};
}

void Canvas::draw(const Canvas& src, int x, int y, float opacity) {
    // The position may be negative or push src past the far edge, since blend skips such pixels.
    for (int sy = 0; sy < src.m_height; ++sy) {
        for (int sx = 0; sx < src.m_width; ++sx) {
            const Color& c = src.at(sx, sy);
            if (c.a > 0.0f) {
                blend(x + sx, y + sy, c, opacity);
            }
        }
    }
}

void Canvas::drawMask(const Mask& mask, int x, int y, const Color& color) {
    for (int my = 0; my < mask.height(); ++my) {
        for (int mx = 0; mx < mask.width(); ++mx) {
            const float v = mask.at(mx, my);
            if (v > 0.0f) {
                blend(x + mx, y + my, color, v);
            }
        }
    }
}

Mask Canvas::alphaMask() const {
    Mask mask(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            mask.set(x, y, at(x, y).a);
        }
    }
    return mask;
}

Canvas Canvas::shadow(int radius, const Color& color) const {
    // Only the alpha of the picture is used: it is softened and then tinted, so the picture's own
    // colours never reach the shadow.
    const Mask soft = alphaMask().blurred(radius);
    Canvas out(m_width, m_height);
    out.drawMask(soft, 0, 0, color);
    return out;
}

Canvas Canvas::rotatedQuarter(bool clockwise) const {
    Canvas out(m_height, m_width);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (clockwise) {
                // A 3 x 2 canvas becomes 2 x 3. Its top left pixel moves to (1, 0), the top right,
                // when turned clockwise and to (0, 2), the bottom left, otherwise.
                out.set(m_height - 1 - y, x, at(x, y));
            } else {
                out.set(y, m_width - 1 - x, at(x, y));
            }
        }
    }
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            out.set(m_width - 1 - x, y, at(x, y));
        }
    }
    return out;
}

Canvas Canvas::cropped(PixelBox box) const {
    assert(box.x >= 0 && box.y >= 0 && box.x + box.width <= m_width && box.y + box.height <= m_height &&
           "crop box must lie inside the canvas");
    // The box must also have a positive size, which this constructor asserts.
    Canvas out(box.width, box.height);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            out.set(x, y, at(box.x + x, box.y + y));
        }
    }
    return out;
}

std::vector<unsigned char> Canvas::rgba8() const {
    std::vector<unsigned char> out(m_pixels.size() * 4);
    const auto byte = [](float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        const Color& c = m_pixels[i];
        // Fully transparent pixels are stored as zero so that the PNG compresses well.
        const bool clear = byte(c.a) == 0;
        // The test is made on the rounded byte, so an alpha below 0.5 / 255, about 0.002, also
        // counts as clear.
        out[i * 4 + 0] = clear ? 0 : byte(c.r);
        out[i * 4 + 1] = clear ? 0 : byte(c.g);
        out[i * 4 + 2] = clear ? 0 : byte(c.b);
        out[i * 4 + 3] = byte(c.a);
    }
    return out;
}

bool Canvas::savePng(const std::string& path) const {
    // Unfiltered rows at the strongest deflate: the smallest files that were tried, and the quickest to
    // decode at start-up.
    const engine::Image image{m_width, m_height, rgba8()};
    if (!engine::writePng(path, image, engine::PngEffort::Small)) {
        std::fprintf(stderr, "artkit: cannot write PNG '%s'\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace artkit
