#include "engine/render/gles/GlesRenderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GlesTestSupport.h"
#include "TwinFrames.h"
#include "engine/base/Log.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace engine {
namespace {

// At 2 pixels a point the frame shows 48 × 32 points.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A frame of 96 × 64 pixels showing points at 2 pixels per point, y up.
FrameSetup makeSetup() {
    FrameSetup setup;
    setup.framePixels = Size(kWidth, kHeight);
    // A point goes to x = 2 * px and y = 64 - 2 * py, so (0, 0) is the bottom-left corner and (48,
    // 32) the top-right.
    setup.pointsToPixels = AffineTransform{2.0f, 0.0f, 0.0f, -2.0f, 0.0f, static_cast<float>(kHeight)};
    setup.clearColor = Color4B(10, 20, 30, 255);
    return setup;
}

std::array<int, 4> at(const Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void drawSolid(Renderer& renderer, const std::vector<Vec2>& corners,
               const std::vector<std::uint16_t>& indices, Color4B color) {
    std::vector<Vertex> vertices;
    for (Vec2 corner : corners) {
        vertices.push_back(Vertex{corner, Vec2(), color});
    }
    renderer.drawTriangles(nullptr, vertices.data(), vertices.size(), indices.data(), indices.size());
}

// `points` is placed by `world` first and by the frame's point-to-pixel mapping after that. For a
// rotated region `texels` gives the upright size: (8, 0, 4, 8) covers 8 × 4 stored texels at (8,
// 0).
void drawTextured(Renderer& renderer, const Texture& texture, Rect points, Rect texels, Color4B tint,
                  bool isRotated = false, const AffineTransform& world = AffineTransform::identity()) {
    QuadBatch batch;
    batch.add(makeTextureQuad(points, texels, texture.getContentSizeInPixels(), isRotated));
    batch.draw(renderer, world, &texture, tint);
}

RefPtr<Texture> sheet() {
    const std::string path = ZENTROVA_FIXTURE_DIR "/render/sheet.png";
    return Texture::createWithFile("sheet.png", path);
}

// Solid, blended, tinted, turned and rotated drawing: the scene both renderers draw.
void drawScene(Renderer& renderer, const Texture& texture) {
    renderer.beginFrame(makeSetup());
    drawSolid(renderer, {Vec2(2, 2), Vec2(30, 2), Vec2(30, 20), Vec2(2, 20)}, {0, 1, 2, 0, 2, 3},
              Color4B(255, 0, 0, 255));
    // Lies partly on the red rectangle and partly on the clear colour, so it must be drawn after
    // the rectangle for the blend checked at pixel (30, 30).
    drawSolid(renderer, {Vec2(10, 8), Vec2(44, 4), Vec2(20, 30)}, {0, 1, 2}, Color4B(0, 0, 255, 100));
    drawTextured(renderer, texture, Rect(4, 22, 16, 8), Rect(0, 0, 32, 16), Color4B::white());
    drawTextured(renderer, texture, Rect(24, 22, 8, 8), Rect(8, 0, 4, 8), Color4B(200, 255, 160, 180), true);
    // A turn by 30 degrees clockwise, then a move. The square's corner (12, 0) goes to about
    // (40.39, -2), below the frame, so the cut at the edge is compared too.
    const AffineTransform turned{0.866f, -0.5f, 0.5f, 0.866f, 30.0f, 4.0f};
    drawTextured(renderer, texture, Rect(0, 0, 12, 12), Rect(0, 0, 32, 32), Color4B(255, 255, 255, 230),
                 false, turned);
    renderer.endFrame();
}

TEST(GlesRendererTest, DrawsWhatTheSoftwareRendererDraws) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    std::string error;
    std::unique_ptr<SdlRenderer> software = SdlRenderer::createOffscreen(error);
    ASSERT_TRUE(software) << error;
    RefPtr<Texture> texture = sheet();
    // The software renderer goes first and drops the file's decoded pixels after its upload, so
    // the GLES renderer has to get them from the file again.
    drawScene(*software, *texture);
    drawScene(*gles.renderer, *texture);
    const Image expected = software->readPixels();
    const Image actual = gles.renderer->readPixels();
    glestest::expectSamePicture(expected, actual, "solid, blended and textured drawing");
    // Blue at 100/255 over opaque red: straight-alpha source over.
    const std::array<int, 4> blended = at(actual, 30, 30);
    // Red keeps 255 * (1 - 100/255) = 155 and blue gives 255 * 100/255 = 100. The tolerance of 2
    // allows for rounding on the GPU.
    EXPECT_NEAR(blended[0], 155, 2);
    EXPECT_EQ(blended[1], 0);
    EXPECT_NEAR(blended[2], 100, 2);
    EXPECT_EQ(blended[3], 255);
}

// The twin sheets (the same trimmed frames stored upright and turned): the same pixels on this renderer,
// and the same picture as on the software one.
TEST(GlesRendererTest, TurnedSheetFramesGetTheSamePixelsAsTheirUprightTwins) {
    glestest::GlesSetup gles = glestest::makeGles(64, 32);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    std::string error;
    std::unique_ptr<SdlRenderer> software = SdlRenderer::createOffscreen(error);
    ASSERT_TRUE(software) << error;
    const auto draw = [](Renderer& renderer, const char* kind) {
        renderer.beginFrame(twins::frameSetup());
        EXPECT_TRUE(twins::drawSheet(renderer, twins::sheet(kind), twins::kWholePlaces)) << kind;
        renderer.endFrame();
    };
    draw(*gles.renderer, "upright");
    const Image upright = gles.renderer->readPixels();
    draw(*gles.renderer, "turned");
    const Image turned = gles.renderer->readPixels();
    EXPECT_EQ(turned.rgba, upright.rgba);
    draw(*software, "turned");
    glestest::expectSamePicture(software->readPixels(), turned, "the turned sheet on both renderers");
}

// Nothing draws with depth or stencil: the surface has neither buffer, which costs memory and on some
// devices leaves no configuration at all.
TEST(GlesRendererTest, DrawsOnASurfaceWithoutDepthOrStencilBuffer) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    EXPECT_EQ(gles.context->getConfigAttrs(), (GLContextAttrs{8, 8, 8, 8, 0, 0}));
    GLint depthBits = -1;
    GLint stencilBits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 0);
    EXPECT_EQ(stencilBits, 0);
}

