#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AssetReaders.h"
#include "artkit/AtlasBuilder.h"
#include "artkit/Shapes.h"

namespace {

using artkit::AtlasBuilder;
using artkit::Canvas;
using artkit::Color;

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
    for (const auto& f : frames) {
        sheet.add(f.name, solid(f.w, f.h, 0x336699));
    }
    const auto layout = sheet.pack();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->frames.size(), std::size(frames));
    for (size_t i = 0; i < layout->frames.size(); ++i) {
        const auto& r = layout->frames[i].rect;
        EXPECT_EQ(layout->frames[i].name, frames[i].name);
        EXPECT_EQ(r.width, frames[i].w);
        EXPECT_EQ(r.height, frames[i].h);
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.width, layout->width - 1);
        EXPECT_LE(r.y + r.height, layout->height - 1);
        for (size_t j = 0; j < i; ++j) {
            const auto& o = layout->frames[j].rect;
            // At least one pixel of gap, so filtering never reaches a neighbour.
            const bool apart =
                r.x + r.width < o.x || o.x + o.width < r.x || r.y + r.height < o.y || o.y + o.height < r.y;
            EXPECT_TRUE(apart) << frames[i].name << " touches " << frames[j].name;
        }
    }
}

TEST(AtlasBuilder, RefusesFramesThatCannotFit) {
    AtlasBuilder sheet("too_big");
    sheet.add("huge.png", solid(300, 300, 0));
    EXPECT_FALSE(sheet.pack(256, 256));
}

TEST(AtlasBuilder, WritesTheClassicPlistNamedAfterTheSheet) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "artkit_atlas_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    AtlasBuilder sheet("demo_gameimage");
    sheet.add("demo_red.png", solid(10, 20, 0xff0000));
    sheet.add("demo_blue.png", solid(30, 5, 0x0000ff));
    ASSERT_TRUE(sheet.write(dir.string()));

    std::string error;
    const auto info = artkit_test::readSheet((dir / "demo_gameimage.plist").string(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->textureFileName, "demo_gameimage.png");
    const auto size = artkit_test::pngSize((dir / "demo_gameimage.png").string());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->first, info->width);
    EXPECT_EQ(size->second, info->height);
    ASSERT_EQ(info->frames.size(), 2u);
    EXPECT_EQ(info->frames.at("demo_red.png").width, 10);
    EXPECT_EQ(info->frames.at("demo_red.png").height, 20);
    EXPECT_EQ(info->frames.at("demo_blue.png").width, 30);
    EXPECT_FALSE(info->rotated.at("demo_blue.png"));

    const std::string text = artkit_test::readFile((dir / "demo_gameimage.plist").string()).value_or("");
    for (const char* piece :
         {"<key>offset</key>", "<string>{0,0}</string>", "<key>sourceColorRect</key>",
          "<string>{{0,0},{10,20}}</string>", "<key>sourceSize</key>", "<string>{10,20}</string>",
          "<key>realTextureFileName</key>", "<integer>2</integer>"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
