#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/io/DecodeAhead.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace engine {
namespace {

const std::string kSheet = std::string(ZENTROVA_FIXTURE_DIR) + "/render/sheet.png";
const std::string kTiles = std::string(ZENTROVA_FIXTURE_DIR) + "/render/tiles.png";

// A 40 × 20 pixel frame, y up, two pixels a point.
FrameSetup setup() {
    FrameSetup frame;
    frame.framePixels = Size(40, 20);
    frame.pointsToPixels = AffineTransform{2.0f, 0.0f, 0.0f, -2.0f, 0.0f, 20.0f};
    frame.clearColor = Color4B(10, 20, 30, 255);
    return frame;
}

// One frame of the whole texture stretched over the whole frame (none for a null texture).
void drawFrame(SdlRenderer& renderer, const Texture* texture) {
    renderer.beginFrame(setup());
    if (texture) {
        QuadBatch batch;
        const Size size = texture->getContentSizeInPixels();
        batch.add(makeTextureQuad(Rect(0, 0, 20, 10), Rect(0, 0, size.width, size.height), size, false));
        batch.draw(renderer, AffineTransform::identity(), texture, Color4B::white());
    }
    renderer.endFrame();
}

// Each test has a decode ahead of its own, the current one (there is no director).
class SdlRendererDecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DecodeAhead::current(), &ahead); }

    static std::unique_ptr<SdlRenderer> makeOffscreen() {
        std::string error;
        auto renderer = SdlRenderer::createOffscreen(error);
        EXPECT_TRUE(renderer) << error;
        return renderer;
    }

    DecodeAhead ahead;
};

// The pixels of a frame with the sheet decoded when it is drawn.
std::vector<std::uint8_t> referenceFrame() {
    std::string error;
    auto plain = SdlRenderer::createOffscreen(error);
    RefPtr<Texture> sheet = Texture::createWithFile("sheet.png", kSheet);
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame(*plain, sheet.get());
    }
    return plain->readPixels().rgba;
}

TEST_F(SdlRendererDecodeAheadTest, APictureIsUploadedAtAFrameStartAndDrawnWithTheSamePixels) {
    const std::vector<std::uint8_t> reference = referenceFrame();
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(ahead.request(kSheet));
    ahead.finishAll();
    // Not in the frame that makes the buffer; in the next one.
    drawFrame(*renderer, nullptr);
    EXPECT_EQ(renderer->getUploadedAheadCount(), 0u);
    drawFrame(*renderer, nullptr);
    EXPECT_FALSE(ahead.isRequested(kSheet));
    EXPECT_EQ(renderer->getUploadedAheadCount(), 1u);

    RefPtr<Texture> sheet = Texture::createWithFile("sheet.png", kSheet);
    drawFrame(*renderer, sheet.get());
    EXPECT_EQ(renderer->getUploadedAheadCount(), 0u);
    EXPECT_EQ(renderer->getTextureCount(), 1u);
    EXPECT_FALSE(sheet->hasPixels());
    EXPECT_EQ(renderer->readPixels().rgba, reference);

    // The upload now belongs to the texture, and goes with it.
    sheet.reset();
    EXPECT_EQ(renderer->getTextureCount(), 0u);
}

// A screen that stands still is not drawn: its still frames take the uploads in, one a frame.
TEST_F(SdlRendererDecodeAheadTest, StillFramesUploadPicturesAsFrameStartsDo) {
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    renderer->stillFrame();  // no buffer yet: nothing to upload with
    drawFrame(*renderer, nullptr);
    ASSERT_TRUE(ahead.request(kSheet));
    ASSERT_TRUE(ahead.request(kTiles));
    ahead.finishAll();
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        renderer->stillFrame();
        EXPECT_EQ(renderer->getUploadedAheadCount(), std::min<std::size_t>(frame, 2u))
            << "still frame " << frame;
    }
    EXPECT_FALSE(ahead.isRequested(kSheet));
    EXPECT_FALSE(ahead.isRequested(kTiles));
}

TEST_F(SdlRendererDecodeAheadTest, ATextureDrawnWhileItsDecodeRunsIsGivenThatDecode) {
    const std::vector<std::uint8_t> reference = referenceFrame();
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    drawFrame(*renderer, nullptr);
    ASSERT_TRUE(ahead.request(kSheet));
    RefPtr<Texture> sheet = Texture::createWithFile("sheet.png", kSheet);
    // Uploaded ahead at the frame's start if the worker was quick, else taken by the texture.
    drawFrame(*renderer, sheet.get());
    EXPECT_FALSE(ahead.isRequested(kSheet));
    EXPECT_EQ(renderer->getUploadedAheadCount(), 0u);
    EXPECT_EQ(renderer->getTextureCount(), 1u);
    EXPECT_EQ(renderer->readPixels().rgba, reference);
}

TEST_F(SdlRendererDecodeAheadTest, OneCopyIsUploadedAFrameAndARemadeBufferDecodesThemAgain) {
    ASSERT_TRUE(ahead.request(kSheet));
    ASSERT_TRUE(ahead.request(kTiles));
    ahead.finishAll();
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    // None in the frame that makes the buffer, then one a frame.
    for (std::size_t frame = 0; frame <= 3; ++frame) {
        drawFrame(*renderer, nullptr);
        EXPECT_EQ(renderer->getUploadedAheadCount(), std::min<std::size_t>(frame, 2u)) << "frame " << frame;
    }
    FrameSetup bigger = setup();
    bigger.framePixels = Size(64, 48);
    renderer->beginFrame(bigger);
    renderer->endFrame();
    EXPECT_EQ(renderer->getUploadedAheadCount(), 0u);
    EXPECT_TRUE(ahead.isRequested(kSheet));
    EXPECT_TRUE(ahead.isRequested(kTiles));
    ahead.finishAll();
    renderer->beginFrame(bigger);
    renderer->beginFrame(bigger);
    EXPECT_EQ(renderer->getUploadedAheadCount(), 2u);
}

}  // namespace
}  // namespace engine