TEST(GlesRendererTest, ReadsBackWithTheTopRowFirst) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    gles.renderer->beginFrame(makeSetup());
    // Points y 30..32 are the top four rows of pixels.
    drawSolid(*gles.renderer, {Vec2(0, 30), Vec2(4, 30), Vec2(4, 32), Vec2(0, 32)}, {0, 1, 2, 0, 2, 3},
              Color4B(0, 255, 0, 255));
    gles.renderer->endFrame();
    const Image image = gles.renderer->readPixels();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // GL reads rows from the bottom up, so without a flip in readPixels the green would be in the
    // rows near 62. The third pixel lies right of the square, which ends at x = 8.
    EXPECT_EQ(at(image, 1, 1), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(image, 1, kHeight - 2), (std::array<int, 4>{10, 20, 30, 255}));
    EXPECT_EQ(at(image, 20, 1), (std::array<int, 4>{10, 20, 30, 255}));
}

// A draw may join an earlier batch of the same texture only if nothing drawn in between lies under
// it. The draw call counts show which draws were merged, and the last frame shows that the order
// survived.
TEST(GlesRendererTest, BatchesConsecutiveDrawsOfOneTextureInPaintersOrder) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    RefPtr<Texture> a = Texture::createWithPixels("a.png", 1, 1, {255, 0, 0, 255});
    RefPtr<Texture> b = Texture::createWithPixels("b.png", 1, 1, {0, 255, 0, 255});
    struct Draw {
        const Texture* texture;  // null: untextured
        float x;                 // left edge of a 4 × 4 square, in points
    };
    struct Case {
        std::vector<Draw> draws;
        // How many batches should remain after merging.
        std::size_t drawCalls;
        // Textures used in the frame, with untextured drawing counted as one of its own.
        std::size_t distinct;
    };
    // The squares span x to x + 4. In the third case b covers 10 to 14 and the second a 12 to 16,
    // so joining the first a would put it under b. In the fourth the last untextured shape
    // overlaps neither a, so it joins the first two and two calls are enough.
    const std::vector<Case> cases = {
        {{{a.get(), 0}, {a.get(), 5}, {a.get(), 10}}, 1, 1},
        // Nothing between overlaps the second a: it joins the first.
        {{{a.get(), 0}, {b.get(), 5}, {a.get(), 10}}, 2, 2},
        // b lies under the second a: that one must come after b.
        {{{a.get(), 0}, {b.get(), 10}, {a.get(), 12}}, 3, 2},
        {{{nullptr, 0}, {nullptr, 5}, {a.get(), 10}, {a.get(), 15}, {nullptr, 20}}, 2, 2},
        {{{b.get(), 0}, {b.get(), 5}, {a.get(), 10}, {a.get(), 15}}, 2, 2},
    };
    for (const Case& c : cases) {
        gles.renderer->beginFrame(makeSetup());
        for (const Draw& draw : c.draws) {
            if (draw.texture) {
                drawTextured(*gles.renderer, *draw.texture, Rect(draw.x, 0, 4, 4), Rect(0, 0, 1, 1),
                             Color4B::white());
            } else {
                // A triangle is enough here, since its bounds are those of the 4 × 4 square.
                drawSolid(*gles.renderer, {Vec2(draw.x, 0), Vec2(draw.x + 4, 0), Vec2(draw.x, 4)}, {0, 1, 2},
                          Color4B::white());
            }
        }
        gles.renderer->endFrame();
        EXPECT_EQ(gles.renderer->getLastFrameStats().drawCalls, c.drawCalls) << c.draws.size() << " draws";
        EXPECT_EQ(gles.renderer->getLastFrameStats().distinctTextures, c.distinct);
    }
    // The last draw is on top: a green quad over a red one ends green.
    gles.renderer->beginFrame(makeSetup());
    drawTextured(*gles.renderer, *a, Rect(0, 0, 8, 8), Rect(0, 0, 1, 1), Color4B::white());
    drawTextured(*gles.renderer, *b, Rect(2, 2, 4, 4), Rect(0, 0, 1, 1), Color4B::white());
    gles.renderer->endFrame();
    const Image image = gles.renderer->readPixels();
    // This pixel is at about (4.25, 3.75) in points, inside the green square from 2 to 6; the next
    // is at (1.25, 0.75), where there is red alone.
    EXPECT_EQ(at(image, 8, kHeight - 8), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(image, 2, kHeight - 2), (std::array<int, 4>{255, 0, 0, 255}));
}

