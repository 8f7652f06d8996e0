/*
 * Blends colours and texels into rows of RGBA32 pixels with integer arithmetic, keeping no state
 * between calls. Solid fills add a fixed term per channel to a scaled-down frame byte. Textured
 * copies run through an SSE2 path and a one-texel path that must give the same bytes, since the
 * row width decides which texel takes which. The blending code does not clip, so a rectangle has
 * to lie inside the frame before it gets here.
 */
#include "render/sdl/SoftwareBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>

namespace engine::software {
namespace {

std::uint8_t* rowOf(PixelRows rows, int y) {
    return rows.first + static_cast<std::size_t>(y) * rows.pitch;
}

const std::uint8_t* rowOf(ConstPixelRows rows, int y) {
    return rows.first + static_cast<std::size_t>(y) * rows.pitch;
}

// Each byte of the rows becomes `kept(byte) + source[its channel]`, 16 pixels a step so that the compiler
// can do them side by side.
template <typename Kept>
void blendRows(PixelRows frame, const PixelRect& rect, const std::uint8_t (&source)[4], Kept kept) {
    constexpr int kStep = 64;
    std::uint8_t pattern[kStep];
    for (int i = 0; i < kStep; ++i) {
        // 64 is a multiple of 4, so byte j of any step has the channel of pattern[j], and the tail
        // can carry on with i % 4.
        pattern[i] = source[i % 4];
    }
    const int rowBytes = rect.width * 4;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        std::uint8_t* row = rowOf(frame, y) + static_cast<std::size_t>(rect.x) * 4;
        int i = 0;
        for (; i + kStep <= rowBytes; i += kStep) {
            for (int j = 0; j < kStep; ++j) {
                // The sum fits a byte because the two weights add up to 255 and both terms are
                // rounded down.
                row[i + j] = static_cast<std::uint8_t>(kept(row[i + j]) + pattern[j]);
            }
        }
        for (; i < rowBytes; ++i) {
            row[i] = static_cast<std::uint8_t>(kept(row[i]) + pattern[i % 4]);
        }
    }
}

#if defined(__SSE2__)
// `blendTexel` of four texels over four pixels, each byte in a 16-bit lane.
__m128i blendFourTexelsOver(__m128i texels, __m128i pixels, __m128i isOpaque, __m128i isClear) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i source = _mm_or_si128(texels, _mm_set1_epi32(static_cast<int>(0xff000000u)));
    const auto half = [&](__m128i texelHalf, __m128i sourceHalf, __m128i pixelHalf) {
        // Spreads lane 3, the alpha, over the four lanes of its texel. Products reach 255 · 255 =
        // 65025, so the shift has to be the logical one: an arithmetic shift would read them as
        // negative.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texelHalf, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sourceHalf, alpha), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(pixelHalf, _mm_sub_epi16(full, alpha)), 8));
    };
    const __m128i blended =
        _mm_packus_epi16(half(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(source, zero),
                              _mm_unpacklo_epi8(pixels, zero)),
                         half(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(source, zero),
                              _mm_unpackhi_epi8(pixels, zero)));
    // Opaque and clear texels bypass the blend because the shift by 8 loses a step: at alpha 255 a
    // byte of 200 would become 200 · 255 >> 8 = 199.
    const __m128i kept = _mm_or_si128(_mm_and_si128(isOpaque, texels), _mm_and_si128(isClear, pixels));
    return _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(isOpaque, isClear), blended));
}
#endif

// The arithmetic of `blendTexelOver`, two channels side by side in each 32-bit word (their products fit
// 16 bits).
std::uint32_t blendTexel(std::uint32_t texel, std::uint32_t pixel) {
    constexpr std::uint32_t kLanes = 0x00ff00ffu;
    const std::uint32_t alpha = texel >> 24;
    const std::uint32_t inverse = 255u - alpha;
    const std::uint32_t source = texel | 0xff000000u;
    // The mask after the shift drops the low byte of the upper product, which slides towards the
    // lower lane. At alpha 128, red 200 over red 100 gives 100 + 49 = 149.
    const std::uint32_t redBlue =
        (((source & kLanes) * alpha) >> 8 & kLanes) + (((pixel & kLanes) * inverse) >> 8 & kLanes);
    const std::uint32_t greenAlpha =
        (((source >> 8 & kLanes) * alpha) >> 8 & kLanes) + (((pixel >> 8 & kLanes) * inverse) >> 8 & kLanes);
    const std::uint32_t blended = redBlue | greenAlpha << 8;
    return alpha == 255u ? texel : alpha == 0u ? pixel : blended;
}

