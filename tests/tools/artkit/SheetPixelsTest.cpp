// Every sheet and font page decodes to the very pixels the art kit drew when these checksums were taken:
// a change of PNG writer, its settings or the engine's decoder must not move a single byte of RGBA.
// The folder is the committed assets, or $ZENTROVA_ARTKIT_DIR for freshly generated content.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/Texture.h"

namespace artkit_test {
namespace {

std::string assetDir() {
    const char* dir = std::getenv("ZENTROVA_ARTKIT_DIR");
    return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(ZENTROVA_ASSET_DIR);
}

// 64-bit FNV-1a of the decoded RGBA bytes.
std::uint64_t checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

struct SheetPixels {
    const char* file;
    int width;
    int height;
    std::uint64_t rgbaChecksum;
};

void PrintTo(const SheetPixels& sheet, std::ostream* out) {
    *out << sheet.file;
}

class SheetPixelsTest : public ::testing::TestWithParam<SheetPixels> {};

TEST_P(SheetPixelsTest, DecodesToTheDrawnPixels) {
    const SheetPixels& sheet = GetParam();
    const std::string path = assetDir() + "/" + sheet.file;
    const auto texture = engine::Texture::createWithFile(sheet.file, path);
    const std::vector<std::uint8_t>& rgba = texture->pixels();
    ASSERT_EQ(texture->getPixelsWide(), sheet.width);
    ASSERT_EQ(texture->getPixelsHigh(), sheet.height);
    ASSERT_EQ(rgba.size(),
              static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4u);
    EXPECT_EQ(checksum(rgba), sheet.rgbaChecksum);
}

INSTANTIATE_TEST_SUITE_P(
    EverySheet, SheetPixelsTest,
    ::testing::Values(SheetPixels{"images/ending_gameimage.png", 1024, 1816, 0x25934b923b61074dull},
                      SheetPixels{"images/help_gameimage.png", 1024, 444, 0x4d3afc054af37d18ull},
                      SheetPixels{"images/main_gameimage.png", 2048, 1412, 0x5a2a532ec15d45a3ull},
                      SheetPixels{"images/select_gameimage.png", 1024, 1684, 0xb010187b86a5f7fdull},
                      SheetPixels{"images/title_gameimage.png", 2048, 1412, 0xf421ef39991089c7ull},
                      SheetPixels{"fonts/ending_font.png", 1024, 664, 0x44c5729be33af3a4ull},
                      SheetPixels{"fonts/hint_font.png", 1024, 428, 0xdd87e27249ee18fbull},
                      SheetPixels{"fonts/main_font.png", 512, 212, 0x6f18a282b2a36e95ull},
                      SheetPixels{"fonts/select_font_green.png", 512, 248, 0xc9b066c0a5f52a94ull},
                      SheetPixels{"fonts/select_font_white.png", 512, 248, 0x0e2ef7cbd43ef4b5ull}));

}  // namespace
}  // namespace artkit_test
