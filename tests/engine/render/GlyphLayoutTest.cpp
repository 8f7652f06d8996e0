#include "engine/render/GlyphLayout.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A font of three glyphs: 'A' 10 px wide advancing 12, 'B' 8 wide advancing 9, 'V' with kerning after 'A'.
BitmapFontData makeFont() {
    BitmapFontData font;
    font.common.lineHeight = 20;
    font.common.base = 16;
    font.pages = {"page.png"};
    auto add = [&font](std::uint32_t id, int x, int width, int xOffset, int yOffset, int height,
                       int advance) {
        BitmapGlyph glyph;
        glyph.id = id;
        glyph.x = x;
        glyph.y = 2;
        glyph.width = width;
        glyph.height = height;
        glyph.xOffset = xOffset;
        glyph.yOffset = yOffset;
        glyph.xAdvance = advance;
        font.glyphs[id] = glyph;
    };
    add('A', 0, 10, 1, 4, 12, 12);
    add('B', 10, 8, 0, 2, 14, 9);
    add('V', 20, 10, 0, 4, 12, 11);
    add(0x3042, 30, 16, 0, 0, 18, 18);  // あ
    add(' ', 50, 0, 0, 0, 0, 5);
    font.kernings[{'A', 'V'}] = -3;
    return font;
}

TEST(GlyphLayoutTest, PlacesGlyphsWithAdvanceKerningAndOffsets) {
    const BitmapFontData font = makeFont();
    const GlyphLayout layout = layoutText(font, "ABAV", TextAlignment::Left);
    ASSERT_EQ(layout.glyphs.size(), 4u);
    // Pen: A at 0, B at 12, A at 21, V at 33 - 3 = 30.
    EXPECT_EQ(layout.glyphs[0].quad, Rect(1, 20 - 4 - 12, 10, 12));
    EXPECT_EQ(layout.glyphs[1].quad, Rect(12, 20 - 2 - 14, 8, 14));
    EXPECT_EQ(layout.glyphs[2].quad.origin.x, 22.0f);
    EXPECT_EQ(layout.glyphs[3].quad.origin.x, 30.0f);
    EXPECT_EQ(layout.glyphs[1].sourceInPixels, Rect(10, 2, 8, 14));
    EXPECT_EQ(layout.sizeInPixels, Size(41, 20));
    EXPECT_EQ(layout.lineCount, 1);
    EXPECT_TRUE(layout.missing.empty());
}

TEST(GlyphLayoutTest, AlignsLinesInsideTheWidest) {
    const BitmapFontData font = makeFont();
    struct Case {
        TextAlignment alignment;
        float secondLineX;
    };
    // Line 1 "AAA" is 36 wide, line 2 "B" is 9 wide: the B moves by 0, 13.5 or 27.
    const Case cases[] = {
        {TextAlignment::Left, 0.0f}, {TextAlignment::Center, 13.5f}, {TextAlignment::Right, 27.0f}};
    for (const Case& c : cases) {
        const GlyphLayout layout = layoutText(font, "AAA\nB", c.alignment);
        ASSERT_EQ(layout.glyphs.size(), 4u);
        EXPECT_EQ(layout.lineCount, 2);
        EXPECT_EQ(layout.sizeInPixels, Size(36, 40));
        EXPECT_EQ(layout.glyphs[3].quad.origin.x, c.secondLineX);
        // The second line sits one line height below the first.
        EXPECT_EQ(layout.glyphs[3].quad.origin.y, 40.0f - 20.0f - 2.0f - 14.0f);
        EXPECT_EQ(layout.glyphs[0].quad.origin.x, 1.0f);
    }
}

TEST(GlyphLayoutTest, ReadsUtf8AndReportsMissingGlyphsOnce) {
    const BitmapFontData font = makeFont();
    const GlyphLayout layout = layoutText(font, "A\xE3\x81\x82zz", TextAlignment::Left);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_EQ(layout.glyphs[1].codePoint, 0x3042u);
    EXPECT_EQ(layout.glyphs[1].quad.origin.x, 12.0f);
    EXPECT_EQ(layout.missing, std::vector<std::uint32_t>{'z'});
}

TEST(GlyphLayoutTest, WrapsAtTheLastSpaceOnlyWhenAWidthIsGiven) {
    const BitmapFontData font = makeFont();
    // "AA BB AA": AA = 24, space 5, BB = 18 (right edge 12 + 8 = 20 on the B), AA again.
    EXPECT_EQ(layoutText(font, "AA BB AA", TextAlignment::Left).lineCount, 1);
    const GlyphLayout wrapped = layoutText(font, "AA BB AA", TextAlignment::Left, 50.0f);
    EXPECT_EQ(wrapped.lineCount, 2);
    ASSERT_EQ(wrapped.glyphs.size(), 7u);  // the space that broke the line is gone
    // "AA BB" is 24 + 5 + 18 = 47 wide; "AA" starts the second line.
    EXPECT_EQ(wrapped.sizeInPixels.width, 47.0f);
    EXPECT_EQ(wrapped.glyphs[5].quad.origin.x, 1.0f);
    EXPECT_EQ(wrapped.glyphs[5].quad.origin.y, 40.0f - 20.0f - 4.0f - 12.0f);
    // A word longer than the width stays whole.
    EXPECT_EQ(layoutText(font, "AAAAAA", TextAlignment::Left, 20.0f).lineCount, 1);
}

TEST(GlyphLayoutTest, EmptyTextHasOneEmptyLine) {
    const GlyphLayout layout = layoutText(makeFont(), "", TextAlignment::Center);
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(layout.sizeInPixels, Size(0, 20));
}

TEST(GlyphLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xF0\x9F\x9A\x97", {0x1F697}},
        {"\xC3", {0xFFFD}},
        {"\xE3\x81", {0xFFFD, 0xFFFD}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace engine
