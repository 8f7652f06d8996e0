#pragma once

#include <vector>

namespace artkit {

/// A single-channel coverage image (0 transparent, 1 opaque), used for text, outlines and shadows.
class Mask {
public:
    /// An empty (all zero) mask of width x height pixels.
    Mask(int width, int height);

    /// Width in pixels.
    int width() const { return m_width; }
    /// Height in pixels.
    int height() const { return m_height; }
    /// Coverage at (x, y); 0 outside the mask.
    float at(int x, int y) const;
    /// Sets the coverage at (x, y), which must lie inside the mask.
    void set(int x, int y, float value);
    /// Raises the coverage at (x, y) to value if it is lower; ignores positions outside.
    void raise(int x, int y, float value);

    /// A copy grown by radius pixels in every direction (round pen), for outlines.
    Mask dilated(float radius) const;
    /// A copy softened by three box-blur passes of the given radius in pixels, for shadows.
    Mask blurred(int radius) const;

private:
    int m_width;
    int m_height;
    std::vector<float> m_values;
};

}  // namespace artkit
