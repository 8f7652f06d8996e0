#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "artkit/BitmapFontBuilder.h"
#include "artkit/FontLocator.h"

namespace {

using namespace artkit;

std::map<std::string, int> fieldsOf(const std::string& text, const std::string& prefix) {
    std::map<std::string, int> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos && word[eq + 1] != '"') {
                out[word.substr(0, eq)] = std::atoi(word.c_str() + eq + 1);
            }
        }
        break;
    }
    return out;
}

class BitmapFontBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto path = findFontFile("DejaVuSans-Bold.ttf", {});
        ASSERT_TRUE(path) << "DejaVuSans-Bold.ttf not found (fonts-dejavu-core)";
        m_font = Font::load(*path);
        ASSERT_TRUE(m_font);
    }
    std::optional<Font> m_font;
};

TEST_F(BitmapFontBuilderTest, CentresDigitsInTheLine) {
    const BitmapFontSpec spec{
        "digits", TextStyle{&*m_font, 40.0f, Color::hex(0xffffff), {}, Color::hex(0), 2.0f, {}, 0}, 100,
        "0123456789"};
    std::optional<Canvas> page;
    const auto text = buildBitmapFont(spec, page);
    ASSERT_TRUE(text);
    ASSERT_TRUE(page);
    const auto common = fieldsOf(*text, "common ");
    EXPECT_EQ(common.at("lineHeight"), 100);
    EXPECT_EQ(common.at("scaleW"), page->width());
    EXPECT_EQ(common.at("scaleH"), page->height());
    for (char d = '0'; d <= '9'; ++d) {
        const auto glyph = fieldsOf(*text, "char id=" + std::to_string(static_cast<int>(d)) + " ");
        ASSERT_FALSE(glyph.empty()) << d;
        // The glyph's middle (outline included) is within a few pixels of the line's middle.
        const float middle =
            static_cast<float>(glyph.at("yoffset")) + static_cast<float>(glyph.at("height")) * 0.5f;
        EXPECT_NEAR(middle, 50.0f, 4.0f) << d;
        EXPECT_GT(glyph.at("xadvance"), 0) << d;
        EXPECT_LE(glyph.at("x") + glyph.at("width"), page->width()) << d;
        EXPECT_LE(glyph.at("y") + glyph.at("height"), page->height()) << d;
    }
    EXPECT_EQ(fieldsOf(*text, "chars ").at("count"), 11) << "ten digits and the space";
    EXPECT_EQ(fieldsOf(*text, "char id=32 ").at("width"), 0);
}

TEST_F(BitmapFontBuilderTest, RefusesCharactersTheFontLacks) {
    const BitmapFontSpec spec{"bad", TextStyle{&*m_font, 20.0f, Color::hex(0xffffff), {}, {}, 0.0f, {}, 0},
                              30,
                              "A\xEE\x80\x80"};  // U+E000, a private-use code point DejaVu has no glyph for
    std::optional<Canvas> page;
    EXPECT_FALSE(buildBitmapFont(spec, page));
}

}  // namespace
