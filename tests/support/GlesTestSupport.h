#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/View.h"
#include "engine/render/Image.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"

namespace glestest {

/// A headless GL ES 2 context and a GLES renderer on it, or the reason there is none.
struct GlesSetup {
    std::unique_ptr<engine::EglContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    std::string error;
};

/// A context of `width` × `height` with a renderer made with `options`, current on this thread.
inline GlesSetup makeGles(int width, int height, const engine::GlesOptions& options = {}) {
    GlesSetup setup;
    setup.context = engine::EglContext::create(width, height, engine::GLContextAttrs(), setup.error);
    if (setup.context) {
        setup.renderer = engine::GlesRenderer::create(setup.error, options);
    }
    return setup;
}

/// Skips the running test, saying why, when EGL could not make a context; fails when it made one but
/// the renderer could not be built.
#define GLES_SKIP_WITHOUT_CONTEXT(setup)                                            \
    do {                                                                            \
        if (!(setup).context) {                                                     \
            GTEST_SKIP() << "no headless GL ES 2 context (EGL): " << (setup).error; \
        }                                                                           \
        ASSERT_TRUE((setup).renderer) << (setup).error;                             \
    } while (false)

/// How two pictures of the same size differ.
struct PictureDifference {
    double closeShare = 0.0;  ///< share of pixels within the tolerance on every channel
    int solidBlocks = 0;      ///< 3 × 3 blocks where every pixel is beyond it: a shape that differs
    int firstBlockX = -1;     ///< top-left corner of the first such block
    int firstBlockY = -1;
};

/// Compares `a` and `b` pixel by pixel with `tolerance` per channel. Rasterisation of edges differs in
/// lines a pixel or two wide; a solid 3 × 3 block of far pixels means a region differs in shape.
inline PictureDifference comparePictures(const engine::Image& a, const engine::Image& b, int tolerance = 8) {
    PictureDifference difference;
    if (!a.isValid() || a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        difference.solidBlocks = -1;
        return difference;
    }
    const std::size_t count = static_cast<std::size_t>(a.width) * a.height;
    std::vector<unsigned char> far(count, 0);
    std::size_t close = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bool isClose = true;
        for (std::size_t c = 0; c < 4; ++c) {
            isClose = isClose && std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])) <= tolerance;
        }
        far[i] = isClose ? 0 : 1;
        close += isClose ? 1 : 0;
    }
    difference.closeShare = static_cast<double>(close) / static_cast<double>(count);
    for (int y = 0; y + 2 < a.height; ++y) {
        for (int x = 0; x + 2 < a.width; ++x) {
            bool isSolid = true;
            for (int k = 0; k < 9 && isSolid; ++k) {
                isSolid = far[static_cast<std::size_t>(y + k / 3) * a.width + x + k % 3] != 0;
            }
            if (isSolid && difference.solidBlocks++ == 0) {
                difference.firstBlockX = x;
                difference.firstBlockY = y;
            }
        }
    }
    return difference;
}

/// Expects `actual` to match `expected` as the GL path must match the software one: at least 99.5% of
/// the pixels within 8 per channel and no region differing in shape.
inline void expectSamePicture(const engine::Image& expected, const engine::Image& actual,
                              const std::string& what) {
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    const PictureDifference difference = comparePictures(expected, actual);
    EXPECT_GE(difference.closeShare, 0.995) << what;
    EXPECT_EQ(difference.solidBlocks, 0)
        << what << ": first at (" << difference.firstBlockX << ", " << difference.firstBlockY << ")";
}

}  // namespace glestest
