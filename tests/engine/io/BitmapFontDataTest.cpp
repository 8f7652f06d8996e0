/*
 * Checks that a BMFont description loads to the same data from its text form and its XML form, and
 * that a broken one gives a failure with a readable reason. Fixture files go through loadFile into
 * one shared set of expectations, while small inline descriptions go through parse, which takes
 * the name to use in its messages. The result has to be tested with ok() before its value is used.
 */
#include "engine/io/BitmapFontData.h"

#include "IoTestSupport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using BitmapFontDataTest = IoFixtureTest;

// Shared by both forms so that they cannot drift apart. It returns void because the fatal ASSERT
// macros need that; when one fails it leaves only this helper, and the calling test carries on.
void expectFixtureFont(const BitmapFontData& font) {
    EXPECT_EQ(font.info.face, "Fixture Sans");
    EXPECT_EQ(font.info.size, 32);
    EXPECT_TRUE(font.info.bold);
    EXPECT_FALSE(font.info.italic);
    EXPECT_TRUE(font.info.unicode);
    EXPECT_EQ(font.info.padding, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(font.info.spacing, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(font.common.lineHeight, 36);
    EXPECT_EQ(font.common.base, 29);
    EXPECT_EQ(font.common.scaleW, 32);
    EXPECT_EQ(font.common.scaleH, 16);
    EXPECT_EQ(font.pages, std::vector<std::string>{"font.png"});
    ASSERT_EQ(font.glyphs.size(), 3u);
    const BitmapGlyph* v = font.findGlyph('V');
    // Fatal, because the lines below dereference the pointer. findGlyph answers a character the
    // font lacks with null, as for 'Z' further down.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 10);
    EXPECT_EQ(v->width, 10);
    EXPECT_EQ(v->height, 12);
    EXPECT_EQ(v->xOffset, -1);
    EXPECT_EQ(v->yOffset, 4);
    EXPECT_EQ(v->xAdvance, 10);
    // 0x3042 is a hiragana letter, so glyphs are looked up by code point and not by a single byte.
    const BitmapGlyph* hiragana = font.findGlyph(0x3042);
    ASSERT_NE(hiragana, nullptr);
    EXPECT_EQ(hiragana->xAdvance, 14);
    EXPECT_EQ(font.findGlyph('Z'), nullptr);
    // Kerning depends on the order of the pair: A before V gives -2, V before A gives -1. A to A
    // gives 0, meaning no adjustment.
    EXPECT_EQ(font.kerning('A', 'V'), -2);
    EXPECT_EQ(font.kerning('V', 'A'), -1);
    EXPECT_EQ(font.kerning('A', 'A'), 0);
}

TEST_F(BitmapFontDataTest, ReadsTheTextForm) {
    const LoadResult<BitmapFontData> font = BitmapFontData::loadFile("font.fnt");
    ASSERT_TRUE(font.ok()) << font.error();
    expectFixtureFont(font.value());
}

TEST_F(BitmapFontDataTest, ReadsTheXmlFormToTheSameData) {
    const LoadResult<BitmapFontData> font = BitmapFontData::loadFile("font_xml.fnt");
    ASSERT_TRUE(font.ok()) << font.error();
    expectFixtureFont(font.value());
}

TEST(BitmapFontOptionalPartsTest, CountsAndKerningsAreOptionalAndUnknownLinesIgnored) {
    // Leaves out the character count and the kerning block, ends its lines with CRLF, quotes a
    // file name that contains a space and closes with an unknown line. None of these may fail the
    // load.
    const std::string text =
        "info face=\"x\" size=8\r\n"
        "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\r\n"
        "page id=0 file=\"a b.png\"\r\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\r\n"
        "somethingnew key=1\r\n";
    const LoadResult<BitmapFontData> font = BitmapFontData::parse(text, "minimal.fnt");
    ASSERT_TRUE(font.ok()) << font.error();
    EXPECT_EQ(font.value().pages.at(0), "a b.png");
    EXPECT_EQ(font.value().findGlyph(' ')->xAdvance, 4);
    EXPECT_TRUE(font.value().kernings.empty());
}

TEST(BitmapFontMalformedTest, EachBrokenFontGivesAClearError) {
    const std::string common = "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n";
    const std::string page = "page id=0 file=\"a.png\"\n";
    // The valid common and page lines are put in front where needed, so that each text reaches the
    // check it is meant for. "page id=1" alone shows that page ids must start at 0 without a gap,
    // and "page=3" that a glyph may only name a page that exists.
    const std::pair<std::string, const char*> cases[] = {
        {"", "no 'common' block"},
        {page, "no 'common' block"},
        {common, "no page"},
        {"common lineHeight=ten base=8\n" + page, "'common' lineHeight='ten' is not an integer"},
        {"common base=8\n" + page, "'common' lacks 'lineHeight'"},
        {common + "page id=0\n", "page 0 has no file"},
        {common + "page id=9999 file=\"a.png\"\n", "page id 9999 is out of range"},
        {common + "page id=1 file=\"b.png\"\n", "page 0 is missing"},
        {common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0\n",
         "'char' lacks 'xadvance'"},
        {common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n",
         "uses page 3"},
        {common + page + "kerning first=65 second=66 amount=x\n", "'kerning' amount='x' is not an integer"},
        {"info padding=1,2\n" + common + page, "padding needs 4 values"},
        {"<font><common lineHeight=\"10\" base=\"8\"/>", "XML error"},
        {"<fnt/>", "root element is <fnt>, not <font>"},
        {"BMF\x03binary", "binary BMFont form is not supported"},
    };
    for (const auto& [text, reason] : cases) {
        const LoadResult<BitmapFontData> result = BitmapFontData::parse(text, "broken.fnt");
        ASSERT_FALSE(result.ok()) << text;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix: each message must open with the name given to parse.
        EXPECT_EQ(result.error().rfind("broken.fnt: ", 0), 0u) << result.error();
        EXPECT_NE(result.error().find(reason), std::string::npos) << reason << " <- " << result.error();
    }
}

TEST_F(BitmapFontDataTest, AMissingFontIsAFailureNamingIt) {
    const LoadResult<BitmapFontData> result = BitmapFontData::loadFile("none.fnt");
    ASSERT_FALSE(result.ok());
    // The message follows the same "name: reason" pattern as a parse error, so callers can log
    // either one as it is.
    EXPECT_EQ(result.error(), "none.fnt: file not found or unreadable");
}

}  // namespace
}  // namespace engine