// Opaque squares of three textures and untextured ones, on whole pixels, in orders that let draws join
// earlier batches of their texture past later draws of others: every pixel must show the last draw that
// covers it, as painting them one by one would.
TEST(GlesRendererTest, MergedBatchesKeepEveryDrawsStackingOrder) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    const std::array<RefPtr<Texture>, 3> textures = {
        Texture::createWithPixels("a.png", 1, 1, {255, 0, 0, 255}),
        Texture::createWithPixels("b.png", 1, 1, {0, 255, 0, 255}),
        Texture::createWithPixels("c.png", 1, 1, {0, 0, 255, 255})};
    const std::array<std::array<int, 4>, 4> colours = {
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}};
    struct Square {
        int kind;          // a texture's index, 3 untextured
        float x, y, size;  // points, on whole pixels
    };
    auto drawSquares = [&](const std::vector<Square>& squares) {
        gles.renderer->beginFrame(makeSetup());
        for (const Square& q : squares) {
            const Rect points(q.x, q.y, q.size, q.size);
            if (q.kind < 3) {
                drawTextured(*gles.renderer, *textures[static_cast<std::size_t>(q.kind)], points,
                             Rect(0, 0, 1, 1), Color4B::white());
            } else {
                drawSolid(
                    *gles.renderer,
                    {Vec2(points.getMinX(), points.getMinY()), Vec2(points.getMaxX(), points.getMinY()),
                     Vec2(points.getMaxX(), points.getMaxY()), Vec2(points.getMinX(), points.getMaxY())},
                    {0, 1, 2, 0, 2, 3}, Color4B(255, 255, 0, 255));
            }
        }
        gles.renderer->endFrame();
        return gles.renderer->readPixels();
    };
    auto expectPaintersOrder = [&](const std::vector<Square>& squares, const std::string& what) {
        const Image image = drawSquares(squares);
        int wrong = 0;
        for (int py = 0; py < kHeight && wrong == 0; ++py) {
            for (int px = 0; px < kWidth && wrong == 0; ++px) {
                // Pixel centres in points (2 pixels a point, y up).
                const float x = (static_cast<float>(px) + 0.5f) / 2.0f;
                const float y = (static_cast<float>(kHeight - py) - 0.5f) / 2.0f;
                std::array<int, 4> expected = {10, 20, 30, 255};
                for (const Square& q : squares) {
                    if (x > q.x && x < q.x + q.size && y > q.y && y < q.y + q.size) {
                        expected = colours[static_cast<std::size_t>(q.kind)];
                    }
                }
                if (at(image, px, py) != expected) {
                    ++wrong;
                    ADD_FAILURE() << what << ": pixel (" << px << ", " << py
                                  << ") is not the last draw's colour";
                }
            }
        }
    };
    // a joins its first batch past b, which it does not touch; then c lies over both a's, and the last
    // a, over c, must not join the first batch under c.
    expectPaintersOrder({{0, 0, 0, 6}, {1, 10, 0, 6}, {0, 20, 0, 6}, {2, 3, 2, 20}, {0, 8, 4, 4}},
                        "a b a c a");
    // b over a, then a again beside: joining the first a is fine; a later b over the second a is not.
    expectPaintersOrder({{0, 0, 0, 8}, {1, 4, 4, 8}, {0, 20, 0, 8}, {1, 24, 4, 8}, {0, 26, 6, 4}},
                        "a b a b a");
    // Untextured draws batch as one texture too.
    expectPaintersOrder({{3, 0, 0, 8}, {0, 10, 0, 8}, {3, 12, 2, 8}, {0, 16, 4, 8}, {3, 30, 0, 4}},
                        "- a - a -");
    // Many orders: squares of every kind scattered over each other, some overlapping by a pixel, some only
    // touching.
    unsigned seed = 29;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(below));
    };
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<Square> squares;
        for (int i = 0; i < 14; ++i) {
            squares.push_back({next(4), static_cast<float>(next(80)) / 2.0f,
                               static_cast<float>(next(48)) / 2.0f, static_cast<float>(2 + next(20)) / 2.0f});
        }
        expectPaintersOrder(squares, "scattered frame " + std::to_string(frame));
    }
}