// `blendTexel` along a row of `width` texels and pixels, four at a time where SSE2 is there (runs of four
// opaque or transparent texels are copied or skipped whole).
void blendRow(const std::uint32_t* texels, std::uint32_t* pixels, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
        const __m128i alpha = _mm_and_si128(four, alphaMask);
        const __m128i isOpaque = _mm_cmpeq_epi32(alpha, alphaMask);
        const __m128i isClear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        if (_mm_movemask_epi8(isClear) == 0xffff) {
            continue;
        }
        auto* to = reinterpret_cast<__m128i*>(pixels + x);
        if (_mm_movemask_epi8(isOpaque) == 0xffff) {
            _mm_storeu_si128(to, four);
            continue;
        }
        _mm_storeu_si128(to, blendFourTexelsOver(four, _mm_loadu_si128(to), isOpaque, isClear));
    }
#endif
    // Takes what the groups of four leave over, or the whole row without SSE2: at width 10, two
    // groups cover 8 texels and 2 come here.
    for (; x < width; ++x) {
        pixels[x] = blendTexel(texels[x], pixels[x]);
    }
}

}  // namespace

std::optional<PixelRect> intersection(const PixelRect& rect, const PixelRect& bounds) {
    if (rect.width <= 0 || rect.height <= 0 || bounds.width <= 0 || bounds.height <= 0) {
        return std::nullopt;
    }
    const int left = std::max(rect.x, bounds.x);
    const int right = std::min(rect.x + rect.width, bounds.x + bounds.width);
    const int top = std::max(rect.y, bounds.y);
    const int bottom = std::min(rect.y + rect.height, bounds.y + bounds.height);
    // Edges that merely touch share no pixel: x 0 and width 10 against bounds starting at 10 gives
    // left = right = 10, hence no result.
    if (right - left <= 0 || bottom - top <= 0) {
        return std::nullopt;
    }
    return PixelRect{left, top, right - left, bottom - top};
}

// SDL does this pixel by pixel through its generic format path for RGBA32 (50 to 80 instructions a
// pixel); the same bytes come out here a row at a time.
void blendSolidRectangle(PixelRows frame, const PixelRect& rect, Rgba color, bool asRectangle) {
    const std::uint16_t alpha = color.a;
    const std::uint16_t inverse = static_cast<std::uint16_t>(255u - alpha);
    const unsigned colour[4] = {color.r, color.g, color.b, 255u};
    std::uint8_t source[4];
    if (asRectangle) {
        for (int channel = 0; channel < 4; ++channel) {
            source[channel] =
                static_cast<std::uint8_t>(channel == 3 ? alpha : colour[channel] * alpha / 255u);
        }
        // White at alpha 128 over white stays white here: 128 + 127 = 255. The shifting path below
        // gives 127 + 126 = 253, so the two cannot be merged without changing pixels.
        blendRows(frame, rect, source, [inverse](std::uint8_t value) {
            return static_cast<std::uint16_t>(inverse * value) / 255u;
        });
        return;
    }
    // Blending at alpha 0 would darken the frame, as 200 · 255 >> 8 is 199. The division above
    // gives 200 back and needs no such exit.
    if (alpha == 0) {
        return;
    }
    for (int channel = 0; channel < 4; ++channel) {
        source[channel] =
            static_cast<std::uint8_t>(alpha == 255 ? colour[channel] : (colour[channel] * alpha) >> 8);
    }
    blendRows(frame, rect, source,
              [inverse](std::uint8_t value) { return static_cast<std::uint16_t>(inverse * value) >> 8; });
}

std::uint32_t blendTexelOver(std::uint32_t texel, std::uint32_t pixel) {
    return blendTexel(texel, pixel);
}

void blendTexelsOver(PixelRows frame, int x, int y, ConstPixelRows texels, int width, int height) {
    for (int row = 0; row < height; ++row) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(rowOf(texels, row));
        auto* to = reinterpret_cast<std::uint32_t*>(rowOf(frame, y + row)) + x;
        blendRow(from, to, width);
    }
}

void copyTurnedUpright(ConstPixelRows texture, const TurnedTexels& turned, const PixelRect& quad,
                       const PixelRect& part, std::uint8_t* upright) {
    for (int row = 0; row < part.height; ++row) {
        const int screenY = part.y - quad.y + row;
        // Going down the screen moves along a texture row; going across moves from row to row. In
        // a quad 10 high with a part starting 3 rows down, the first row reads column u0 + 3, or
        // u0 + 10 − 1 − 3 = u0 + 6 when uDown is false.
        const int u = turned.u0 + (turned.uDown ? screenY : quad.height - 1 - screenY);
        for (int column = 0; column < part.width; ++column) {
            const int screenX = part.x - quad.x + column;
            const int v = turned.v0 + (turned.vRight ? screenX : quad.width - 1 - screenX);
            std::copy_n(rowOf(texture, v) + static_cast<std::size_t>(u) * 4, 4,
                        upright + (static_cast<std::size_t>(row) * part.width + column) * 4);
        }
    }
}

}  // namespace engine::software
