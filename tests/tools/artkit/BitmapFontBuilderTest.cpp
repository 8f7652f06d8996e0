/*
 * Builds bitmap fonts from a real typeface and checks the description text together with the page
 * canvas. The fixture loads the typeface before each test, and each spec points into it. One test
 * sends the text through the engine's parser and compares the result with the canvas; the other
 * expects a refusal.
 */
#include <gtest/gtest.h>

#include "artkit/BitmapFontBuilder.h"
#include "artkit/FontLocator.h"
#include "engine/io/BitmapFontData.h"

namespace {

using namespace artkit;

class BitmapFontBuilderTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can
    // dereference m_font unchecked.
    void SetUp() override {
        const auto path = findFontFile("DejaVuSans-Bold.ttf", {});
        ASSERT_TRUE(path) << "DejaVuSans-Bold.ttf not found (fonts-dejavu-core)";
        m_font = Font::load(*path);
        ASSERT_TRUE(m_font);
    }
    // Specs hold a pointer to this font, so it must stay loaded while a font is being built.
    std::optional<Font> m_font;
};

TEST_F(BitmapFontBuilderTest, CentresDigitsInTheLine) {
    const BitmapFontSpec fontSpec{
        "digits", TextStyle{&*m_font, 40.0f, Color::hex(0xffffff), {}, Color::hex(0), 2.0f, {}, 0}, 100,
        "0123456789"};
    // Starts empty and is filled by buildBitmapFont, which returns the text separately.
    std::optional<Canvas> page;
    const auto text = buildBitmapFont(fontSpec, page);
    ASSERT_TRUE(text);
    ASSERT_TRUE(page);
    // Parsed by the engine's reader, as labels read it.
    const auto parsed = engine::BitmapFontData::parse(*text, "digits.fnt");
    ASSERT_TRUE(parsed) << parsed.error();
    const engine::BitmapFontData& font = parsed.value();
    EXPECT_EQ(font.common.lineHeight, 100);
    EXPECT_EQ(font.common.scaleW, page->width());
    EXPECT_EQ(font.common.scaleH, page->height());
    ASSERT_EQ(font.pages.size(), 1u);
    // The page file takes its name from the spec's "digits".
    EXPECT_EQ(font.pages[0], "digits.png");
    EXPECT_EQ(font.glyphs.size(), 11u) << "ten digits and the space";
    for (char d = '0'; d <= '9'; ++d) {
        const engine::BitmapGlyph* g = font.findGlyph(static_cast<std::uint32_t>(d));
        ASSERT_NE(g, nullptr) << d;
        // The glyph's middle (outline included) is within a few pixels of the line's middle.
        EXPECT_NEAR(static_cast<float>(g->yOffset) + static_cast<float>(g->height) * 0.5f, 50.0f, 4.0f) << d;
        // A glyph needs a positive advance, and its rectangle must end inside the page.
        EXPECT_GT(g->xAdvance, 0) << d;
        EXPECT_LE(g->x + g->width, page->width()) << d;
        EXPECT_LE(g->y + g->height, page->height()) << d;
    }
    ASSERT_NE(font.findGlyph(' '), nullptr);
    // The space was not among the requested characters, yet it has an entry, with no pixels of its
    // own.
    EXPECT_EQ(font.findGlyph(' ')->width, 0);
}

TEST_F(BitmapFontBuilderTest, RefusesCharactersTheFontLacks) {
    // The "A" is an ordinary letter, so a single missing character is enough to refuse the whole
    // font.
    const BitmapFontSpec fontSpec{
        "bad", TextStyle{&*m_font, 20.0f, Color::hex(0xffffff), {}, {}, 0.0f, {}, 0}, 30,
        "A\xEE\x80\x80"};  // U+E000, a private-use code point DejaVu has no glyph for
    std::optional<Canvas> page;
    EXPECT_FALSE(buildBitmapFont(fontSpec, page));
}

}  // namespace
