/*
 * Checks the PNG encoder and the file writer built on it with a fixed 3 × 2 picture: equal pixels
 * give equal bytes, bad images give an empty result, and a written file holds just what encodePng
 * returns. The file tests work in a temporary folder of their own.
 */
#include "engine/render/PngWriter.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "TempDirectory.h"

namespace engine {
namespace {

Image makeImage() {
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba = {255, 0,  0,  255, 0, 255, 0, 255, 0,   0,   255, 255,
                  10,  20, 30, 40,  0, 0,   0, 0,   255, 255, 255, 128};
    return image;
}

TEST(PngWriterTest, EncodesTheSameImageToTheSameBytes) {
    const std::vector<uint8_t> first = encodePng(makeImage());
    // Stops the test before std::equal could read past a shorter result.
    ASSERT_GT(first.size(), 8u);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), first.begin()));
    EXPECT_EQ(encodePng(makeImage()), first);
    Image changed = makeImage();
    // Byte 5 is the second pixel's green, so one step of one channel must show.
    changed.rgba[5] = 254;
    EXPECT_NE(encodePng(changed), first);
}

TEST(PngWriterTest, RefusesInvalidImagesAndUnwritablePaths) {
    Image wrongSize = makeImage();
    // Leaves 23 bytes where 3 × 2 × 4 = 24 are due.
    wrongSize.rgba.pop_back();
    EXPECT_TRUE(encodePng(wrongSize).empty());
    EXPECT_TRUE(encodePng(Image{}).empty());
    const testsupport::TempDirectory folder;
    EXPECT_FALSE(writePng(folder.file("png.png"), Image{}));
    EXPECT_FALSE(writePng(folder.file("no_such_dir/x/shot.png"), makeImage()));
}

TEST(PngWriterTest, WritesTheEncodedBytes) {
    const testsupport::TempDirectory folder;
    const std::string path = folder.file("shot.png");
    ASSERT_TRUE(writePng(path, makeImage()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, encodePng(makeImage()));
}

}  // namespace
}  // namespace engine