TEST(GlesRendererTest, KeepsATextureUntilItIsReleasedAndDropsItsDecodedPixels) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    RefPtr<Texture> file = sheet();
    RefPtr<Texture> made = Texture::createWithPixels("made.png", 1, 1, {1, 2, 3, 255});
    // Taken before any drawing, to show later that the renderer holds no reference.
    const unsigned references = file->getReferenceCount();
    for (int frame = 0; frame < 2; ++frame) {
        gles.renderer->beginFrame(makeSetup());
        drawTextured(*gles.renderer, *file, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color4B::white());
        drawTextured(*gles.renderer, *made, Rect(8, 0, 4, 4), Rect(0, 0, 1, 1), Color4B::white());
        gles.renderer->endFrame();
        // The first frame uploads both textures and the second finds them there.
        EXPECT_EQ(gles.renderer->getLastFrameStats().uploads, frame == 0 ? 2u : 0u);
    }
    // A frame without them keeps them too: only their release lets them go.
    gles.renderer->beginFrame(makeSetup());
    gles.renderer->endFrame();
    EXPECT_EQ(gles.renderer->getTextureCount(), 2u);
    // The sheet takes 32 * 32 * 4 = 4096 bytes and the single pixel 4, so 4100 in all.
    EXPECT_EQ(gles.renderer->getTextureBytes(), 32u * 32u * 4u + 4u);
    EXPECT_EQ(file->getReferenceCount(), references);
    EXPECT_FALSE(file->hasPixels()) << "a file's pixels are decoded again when needed";
    EXPECT_TRUE(made->hasPixels()) << "pixels given in memory have no file to come back from";
    // Each release must take its own upload away at once, with no frame in between.
    file.reset();
    EXPECT_EQ(gles.renderer->getTextureCount(), 1u);
    made.reset();
    EXPECT_EQ(gles.renderer->getTextureCount(), 0u);
}

