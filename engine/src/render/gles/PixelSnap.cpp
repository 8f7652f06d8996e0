#include "render/gles/PixelSnap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace engine::gles {
namespace {

// The four corners of two triangles that share one edge, or false.
bool quadCorners(const std::uint16_t* first, const std::uint16_t* second,
                 std::array<std::uint16_t, 4>& corners) {
    std::size_t count = 0;
    for (const std::uint16_t* triangle : {first, second}) {
        for (int k = 0; k < 3; ++k) {
            if (std::find(corners.begin(), corners.begin() + count, triangle[k]) == corners.begin() + count) {
                if (count == 4) {
                    return false;
                }
                corners[count++] = triangle[k];
            }
        }
    }
    return count == 4;
}

bool sameColour(const GpuVertex& a, const GpuVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Truncation toward zero, as the software blitter turns its float rectangles into whole pixels.
float whole(float value) {
    return static_cast<float>(static_cast<int>(value));
}

struct Span {
    float low, high;
};

// A span of pixels on whole pixels: its start and its length truncated.
Span snapPixels(Span span) {
    const float low = whole(span.low);
    return {low, low + whole(span.high - span.low)};
}

// A span of texels on whole texels: its start truncated, then its length from there truncated.
Span snapTexels(Span span) {
    const float low = whole(span.low);
    return {low, low + whole(span.high - low)};
}

// Snaps one rectangle when it is one: corners on two x and two y values, the texture running along the axes.
// False when the corners make no such rectangle.
bool snapQuad(GpuVertex* vertices, const std::array<std::uint16_t, 4>& corners, int textureWidth,
              int textureHeight) {
    const GpuVertex& first = vertices[corners[0]];
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (std::uint16_t corner : corners) {
        const GpuVertex& v = vertices[corner];
        if (!sameColour(v, first)) {
            return false;
        }
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    if (maxX - minX < 1.0f || maxY - minY < 1.0f) {
        return false;
    }
    // u must stay the same down each side and v along each edge: no quarter turn.
    float uAtMin = 0.0f, uAtMax = 0.0f, vAtMin = 0.0f, vAtMax = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const GpuVertex& v = vertices[corners[static_cast<std::size_t>(k)]];
        if ((v.x != minX && v.x != maxX) || (v.y != minY && v.y != maxY)) {
            return false;
        }
        float& u = v.x == minX ? uAtMin : uAtMax;
        float& t = v.y == minY ? vAtMin : vAtMax;
        u = v.u;
        t = v.v;
    }
    for (std::uint16_t corner : corners) {
        const GpuVertex& v = vertices[corner];
        if (v.u != (v.x == minX ? uAtMin : uAtMax) || v.v != (v.y == minY ? vAtMin : vAtMax)) {
            return false;
        }
    }
    const Span x = snapPixels({minX, maxX});
    const Span y = snapPixels({minY, maxY});
    Span u{uAtMin, uAtMax};
    Span t{vAtMin, vAtMax};
    if (textureWidth > 0 && textureHeight > 0) {
        const Span texelsU = snapTexels({uAtMin * textureWidth, uAtMax * textureWidth});
        const Span texelsV = snapTexels({vAtMin * textureHeight, vAtMax * textureHeight});
        u = {texelsU.low / textureWidth, texelsU.high / textureWidth};
        t = {texelsV.low / textureHeight, texelsV.high / textureHeight};
    }
    for (std::uint16_t corner : corners) {
        GpuVertex& v = vertices[corner];
        const bool isLeft = v.x == minX;
        const bool isTop = v.y == minY;
        v.x = isLeft ? x.low : x.high;
        v.y = isTop ? y.low : y.high;
        v.u = isLeft ? u.low : u.high;
        v.v = isTop ? t.low : t.high;
        v.nearest = 0;
    }
    return true;
}

// The whole texel at or below `texels` that a half float holds exactly: half floats hold every whole
// number up to 2048, every even one up to 4096, and so on.
std::int16_t halfFloatBase(float texels) {
    float quantum = 1.0f;
    while (std::fabs(texels) >= 2048.0f * quantum && quantum < 16.0f) {
        quantum *= 2.0f;
    }
    const float base = std::floor(texels / quantum) * quantum;
    return static_cast<std::int16_t>(std::clamp(base, -32768.0f, 32767.0f));
}

// The low and the high corner of the vertices' texel positions, as bases.
std::array<std::int16_t, 4> cornerBases(const GpuVertex* vertices, const std::uint16_t* corners,
                                        std::size_t count, int textureWidth, int textureHeight) {
    float minU = std::numeric_limits<float>::max(), maxU = std::numeric_limits<float>::lowest();
    float minV = minU, maxV = maxU;
    for (std::size_t i = 0; i < count; ++i) {
        const GpuVertex& v = vertices[corners[i]];
        minU = std::min(minU, v.u);
        maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v);
        maxV = std::max(maxV, v.v);
    }
    const auto wide = static_cast<float>(textureWidth);
    const auto high = static_cast<float>(textureHeight);
    return {halfFloatBase(minU * wide), halfFloatBase(minV * high), halfFloatBase(maxU * wide),
            halfFloatBase(maxV * high)};
}

}  // namespace

void setTexelBases(GpuVertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                   std::size_t indexCount, int textureWidth, int textureHeight,
                   std::vector<std::uint32_t>& uses) {
    if (textureWidth <= 0 || textureHeight <= 0 || indexCount == 0) {
        for (std::size_t i = 0; i < vertexCount; ++i) {
            std::fill(std::begin(vertices[i].base), std::end(vertices[i].base), std::int16_t{0});
        }
        return;
    }
    const std::array<std::int16_t, 4> shared =
        cornerBases(vertices, indices, indexCount, textureWidth, textureHeight);
    uses.assign(vertexCount, 0);
    for (std::size_t i = 0; i < indexCount; ++i) {
        ++uses[indices[i]];
    }
    for (std::size_t i = 0; i < vertexCount; ++i) {
        std::copy(shared.begin(), shared.end(), vertices[i].base);
    }
    for (std::size_t i = 0; i + 5 < indexCount; i += 6) {
        std::array<std::uint16_t, 4> corners{};
        if (!quadCorners(indices + i, indices + i + 3, corners)) {
            continue;
        }
        // Corners that other triangles use too keep the shared base, which those triangles have.
        bool isOwn = true;
        for (std::uint16_t corner : corners) {
            isOwn = isOwn && uses[corner] ==
                                 static_cast<std::uint32_t>(std::count(indices + i, indices + i + 6, corner));
        }
        if (isOwn) {
            const std::array<std::int16_t, 4> own =
                cornerBases(vertices, corners.data(), corners.size(), textureWidth, textureHeight);
            for (std::uint16_t corner : corners) {
                std::copy(own.begin(), own.end(), vertices[corner].base);
            }
        }
    }
}

void snapRectangles(GpuVertex* vertices, const std::uint16_t* indices, std::size_t indexCount,
                    int textureWidth, int textureHeight) {
    for (std::size_t i = 0; i < indexCount; ++i) {
        vertices[indices[i]].nearest = 255;
    }
    for (std::size_t i = 0; i + 5 < indexCount; i += 6) {
        std::array<std::uint16_t, 4> corners{};
        if (quadCorners(indices + i, indices + i + 3, corners)) {
            snapQuad(vertices, corners, textureWidth, textureHeight);
        }
    }
}

}  // namespace engine::gles
