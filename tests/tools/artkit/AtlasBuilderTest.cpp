/*
 * Checks sheet building at two levels: the layout that pack returns in memory, and the plist and
 * texture that write leaves on disk. The first two tests need only the builder and flat-coloured
 * canvases. The last one writes into a scratch directory, loads the result through the engine's
 * singletons, then reads the plist again to check its raw entries. It destroys those singletons at
 * the end so that their state does not carry over to later tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDirectory.h"
#include "artkit/AtlasBuilder.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"

namespace {

using artkit::AtlasBuilder;
using artkit::Canvas;
using artkit::Color;

// A canvas of one flat colour; these tests look at sizes and positions, so the picture itself does
// not matter.
Canvas solid(int w, int h, std::uint32_t rgb) {
    Canvas c(w, h);
    c.paintAll([rgb](float, float) { return Color::hex(rgb); });
    return c;
}

TEST(AtlasBuilder, PacksFramesApartWithinTheTexture) {
    AtlasBuilder sheet("test_sheet");
    const struct {
        const char* name;
        int w, h;
    } frames[] = {
        {"a.png", 300, 40}, {"b.png", 40, 300}, {"c.png", 64, 64}, {"d.png", 1, 1}, {"e.png", 200, 120}};
    // The mix of wide, tall, square and single-pixel frames makes the packer deal with very uneven
    // shapes.
    for (const auto& f : frames) {
        sheet.add(f.name, solid(f.w, f.h, 0x336699));
    }
    const auto layout = sheet.pack();
    ASSERT_TRUE(layout);
    // Fatal on mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(layout->frames.size(), std::size(frames));
    for (size_t i = 0; i < layout->frames.size(); ++i) {
        const auto& r = layout->frames[i].rect;
        // The layout must list frames in the order they were added, wherever they were placed.
        EXPECT_EQ(layout->frames[i].name, frames[i].name);
        EXPECT_EQ(r.width, frames[i].w);
        EXPECT_EQ(r.height, frames[i].h);
        // These four bounds keep a one-pixel margin free along every edge of the texture.
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.width, layout->width - 1);
        EXPECT_LE(r.y + r.height, layout->height - 1);
        // Looking only at earlier frames compares each pair once.
        for (size_t j = 0; j < i; ++j) {
            const auto& o = layout->frames[j].rect;
            // At least one pixel of gap, so filtering never reaches a neighbour.
            const bool apart =
                r.x + r.width < o.x || o.x + o.width < r.x || r.y + r.height < o.y || o.y + o.height < r.y;
            // The strict comparison is what demands the gap: a frame at x 1 that is 64 wide ends
            // at 65, so a neighbour on its right must start at 66 or later.
            EXPECT_TRUE(apart) << frames[i].name << " touches " << frames[j].name;
        }
    }
}

TEST(AtlasBuilder, RefusesFramesThatCannotFit) {
    AtlasBuilder sheet("too_big");
    sheet.add("huge.png", solid(300, 300, 0));
    // A 300-pixel side exceeds the 256 limit even before any margin, so no placement exists.
    EXPECT_FALSE(sheet.pack(256, 256));
}

TEST(AtlasBuilder, WritesTheClassicPlistNamedAfterTheSheet) {
    const testsupport::TempDirectory scratch("artkit_atlas_test");
    const std::filesystem::path dir = scratch.path();
    AtlasBuilder sheet("demo_gameimage");
    sheet.add("demo_red.png", solid(10, 20, 0xff0000));
    sheet.add("demo_blue.png", solid(30, 5, 0x0000ff));
    ASSERT_TRUE(sheet.write(dir.string()));

    // Read back through the engine, as the game reads its sheets.
    engine::FileUtils::getInstance().setAssetRoot(dir.string());
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("demo_gameimage.plist"));
    const engine::SpriteFrame* red = cache.getSpriteFrameByName("demo_red.png");
    const engine::SpriteFrame* blue = cache.getSpriteFrameByName("demo_blue.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(red->getTexture()->getName(), "demo_gameimage.png");
    // Equal pointers show that both frames share one texture object, not two loads of the same
    // file.
    EXPECT_EQ(blue->getTexture(), red->getTexture());
    EXPECT_EQ(red->getRectInPixels().size.width, 10.0f);
    EXPECT_EQ(red->getRectInPixels().size.height, 20.0f);
    // An original size equal to the rectangle, together with the zero offset below, means the
    // frame was stored untrimmed.
    EXPECT_EQ(red->getOriginalSizeInPixels().width, 10.0f);
    EXPECT_EQ(blue->getRectInPixels().size.width, 30.0f);
    EXPECT_FALSE(blue->isRotated());
    EXPECT_EQ(blue->getOffsetInPixels().x, 0.0f);

    const auto atlas = engine::PropertyList::readFile("demo_gameimage.plist");
    ASSERT_TRUE(atlas) << atlas.error();
    const engine::ValueMap& metadata = atlas.value().at("metadata").asValueMap();
    EXPECT_EQ(metadata.at("format").asInt(), 2);
    EXPECT_EQ(metadata.at("textureFileName").asString(), "demo_gameimage.png");
    EXPECT_EQ(metadata.at("realTextureFileName").asString(), "demo_gameimage.png");
    const auto* texture = red->getTexture();
    // Compares the size written in the plist with that of the loaded texture, so the two output
    // files must agree.
    EXPECT_EQ(metadata.at("size").asString(), "{" + std::to_string(texture->getPixelsWide()) + "," +
                                                  std::to_string(texture->getPixelsHigh()) + "}");
    const engine::ValueMap& frame = atlas.value().at("frames").asValueMap().at("demo_red.png").asValueMap();
    // The source rectangle starts at the origin and spans the full 10 by 20 drawing.
    EXPECT_EQ(frame.at("sourceColorRect").asString(), "{{0,0},{10,20}}");
    EXPECT_EQ(frame.at("sourceSize").asString(), "{10,20}");
    EXPECT_EQ(frame.at("offset").asString(), "{0,0}");

    // The asset root set above points into the scratch directory. The frame and texture pointers
    // must not be used past here.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
}

}  // namespace