TEST(GlesRendererTest, UploadsEveryTextureAgainInANewContext) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    RefPtr<Texture> texture = sheet();
    drawScene(*gles.renderer, *texture);
    const Image before = gles.renderer->readPixels();
    // The surface goes with its context, as when an app's GL view loses it.
    gles.context.reset();
    std::string error;
    // The renderer object outlives the old context. It is told of the new one by contextRecreated,
    // after which it counts no textures, and the next scene has to upload the sheet again.
    gles.context = EglContext::create(kWidth, kHeight, GLContextAttrs(), error);
    ASSERT_TRUE(gles.context) << error;
    ASSERT_TRUE(gles.renderer->contextRecreated(error)) << error;
    EXPECT_EQ(gles.renderer->getTextureCount(), 0u);
    drawScene(*gles.renderer, *texture);
    EXPECT_EQ(gles.renderer->getLastFrameStats().uploads, 1u);
    const Image after = gles.renderer->readPixels();
    // Keeps two empty images from passing as equal.
    ASSERT_TRUE(after.isValid());
    // Both pictures come from the same renderer, so they are compared exactly rather than through
    // expectSamePicture.
    EXPECT_EQ(after.rgba, before.rgba);
}

// A GPU whose limit is 1024 texels: a texture a texel past it on either side is refused at once, once, and
// left out of every frame; the rest of the frame is drawn. A new context tries it again.
TEST(GlesRendererTest, RefusesATextureLargerThanTheLimitOnceAndLeavesItOut) {
    GlesOptions options;
    options.textureSizeCap = 1024;
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight, options);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    EXPECT_EQ(gles.renderer->getMaxTextureSize(), 1024);
    setLogToStderr(false);
    struct Case {
        int width, height;
        bool isRefused;
    };
    const Case cases[] = {
        {1025, 1, true}, {1, 1025, true}, {1024, 1, false}, {1, 1024, false}, {1025, 1025, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        RefPtr<Texture> large = Texture::createWithPixels(
            "large.png", c.width, c.height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height * 4, 255));
        RefPtr<Texture> small = Texture::createWithPixels("small.png", 1, 1, {0, 255, 0, 255});
        LogCapture capture;
        for (int frame = 0; frame < 10; ++frame) {
            gles.renderer->beginFrame(makeSetup());
            drawTextured(*gles.renderer, *large, Rect(0, 0, 8, 8), Rect(0, 0, 1, 1), Color4B::white());
            drawTextured(*gles.renderer, *small, Rect(10, 0, 4, 4), Rect(0, 0, 1, 1), Color4B::white());
            gles.renderer->endFrame();
        }
        EXPECT_EQ(capture.count("texture 'large.png'"), c.isRefused ? 1 : 0);
        EXPECT_EQ(capture.count("larger than this GL's 1024-texel limit"), c.isRefused ? 1 : 0);
        EXPECT_EQ(gles.renderer->getRefusedTextureCount(), c.isRefused ? 1u : 0u);
        EXPECT_EQ(gles.renderer->getTextureCount(), c.isRefused ? 1u : 2u);
        const Image image = gles.renderer->readPixels();
        EXPECT_EQ(at(image, 22, kHeight - 2), (std::array<int, 4>{0, 255, 0, 255})) << "the rest is drawn";
        const std::array<int, 4> left =
            c.isRefused ? std::array<int, 4>{10, 20, 30, 255} : std::array<int, 4>{255, 255, 255, 255};
        EXPECT_EQ(at(image, 2, kHeight - 2), left);
        if (c.isRefused) {
            // A new context may have room: the texture is tried again there, once.
            std::string error;
            ASSERT_TRUE(gles.renderer->contextRecreated(error)) << error;
            EXPECT_EQ(gles.renderer->getRefusedTextureCount(), 0u);
            for (int frame = 0; frame < 3; ++frame) {
                gles.renderer->beginFrame(makeSetup());
                drawTextured(*gles.renderer, *large, Rect(0, 0, 8, 8), Rect(0, 0, 1, 1), Color4B::white());
                gles.renderer->endFrame();
            }
            EXPECT_EQ(capture.count("texture 'large.png'"), 2);
        }
    }
    setLogToStderr(true);
}

