#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/DecodeAhead.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/SdlRenderer.h"

namespace engine {
namespace {

const std::string kSheet = std::string(ZENTROVA_FIXTURE_DIR) + "/render/sheet.png";
const std::string kTiles = std::string(ZENTROVA_FIXTURE_DIR) + "/render/tiles.png";

class SdlRendererDecodeAheadTest : public ::testing::Test {
protected:
    ~SdlRendererDecodeAheadTest() override { DecodeAhead::clear(); }

    static std::unique_ptr<SdlRenderer> makeOffscreen() {
        std::string error;
        auto renderer = SdlRenderer::createOffscreen(error);
        EXPECT_TRUE(renderer) << error;
        return renderer;
    }

    // A 40 × 20 pixel frame, y up, two pixels a point.
    static FrameSetup setup() {
        FrameSetup frame;
        frame.framePixels = Size(40, 20);
        frame.pointsToPixels = AffineTransform{2.0f, 0.0f, 0.0f, -2.0f, 0.0f, 20.0f};
        frame.clearColor = Color4B(10, 20, 30, 255);
        return frame;
    }

    // One frame of the whole texture stretched over the whole frame (none for a null texture).
    static void drawFrame(SdlRenderer& renderer, const Texture* texture) {
        renderer.beginFrame(setup());
        if (texture) {
            QuadBatch batch;
            const Size size = texture->getContentSizeInPixels();
            batch.add(makeTextureQuad(Rect(0, 0, 20, 10), Rect(0, 0, size.width, size.height), size, false));
            batch.draw(renderer, AffineTransform::identity(), texture, Color4B::white());
        }
        renderer.endFrame();
    }
};

TEST_F(SdlRendererDecodeAheadTest, AFinishedDecodeIsUploadedAtAFrameStartAndDrawnWithTheSamePixels) {
    auto plain = makeOffscreen();
    ASSERT_TRUE(plain);
    RefPtr<Texture> decodedWhenDrawn = Texture::createWithFile("sheet.png", kSheet);
    drawFrame(*plain, decodedWhenDrawn.get());

    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(DecodeAhead::request(kSheet));
    DecodeAhead::finishAll();
    // The first frame makes the buffer and leaves the decode; the next uploads it.
    drawFrame(*renderer, nullptr);
    EXPECT_TRUE(DecodeAhead::isRequested(kSheet));
    drawFrame(*renderer, nullptr);
    EXPECT_FALSE(DecodeAhead::isRequested(kSheet));
    EXPECT_EQ(renderer->getUploadedAheadCount(), 1u);
    EXPECT_EQ(renderer->getTextureCount(), 0u);

    RefPtr<Texture> sheet = Texture::createWithFile("sheet.png", kSheet);
    drawFrame(*renderer, sheet.get());
    EXPECT_EQ(renderer->getUploadedAheadCount(), 0u);
    EXPECT_EQ(renderer->getTextureCount(), 1u);
    EXPECT_FALSE(sheet->hasPixels());
    EXPECT_EQ(renderer->readPixels().rgba, plain->readPixels().rgba);

    // The upload now belongs to the texture, and goes with it.
    sheet.reset();
    EXPECT_EQ(renderer->getTextureCount(), 0u);
}

TEST_F(SdlRendererDecodeAheadTest, OneFinishedDecodeIsUploadedAFrameAndARemadeBufferDropsThem) {
    auto renderer = makeOffscreen();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(DecodeAhead::request(kSheet));
    ASSERT_TRUE(DecodeAhead::request(kTiles));
    DecodeAhead::finishAll();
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
}

}  // namespace
}  // namespace engine
