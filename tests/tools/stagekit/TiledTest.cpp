/*
 * Runs two external programs over a list of map files and compares what comes out with what went
 * in. For each path the rasterizer must leave a non-empty picture and the export a second map
 * file; both maps are then parsed and compared object by object. The two output names are reused
 * from map to map, so they are deleted before and after each round.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>

#include "TempDirectory.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageWriter.h"

// Tiled's own tools must accept what we write, and a map Tiled re-saves must read back the same.
// ZENTROVA_TILED_ALL=1 runs every committed stage and hint instead of a sample.
namespace stagekit {
namespace {

std::vector<std::string> mapsToTry() {
    const std::string fixtures = std::string(ZENTROVA_FIXTURE_DIR) + "/stagekit/";
    const std::string stages = std::string(ZENTROVA_ASSET_DIR) + "/stages/";
    std::vector<std::string> maps = {fixtures + "good.tmx", fixtures + "good_hint.tmx"};
    const char* all = std::getenv("ZENTROVA_TILED_ALL");
    const bool every = all != nullptr && std::string(all) == "1";
    // The sample takes stages 1, 67, 133 and 199, which makes 10 maps with the two fixtures; a
    // step of 1 makes 402.
    for (int stage = 1; stage <= 200; stage += every ? 1 : 66) {
        maps.push_back(stages + StageWriter::stageFileName(stage));
        maps.push_back(stages + StageWriter::hintFileName(stage));
    }
    return maps;
}

int run(const std::string& command) {
    // The offscreen platform lets the Qt programs run without a display. system returns a status
    // rather than a plain exit code, so callers just compare it with 0.
    return std::system(("QT_QPA_PLATFORM=offscreen " + command + " 2>/dev/null").c_str());
}

long fileSize(const std::string& path) {
    struct stat info {};
    // A missing file gives -1, so the caller's single check for more than 0 catches both a missing
    // and an empty file.
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

void expectSameObjects(const TmxMap& a, const TmxMap& b, const std::string& what) {
    ASSERT_EQ(a.groups.size(), b.groups.size()) << what;
    // Map y is measured from the bottom edge, so the total height in pixels matters, not how it
    // splits into tiles.
    EXPECT_EQ(a.height * a.tileHeight, b.height * b.tileHeight) << what;
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
        EXPECT_EQ(a.groups[g].name, b.groups[g].name) << what;
        ASSERT_EQ(a.groups[g].objects.size(), b.groups[g].objects.size()) << what;
        for (std::size_t i = 0; i < a.groups[g].objects.size(); ++i) {
            const TmxObject& x = a.groups[g].objects[i];
            const TmxObject& y = b.groups[g].objects[i];
            EXPECT_EQ(x.id, y.id) << what;
            EXPECT_EQ(x.name, y.name) << what << " object " << x.id;
            EXPECT_EQ(x.type, y.type) << what << " object " << x.id;
            EXPECT_FLOAT_EQ(x.rect.x, y.rect.x) << what << " object " << x.id;
            EXPECT_FLOAT_EQ(x.rect.y, y.rect.y) << what << " object " << x.id;
            EXPECT_FLOAT_EQ(x.rect.width, y.rect.width) << what << " object " << x.id;
            EXPECT_FLOAT_EQ(x.rect.height, y.rect.height) << what << " object " << x.id;
            EXPECT_EQ(x.properties, y.properties) << what << " object " << x.id;
        }
    }
}

TEST(TiledTest, RasterizerRendersAndTiledResavesTheSameObjects) {
    const testsupport::TempDirectory folder;
    const std::string out = folder.path() + "/";
    for (const std::string& path : mapsToTry()) {
        const std::string png = out + "stagekit_tiled.png";
        const std::string resaved = out + "stagekit_tiled.tmx";
        // A leftover file would let a run that wrote nothing pass. In the first round there is
        // nothing to delete, so the result is ignored.
        std::remove(png.c_str());
        std::remove(resaved.c_str());
        EXPECT_EQ(run(std::string(TMXRASTERIZER_EXECUTABLE) + " '" + path + "' '" + png + "'"), 0) << path;
        EXPECT_GT(fileSize(png), 0) << path;
        ASSERT_EQ(run(std::string(TILED_EXECUTABLE) + " --export-map tmx '" + path + "' '" + resaved + "'"),
                  0)
            << path;
        std::string error;
        const auto original = TmxFile::read(path, error);
        ASSERT_TRUE(original.has_value()) << error;
        const auto back = TmxFile::read(resaved, error);
        ASSERT_TRUE(back.has_value()) << error;
        expectSameObjects(*original, *back, path);
        std::remove(png.c_str());
        std::remove(resaved.c_str());
        // Hint maps hold no grid group, so the move count is compared for full stages alone.
        if (original->group("grid") != nullptr) {
            EXPECT_EQ(StageCheck::check(*back).moves, StageCheck::check(*original).moves) << path;
        }
    }
    std::remove(out.c_str());
}

}  // namespace
}  // namespace stagekit