TEST(GlesRendererTest, TakesTheGlsOwnTextureLimitWithoutACap) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    // ES 2 promises at least 64; Mesa's software GL gives far more.
    EXPECT_GE(gles.renderer->getMaxTextureSize(), 2048);
    GlesOptions options;
    options.textureSizeCap = 1 << 30;
    glestest::GlesSetup capped = glestest::makeGles(kWidth, kHeight, options);
    ASSERT_TRUE(capped.renderer) << capped.error;
    EXPECT_EQ(capped.renderer->getMaxTextureSize(), gles.renderer->getMaxTextureSize())
        << "a cap only lowers";
}

TEST(GlesRendererTest, DrawsAFrameOfMoreVerticesThanSixteenBitIndicesReach) {
    glestest::GlesSetup gles = glestest::makeGles(kWidth, kHeight);
    GLES_SKIP_WITHOUT_CONTEXT(gles);
    gles.renderer->beginFrame(makeSetup());
    // 20000 quads of one pixel each, 80000 vertices: the last ones still land.
    for (int i = 0; i < 20000; ++i) {
        // Half a point is one pixel. The quads fill rows of 96 from the bottom, and the row number
        // wraps at 32, which keeps them in the lower half of the frame.
        const float x = static_cast<float>(i % kWidth) * 0.5f;
        const float y = static_cast<float>((i / kWidth) % (kHeight / 2)) * 0.5f + 0.0f;
        drawSolid(*gles.renderer,
                  {Vec2(x, y), Vec2(x + 0.5f, y), Vec2(x + 0.5f, y + 0.5f), Vec2(x, y + 0.5f)},
                  {0, 1, 2, 0, 2, 3}, Color4B(0, 0, 255, 255));
    }
    gles.renderer->endFrame();
    EXPECT_EQ(gles.renderer->getLastFrameStats().vertices, 80000u);
    // All quads are untextured and could share one batch, but 16-bit indices reach 65536 vertices,
    // or 16384 quads, so 80000 vertices need two.
    EXPECT_EQ(gles.renderer->getLastFrameStats().drawCalls, 2u);
    const Image image = gles.renderer->readPixels();
    // Quad 19999 sits at column 31, row 16 of the quads (pixels from the bottom).
    const int lastX = 19999 % kWidth;
    // 19999 / 96 is 208, and 208 % 32 = 16. Counted from the top, that is image row 64 - 1 - 16 =
    // 47.
    const int lastRow = (19999 / kWidth) % (kHeight / 2);
    EXPECT_EQ(at(image, lastX, kHeight - 1 - lastRow), (std::array<int, 4>{0, 0, 255, 255}));
}

}  // namespace
}  // namespace engine
