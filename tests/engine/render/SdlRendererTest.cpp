/*
 * Draws small frames into an offscreen SdlRenderer, reads them back and checks their pixels, and
 * also checks how long uploaded textures last. A test calls beginFrame, draws, calls endFrame and
 * then reads the image. Expected colours are either worked out by hand or come from drawnBySdl,
 * which draws the same vertices over the same background with SDL's software renderer. The
 * comparisons with SDL start from beginPatternedFrame, which hands back a frame still open, so
 * that the background can be read before the shape goes on top. The texture tests follow
 * getTextureCount, hasPixels and the reference count from frame to frame.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "TwinFrames.h"
#include "engine/render/PngWriter.h"
#include "engine/render/QuadBatch.h"

namespace engine {
namespace {

// The renderer draws what SDL's software renderer draws on x86-64. SDL's own blending gives other pixels
// on other CPUs (tests/phone/SdlBlendAcrossCpus.c shows it without our code); there the renderer's
// pictures are compared with x86-64's instead (scripts/phone-build).
#if defined(__x86_64__)
#define SKIP_WHERE_SDL_BLENDS_OTHERWISE()
#else
// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body, ahead of the work to be skipped; in a helper it would end only the helper.
#define SKIP_WHERE_SDL_BLENDS_OTHERWISE() \
    GTEST_SKIP() << "SDL's own blending differs on this CPU (tests/phone/SdlBlendAcrossCpus.c)"
#endif

// A frame of 40 × 20 pixels showing points at 2 pixels per point, y up.
FrameSetup makeSetup(Color4B clear = Color4B(10, 20, 30, 255)) {
    FrameSetup setup;
    setup.framePixels = Size(40, 20);
    // Pixel x is 2x and pixel y is 20 - 2y: point (0, 0) lands on the bottom left corner (0, 20)
    // and point (20, 10) on the top right corner (40, 0).
    setup.pointsToPixels = AffineTransform{2.0f, 0.0f, 0.0f, -2.0f, 0.0f, 20.0f};
    setup.clearColor = clear;
    return setup;
}

// Copies the four channels into an array, so that one EXPECT_EQ compares a whole pixel. Row 0 is
// the top of the frame, and callers keep x and y inside the image.
std::array<uint8_t, 4> at(const Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Texture coordinates keep their defaults, since solid triangles use none. drawSolid and the SDL
// comparison both build their vertices here, so the two sides get the same input.
std::vector<Vertex> solidVertices(const std::vector<Vec2>& corners, Color4B color) {
    std::vector<Vertex> vertices;
    for (Vec2 corner : corners) {
        Vertex vertex;
        vertex.position = corner;
        vertex.color = color;
        vertices.push_back(vertex);
    }
    return vertices;
}

// Untextured triangles of one colour, straight from the corners in points.
void drawSolid(Renderer& renderer, const std::vector<Vec2>& corners,
               const std::vector<std::uint16_t>& indices, Color4B color) {
    const std::vector<Vertex> vertices = solidVertices(corners, color);
    // A null texture asks for plain colour. No world transform is applied here, so only the
    // frame's pointsToPixels stands between these corners and the pixels.
    renderer.drawTriangles(nullptr, vertices.data(), vertices.size(), indices.data(), indices.size());
}

// The check is an EXPECT because ASSERT macros work only in functions returning void. A failed
// creation therefore still returns null, and tests assert on the result before using it.
std::unique_ptr<SdlRenderer> makeOffscreen() {
    std::string error;
    auto renderer = SdlRenderer::createOffscreen(error);
    EXPECT_TRUE(renderer) << error;
    return renderer;
}

TEST(SdlRendererTest, ClearsToTheFrameColourAtTheFrameSize) {
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    renderer->beginFrame(makeSetup());
    renderer->endFrame();
    const Image image = renderer->readPixels();
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 20);
    EXPECT_EQ(at(image, 0, 0), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    // The corner opposite the first: a clear that covered only part of the 40 × 20 frame would
    // show here.
    EXPECT_EQ(at(image, 39, 19), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_FALSE(renderer->isWindowed());
}

TEST(SdlRendererTest, SolidQuadLandsWherePointsMapToPixels) {
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    renderer->beginFrame(makeSetup());
    // Points (0,0)-(5,5) cover pixels x 0..9 and, y being flipped, rows 10..19.
    drawSolid(*renderer, {Vec2(0, 0), Vec2(5, 0), Vec2(5, 5), Vec2(0, 5)}, {0, 1, 2, 0, 2, 3},
              Color4B(255, 0, 0, 255));
    renderer->endFrame();
    const Image image = renderer->readPixels();
    EXPECT_EQ(at(image, 2, 17), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // Same column as the red sample, but near the top. Without the y flip the quad would cover
    // rows 0 to 9 and this pixel would be red.
    EXPECT_EQ(at(image, 2, 2), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    // Same row as the red sample, but to the right of the quad's last column, 9.
    EXPECT_EQ(at(image, 15, 17), (std::array<uint8_t, 4>{10, 20, 30, 255}));
}

TEST(SdlRendererTest, TexturedQuadsSampleTheirRegionTintedAndBlended) {
    // Left half of the 2 × 1 texture green, right half opaque white.
    RefPtr<Texture> texture =
        Texture::createWithPixels("two.png", 2, 1, {0, 255, 0, 255, 255, 255, 255, 255});
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    renderer->beginFrame(makeSetup(Color4B(0, 0, 0, 255)));
    QuadBatch green;
    // Each quad is 10 points or 20 pixels wide and shows a single texel, so the two together fill
    // the 40 pixel frame and meet at x = 20.
    green.add(makeTextureQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Size(2, 1), false));
    green.draw(*renderer, AffineTransform::identity(), texture.get(), Color4B::white());
    QuadBatch tinted;
    tinted.add(makeTextureQuad(Rect(10, 0, 10, 10), Rect(1, 0, 1, 1), Size(2, 1), false));
    // Grey tint at half opacity over black: 255 * 166/255 * 0.5.
    tinted.draw(*renderer, AffineTransform::identity(), texture.get(), Color4B(166, 166, 166, 128));
    renderer->endFrame();
    const Image image = renderer->readPixels();
    // Both samples lie in the middle of their half, well away from the seam where the two texels
    // meet.
    EXPECT_EQ(at(image, 10, 10), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    const auto blended = at(image, 30, 10);
    // The tint takes 255 to 166, and the alpha of 128 over black leaves 166 * 128 / 255, about
    // 83.3. The margin of 2 allows for rounding in the blend, while the next two checks still
    // demand an exact grey.
    EXPECT_NEAR(blended[0], 83, 2);
    EXPECT_EQ(blended[0], blended[1]);
    EXPECT_EQ(blended[1], blended[2]);
    // Two batches drew from the same texture, and it was uploaded once.
    EXPECT_EQ(renderer->getTextureCount(), 1u);
}

// Shows the whole texture in one point square at the origin. The tests using it look at uploads
// and held pixels, not at what the picture looks like.
void drawTexture(Renderer& renderer, const Texture& texture) {
    QuadBatch batch;
    const Size size = texture.getContentSizeInPixels();
    batch.add(makeTextureQuad(Rect(0, 0, 1, 1), Rect(0, 0, size.width, size.height), size, false));
    batch.draw(renderer, AffineTransform::identity(), &texture, Color4B::white());
}

// A frame of 64 × 32 pixels, y up, one pixel a point, over a background of many different bytes (the
// alpha too: the frame is cleared to transparent).
std::unique_ptr<SdlRenderer> beginPatternedFrame(RefPtr<Texture>& pattern) {
    std::vector<uint8_t> bytes(64 * 32 * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A row is 64 * 4 = 256 bytes, and as 37 is odd, its multiples run through all 256 byte
        // values in each row. The i / 256 term shifts every row by one from the row above: row 0
        // starts 0, 37, 74 and row 1 starts 1, 38, 75.
        bytes[i] = static_cast<uint8_t>(i * 37 + i / 256);
    }
    // Handed out through the parameter so that the caller keeps the texture alive while the frame
    // is in use; an upload goes when its texture is released.
    pattern = Texture::createWithPixels("pattern.png", 64, 32, bytes);
    auto renderer = makeOffscreen();
    FrameSetup setup = makeSetup(Color4B(10, 20, 30, 0));
    setup.framePixels = Size(64, 32);
    // Pixel y is 32 - y, the same flip that drawnBySdl applies to its vertices. The two must
    // agree, or the compared shapes would lie in different rows.
    setup.pointsToPixels = AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 32.0f};
    renderer->beginFrame(setup);
    QuadBatch batch;
    batch.add(makeTextureQuad(Rect(0, 0, 64, 32), Rect(0, 0, 64, 32), Size(64, 32), false));
    batch.draw(*renderer, AffineTransform::identity(), pattern.get(), Color4B::white());
    // The frame is still open here. The caller reads the background, draws its own shape and then
    // calls endFrame.
    return renderer;
}

// The triangles drawn over `image` by SDL's own software renderer, with the frame's y flip, textured with
// `texture` (blended, linearly scaled, as the renderer's textures) unless it is null.
std::vector<uint8_t> drawnBySdl(Image image, const std::vector<Vertex>& vertices,
                                const std::vector<std::uint16_t>& indices, const Image* texture = nullptr) {
    // The surface uses the bytes of image.rgba in place, so SDL draws straight into the vector
    // returned at the end. The image is a parameter by value, which leaves the caller's background
    // untouched.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height,
                                                              32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width,
                                       texture->height);
        SDL_UpdateTexture(sdlTexture, nullptr, texture->rgba.data(), texture->width * 4);
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
    }
    std::vector<SDL_Vertex> flipped;
    for (const Vertex& v : vertices) {
        // The 32 is the height of the frame from beginPatternedFrame, so the background passed in
        // must have that height. Texture coordinates are not flipped, as they already run down the
        // picture.
        flipped.push_back({{v.position.x, 32.0f - v.position.y},
                           {v.color.r, v.color.g, v.color.b, v.color.a},
                           {v.uv.x, v.uv.y}});
    }
    // SDL_RenderGeometry takes its indices as int, so the 16 bit ones are widened first.
    const std::vector<int> triangles(indices.begin(), indices.end());
    // This mode governs the untextured triangles; textured ones follow the mode set on the
    // texture. SDL's default is no blending, which would make translucent colours simply replace
    // the background.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, sdlTexture, flipped.data(), static_cast<int>(flipped.size()), triangles.data(),
                       static_cast<int>(triangles.size()));
    // SDL may queue its drawing commands. The flush carries them out before the texture and
    // renderer are destroyed and the pixels are returned.
    SDL_RenderFlush(sdl);
    if (sdlTexture) {
        SDL_DestroyTexture(sdlTexture);
    }
    // The renderer goes before the surface it draws on. Freeing the surface leaves the pixels
    // alone, because they belong to image.rgba.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return image.rgba;
}

TEST(SdlRendererTest, SolidRectanglesGetTheSamePixelsAsSdlsOwnTriangles) {
    SKIP_WHERE_SDL_BLENDS_OTHERWISE();
    struct Case {
        const char* name;
        std::vector<Vec2> corners;
        std::vector<std::uint16_t> indices;
        Color4B color;
    };
    // Corners run round the rectangle: bottom left, bottom right, top right, top left. Indices 0,
    // 1, 2, 0, 2, 3 therefore split it along the diagonal from 0 to 2, and 0, 1, 3, 1, 2, 3 along
    // the one from 1 to 3.
    const std::vector<Vec2> whole{Vec2(0, 0), Vec2(64, 0), Vec2(64, 32), Vec2(0, 32)};
    const std::vector<Vec2> inner{Vec2(5, 3), Vec2(41, 3), Vec2(41, 27), Vec2(5, 27)};
    // Besides plain rectangles there are shapes that only resemble them: "triangles on one edge"
    // uses all four corners, but its triangles share the bottom edge and overlap, and "turned" is
    // a diamond with no upright side.
    const std::vector<Case> cases{
        {"dimmer over the frame", whole, {0, 1, 2, 0, 2, 3}, Color4B(0, 0, 0, 128)},
        {"light inside", inner, {0, 1, 2, 0, 2, 3}, Color4B(255, 255, 255, 77)},
        {"other diagonal", inner, {0, 1, 3, 1, 2, 3}, Color4B(10, 200, 90, 200)},
        {"opaque", inner, {2, 3, 0, 0, 1, 2}, Color4B(37, 99, 250, 255)},
        {"transparent", inner, {0, 1, 2, 0, 2, 3}, Color4B(255, 0, 128, 0)},
        {"opaque, other diagonal", inner, {3, 1, 0, 1, 3, 2}, Color4B(37, 99, 250, 255)},
        {"transparent, other diagonal", inner, {0, 1, 3, 1, 2, 3}, Color4B(255, 0, 128, 0)},
        {"faint", whole, {0, 1, 2, 0, 2, 3}, Color4B(250, 5, 128, 1)},
        {"nearly opaque, other diagonal", whole, {0, 1, 3, 1, 2, 3}, Color4B(250, 5, 128, 254)},
        {"past the edges",
         {Vec2(-7, -5), Vec2(70, -5), Vec2(70, 20), Vec2(-7, 20)},
         {0, 1, 2, 0, 2, 3},
         Color4B(200, 30, 60, 90)},
        {"half pixels",
         {Vec2(5.5f, 3), Vec2(41, 3), Vec2(41, 27.5f), Vec2(5.5f, 27.5f)},
         {0, 1, 2, 0, 2, 3},
         Color4B(0, 0, 0, 153)},
        {"triangles on one edge", inner, {0, 1, 2, 0, 1, 3}, Color4B(90, 90, 200, 180)},
        {"turned",
         {Vec2(20, 2), Vec2(38, 16), Vec2(20, 30), Vec2(2, 16)},
         {0, 1, 2, 0, 2, 3},
         Color4B(0, 0, 0, 128)},
    };
    for (const Case& c : cases) {
        RefPtr<Texture> pattern;
        auto renderer = beginPatternedFrame(pattern);
        ASSERT_TRUE(renderer);
        // Read before the shape is drawn, so that SDL starts from exactly the pixels the renderer
        // blends over.
        const Image background = renderer->readPixels();
        drawSolid(*renderer, c.corners, c.indices, c.color);
        renderer->endFrame();
        EXPECT_EQ(renderer->readPixels().rgba,
                  drawnBySdl(background, solidVertices(c.corners, c.color), c.indices))
            << c.name;
    }
}

// A quad as sprites give it (corners bottom-left, bottom-right, top-left, top-right; the two triangles
// sharing the top-left to bottom-right diagonal), showing `texels` of a texture of `textureSize` at
// `origin` in points, `scale` pixels a texel.
struct SpriteQuad {
    const char* name;
    Vec2 origin;
    // In texels with y counted down from the top of the texture, unlike origin, which has y up.
    Rect texels;
    // Changes the size on screen only: at 1.5, a region of 20 × 10 texels covers 30 × 15 pixels.
    float scale = 1.0f;
    Color4B color = Color4B::white();
    std::vector<std::uint16_t> indices{0, 1, 2, 2, 1, 3};
    bool flipped = false;
};

// Turns the texel region into fractions of the texture: texels (3, 5, 20, 10) of a 61 × 47 picture
// give u from 3/61 to 23/61 and v from 5/47 to 15/47.
std::vector<Vertex> verticesOf(const SpriteQuad& quad, Size textureSize) {
    const float width = quad.texels.size.width * quad.scale;
    const float height = quad.texels.size.height * quad.scale;
    float left = quad.texels.getMinX() / textureSize.width;
    float right = quad.texels.getMaxX() / textureSize.width;
    const float top = quad.texels.getMinY() / textureSize.height;
    const float bottom = quad.texels.getMaxY() / textureSize.height;
    if (quad.flipped) {
        // Only the texture coordinates change sides, so the quad stays where it is and its picture
        // is mirrored.
        std::swap(left, right);
    }
    const Vec2 corners[4] = {quad.origin, quad.origin + Vec2(width, 0), quad.origin + Vec2(0, height),
                             quad.origin + Vec2(width, height)};
    // The lower corners take the larger v, because texture rows run downwards while points run
    // upwards.
    const Vec2 uvs[4] = {Vec2(left, bottom), Vec2(right, bottom), Vec2(left, top), Vec2(right, top)};
    std::vector<Vertex> vertices(4);
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = corners[i];
        vertices[i].uv = uvs[i];
        vertices[i].color = quad.color;
    }
    return vertices;
}

TEST(SdlRendererTest, TexturedRectanglesGetTheSamePixelsAsSdlsOwn) {
    SKIP_WHERE_SDL_BLENDS_OTHERWISE();
    // Odd sizes, so that most texel edges are no exact float; every alpha, many colours.
    Image picture;
    picture.width = 61;
    picture.height = 47;
    picture.rgba.resize(61 * 47 * 4);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        // Every fourth byte is an alpha of seven times the pixel's index, wrapped at 256: pixel 1
        // gets 7 and pixel 37 gets 259 - 256 = 3. As 7 is odd and there are 2867 pixels, each
        // alpha from 0 to 255 occurs.
        picture.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? (i / 4) * 7 : i * 131 + i / 97);
    }
    RefPtr<Texture> texture = Texture::createWithPixels("picture.png", 61, 47, picture.rgba);
    std::vector<SpriteQuad> quads{
        {"inside", Vec2(7, 4), Rect(3, 5, 20, 10)},
        {"past the edges", Vec2(10, -8), Rect(0, 0, 61, 47)},
        {"tinted", Vec2(7, 4), Rect(3, 5, 20, 10), 1.0f, Color4B(200, 100, 50, 255)},
        {"faded", Vec2(7, 4), Rect(3, 5, 20, 10), 1.0f, Color4B(255, 255, 255, 128)},
        {"other diagonal", Vec2(7, 4), Rect(3, 5, 20, 10), 1.0f, Color4B::white(), {0, 1, 3, 0, 3, 2}},
        {"flipped", Vec2(7, 4), Rect(3, 5, 20, 10), 1.0f, Color4B::white(), {0, 1, 2, 2, 1, 3}, true},
        {"scaled", Vec2(7, 4), Rect(3, 5, 20, 10), 1.5f},
        {"half pixels", Vec2(7.5f, 4), Rect(3, 5, 20, 10)},
    };
    // Every texel row and many columns as a sheet's frames fall, at whole points and between pixels
    // (pieces on a board centred in the frame), some past the frame's edges.
    for (int y = 0; y + 9 <= 47; ++y) {
        // Cycles through 0, 0.155, 0.31 and 0.465, so one frame in four sits on whole points. For
        // y = 5 the origin is (2.155, 15.845) and the texels start at (25, 5); for y = 0 it is
        // (-3, -4), cut by the left and bottom edges.
        const float between = static_cast<float>(y % 4) * 0.155f;
        quads.push_back({"a frame of the sheet",
                         Vec2(static_cast<float>(y % 13) - 3.0f + between,
                              static_cast<float>(y % 7) * 4.0f - 4.0f - between),
                         Rect(static_cast<float>((y * 5) % 40), static_cast<float>(y), 17, 9)});
    }
    for (const SpriteQuad& quad : quads) {
        RefPtr<Texture> pattern;
        auto renderer = beginPatternedFrame(pattern);
        ASSERT_TRUE(renderer);
        const Image background = renderer->readPixels();
        const std::vector<Vertex> vertices = verticesOf(quad, Size(61, 47));
        // Called directly instead of through QuadBatch, because a case may choose its own index
        // order.
        renderer->drawTriangles(texture.get(), vertices.data(), vertices.size(), quad.indices.data(),
                                quad.indices.size());
        renderer->endFrame();
        EXPECT_EQ(renderer->readPixels().rgba, drawnBySdl(background, vertices, quad.indices, &picture))
            << quad.name << " at texel " << quad.texels.origin.x << "," << quad.texels.origin.y;
    }
}

// A packer that turns frames to fit them must not move a pixel: the turned sheet's frames, trimmed as
// well, land exactly where their upright twins do.
TEST(SdlRendererTest, TurnedSheetFramesGetTheSamePixelsAsTheirUprightTwins) {
    Image drawn[2];
    const char* const kinds[2] = {"upright", "turned"};
    for (int i = 0; i < 2; ++i) {
        auto renderer = makeOffscreen();
        ASSERT_TRUE(renderer);
        renderer->beginFrame(twins::frameSetup());
        ASSERT_TRUE(twins::drawSheet(*renderer, twins::sheet(kinds[i]))) << kinds[i];
        renderer->endFrame();
        drawn[i] = renderer->readPixels();
    }
    // The loops below use the first image's width and height for both images, so a difference in
    // size has to stop the test here.
    ASSERT_EQ(drawn[0].rgba.size(), drawn[1].rgba.size());
    int differing = 0;
    for (int y = 0; y < drawn[0].height; ++y) {
        for (int x = 0; x < drawn[0].width; ++x) {
            // Counting the pixels, rather than comparing the buffers, lets a failure tell how far
            // apart the two sheets are.
            differing += at(drawn[0], x, y) != at(drawn[1], x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of 64 x 32";
    // An empty frame with the same setup. Two blank pictures would also have no differing pixels,
    // so the first one must be shown to differ from this.
    const Image clear = [] {
        auto renderer = makeOffscreen();
        renderer->beginFrame(twins::frameSetup());
        renderer->endFrame();
        return renderer->readPixels();
    }();
    EXPECT_NE(drawn[0].rgba, clear.rgba) << "the frames are drawn at all";
}

TEST(SdlRendererTest, KeepsAnUploadedTextureWithoutAReferenceUntilItIsReleased) {
    RefPtr<Texture> texture = Texture::createWithPixels("one.png", 1, 1, {1, 2, 3, 255});
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    const unsigned before = texture->getReferenceCount();
    for (int frame = 0; frame < 3; ++frame) {
        renderer->beginFrame(makeSetup());
        // Drawn in the first frame only: in the other two the upload has to last without being
        // used, and without the renderer holding a reference.
        if (frame == 0) {
            drawTexture(*renderer, *texture);
        }
        renderer->endFrame();
        EXPECT_EQ(renderer->getTextureCount(), 1u) << "frame " << frame;
        EXPECT_EQ(texture->getReferenceCount(), before);
    }
    // Gives up the test's reference, and the count must fall at once, with no further frame to
    // clear the upload away.
    texture.reset();
    EXPECT_EQ(renderer->getTextureCount(), 0u);
}

TEST(SdlRendererTest, DropsTheDecodedPixelsOfFileTexturesOnceUploaded) {
    const std::string sheet = std::string(ZENTROVA_FIXTURE_DIR) + "/render/sheet.png";
    RefPtr<Texture> file = Texture::createWithFile("sheet.png", sheet);
    // Made from bytes handed over directly; unlike the file texture, it keeps them after the
    // upload.
    RefPtr<Texture> made = Texture::createWithPixels("one.png", 1, 1, {1, 2, 3, 255});
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    // The second frame draws from the existing uploads, and must not bring the file's decoded
    // pixels back.
    for (int frame = 0; frame < 2; ++frame) {
        renderer->beginFrame(makeSetup());
        drawTexture(*renderer, *file);
        drawTexture(*renderer, *made);
        renderer->endFrame();
        EXPECT_FALSE(file->hasPixels()) << "frame " << frame;
        EXPECT_TRUE(made->hasPixels());
    }
    EXPECT_EQ(renderer->getTextureCount(), 2u);
    // A remade frame buffer takes the uploads with it; the file is decoded again for the next upload.
    FrameSetup bigger = makeSetup();
    bigger.framePixels = Size(64, 48);
    renderer->beginFrame(bigger);
    drawTexture(*renderer, *file);
    renderer->endFrame();
    // One and not two: the new buffer dropped both uploads, and only the file texture has been
    // drawn since.
    EXPECT_EQ(renderer->getTextureCount(), 1u);
    EXPECT_FALSE(file->hasPixels());
    // Holding no decoded pixels does not make the texture invalid.
    EXPECT_TRUE(file->isValid());
}

TEST(SdlRendererTest, SameDrawingGivesTheSamePngBytes) {
    RefPtr<Texture> texture = Texture::createWithPixels(
        "grad.png", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
    std::vector<std::vector<uint8_t>> pngs;
    for (int run = 0; run < 2; ++run) {
        // A new renderer for each run, so the second picture cannot depend on anything the first
        // one left behind.
        auto renderer = makeOffscreen();
        ASSERT_TRUE(renderer);
        renderer->beginFrame(makeSetup());
        QuadBatch batch;
        TexturedQuad quad = makeTextureQuad(Rect(-3, -2, 10, 6), Rect(0, 0, 2, 2), Size(2, 2), false);
        batch.add(quad);
        // Rotated by 30 degrees about the origin, then moved into the frame.
        const AffineTransform world{0.866f, -0.5f, 0.5f, 0.866f, 8.0f, 5.0f};
        // The transform gives x' = 0.866x + 0.5y + 8 and y' = -0.5x + 0.866y + 5, so the quad's
        // corner (-3, -2) lands near (4.40, 4.77). Slanted edges, a tint and partial alpha bring
        // rounding into the result, which must come out alike both times.
        batch.draw(*renderer, world, texture.get(), Color4B(200, 220, 255, 230));
        drawSolid(*renderer, {Vec2(1, 1), Vec2(19, 2), Vec2(4, 9)}, {0, 1, 2}, Color4B(0, 0, 255, 100));
        renderer->endFrame();
        pngs.push_back(encodePng(renderer->readPixels()));
    }
    // Two empty results would compare equal, so the first must be shown to hold data.
    ASSERT_FALSE(pngs[0].empty());
    EXPECT_EQ(pngs[0], pngs[1]);
}

TEST(SdlRendererTest, FrameSizeChangeRemakesTheBuffer) {
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    renderer->beginFrame(makeSetup());
    renderer->endFrame();
    FrameSetup bigger = makeSetup();
    // Only the pixel size changes, on a renderer that already has a 40 × 20 buffer; the image read
    // back must have the new size.
    bigger.framePixels = Size(64, 48);
    renderer->beginFrame(bigger);
    renderer->endFrame();
    const Image image = renderer->readPixels();
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);
    EXPECT_FALSE(renderer->hasFailed());
}

}  // namespace
}  // namespace engine
