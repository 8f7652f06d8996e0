/*
 * Lets a test put nodes into a running scene and check the colours it draws. SetUp starts the
 * headless engine and the scene, render() draws that scene into an Image with a renderer made for
 * that one call, and at() picks a pixel to compare with the colour constants. SetUp, render() and
 * at() each hold their own copy of the scale of 2, so a change to one needs the others changed
 * too.
 */
#pragma once

#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/render/ArtFrame.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {

/// A running scene of 64 × 64 points at 2 pixels per point, with the render fixtures on the search
/// path and their sprite sheet loaded; `render()` draws it offscreen with the SDL backend.
class RenderFixture : public ::testing::Test {
protected:
    using Pixel = std::array<uint8_t, 4>;

    void SetUp() override {
        m_harness = std::make_unique<HeadlessHarness>(Size(128, 128));
        Director* director = Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(64, 64, ResolutionPolicy::FixedWidth);
        director->setContentScaleFactor(2.0f);
        FileUtils::getInstance().setAssetRoot(ZENTROVA_FIXTURE_DIR "/render");
        // Needs the asset root set just above. On failure SetUp ends with m_scene still null, and
        // GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
        m_scene = Scene::create();
        director->runWithScene(m_scene);
    }

    void TearDown() override {
        m_harness.reset();
        BitmapFont::removeAll();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }

    /// The running scene drawn at 128 × 128 pixels over a black background.
    Image render() {
        std::string error;
        std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(error);
        // An ASSERT_ macro cannot be used in a function that returns a value, hence the check by
        // hand below.
        EXPECT_TRUE(renderer) << error;
        if (!renderer) {
            return {};
        }
        renderer->beginFrame(makeArtFrameSetup(Director::getInstance()->getWinSize(), 2.0f));
        m_scene->visit(*renderer, AffineTransform::identity());
        renderer->endFrame();
        return renderer->readPixels();
    }

    /// The pixel under the window point `point` (points, y up).
    static Pixel at(const Image& image, Vec2 point) {
        const int x = static_cast<int>(point.x * 2.0f);
        // Image rows run downwards, so y is flipped: point (10, 60) is column 20, row 8. Point y =
        // 0 gives row 128, just outside the frame.
        const int y = static_cast<int>((64.0f - point.y) * 2.0f);
        if (!image.isValid() || x < 0 || y < 0 || x >= image.width || y >= image.height) {
            ADD_FAILURE() << "point (" << point.x << ", " << point.y << ") is outside the frame";
            // All zeros, alpha included, so it equals none of the constants below.
            return {};
        }
        const uint8_t* p = image.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    static constexpr Pixel kClear{0, 0, 0, 255};
    static constexpr Pixel kRed{255, 0, 0, 255};
    static constexpr Pixel kGreen{0, 255, 0, 255};
    static constexpr Pixel kBlue{0, 0, 255, 255};
    static constexpr Pixel kWhite{255, 255, 255, 255};
    static constexpr Pixel kYellow{255, 255, 0, 255};

    std::unique_ptr<HeadlessHarness> m_harness;
    Scene* m_scene = nullptr;
};

}  // namespace engine
