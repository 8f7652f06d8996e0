/*
 * Renders fixture maps through StageRenderer and samples single pixels to show that pieces land
 * where the map puts them, in the colour of their type. colourAt links the two sides: it turns a
 * map rectangle, with y upward, into a picture pixel, with y downward. The last test goes through
 * a PNG file on disk instead, including a path that cannot be written.
 */
#include "stagekit/StageRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "TempDirectory.h"

namespace stagekit {
namespace {

std::string fixture(const std::string& name) {
    return std::string(ZENTROVA_FIXTURE_DIR) + "/stagekit/" + name;
}

// The pixel at the centre of a map rectangle.
std::uint32_t colourAt(const Picture& picture, const MapRect& r) {
    const int x = static_cast<int>((r.x + r.width / 2) * StageRenderer::kPixelsPerPoint);
    // Map y grows upward and picture y downward, so the centre is measured down from kViewTop
    // before scaling.
    const int y =
        static_cast<int>((StageRenderer::kViewTop - (r.y + r.height / 2)) * StageRenderer::kPixelsPerPoint);
    return picture.at(x, y);
}

TEST(StageRendererTest, DrawsPiecesInTheirColoursWhereTheyStand) {
    std::string error;
    const auto map = TmxFile::read(fixture("good.tmx"), error);
    ASSERT_TRUE(map.has_value()) << error;
    const Picture picture = StageRenderer::render(*map);
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 672);
    for (const TmxObject& o : map->group("enemy")->objects) {
        EXPECT_EQ(colourAt(picture, o.rect), StageRenderer::pieceColour(std::stoi(o.name)))
            << "object " << o.id;
    }
    EXPECT_NE(colourAt(picture, StageGeometry::cellRect(0, 0)),
              colourAt(picture, StageGeometry::cellRect(-1, 0)))
        << "walls differ from the lot";
}

TEST(StageRendererTest, HintShowsTheSolvedPosition) {
    std::string error;
    const auto hint = TmxFile::read(fixture("good_hint.tmx"), error);
    ASSERT_TRUE(hint.has_value()) << error;
    const Picture picture = StageRenderer::render(*hint);
    EXPECT_EQ(colourAt(picture, StageGeometry::cellRect(3, 0)), StageRenderer::pieceColour(0));
    EXPECT_NE(colourAt(picture, StageGeometry::cellRect(3, 4)), StageRenderer::pieceColour(0));
}

TEST(StageRendererTest, WritesAPng) {
    std::string error;
    const auto map = TmxFile::read(fixture("good.tmx"), error);
    ASSERT_TRUE(map.has_value());
    const testsupport::TempDirectory folder;
    const std::string path = folder.file("render.png");
    ASSERT_TRUE(StageRenderer::savePng(*map, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with a byte outside ASCII, so the letters begin at index 1; the zeroed
    // buffer makes a short read fail the comparison.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(std::remove(path.c_str()), 0);
    // A directory can be removed only once it is empty, so the file has to go first.
    EXPECT_EQ(std::remove(folder.path().c_str()), 0);
    EXPECT_FALSE(StageRenderer::savePng(*map, "no/such/folder/x.png", error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace stagekit
