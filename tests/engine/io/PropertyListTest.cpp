/*
 * Feeds property lists to PropertyList, from a fixture file and from literal text, and checks both
 * the typed values and the errors that come back. Results arrive as a LoadResult, so ok() is
 * settled before value() or error() is read. The file tests go through the FileUtils singleton and
 * drop its instance beforehand, so that no state from elsewhere decides what they find; the text
 * tests need no files.
 */
#include "engine/io/PropertyList.h"

#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PropertyListTest, ReadsEveryValueType) {
    FileUtils::destroyInstance();
    FileUtils::getInstance().setAssetRoot(std::string(ZENTROVA_FIXTURE_DIR) + "/io");
    const LoadResult<ValueMap> result = PropertyList::readFile("values.plist");
    ASSERT_TRUE(result.ok()) << result.error();
    const ValueMap& map = result.value();
    EXPECT_EQ(map.at("name"), Value("Zentrova & friends"));
    EXPECT_EQ(map.at("empty"), Value(""));
    EXPECT_EQ(map.at("count"), Value(-42));
    // 2 to the power 32 does not fit a 32-bit int, so the reader gives a Double instead of cutting
    // the number down; -42 above stays whole.
    EXPECT_EQ(map.at("big").getType(), Value::Type::Double);
    EXPECT_DOUBLE_EQ(map.at("big").asDouble(), 4294967296.0);
    EXPECT_EQ(map.at("ratio"), Value(32.5));
    EXPECT_EQ(map.at("exponent"), Value(-150.0));
    EXPECT_EQ(map.at("on"), Value(true));
    EXPECT_EQ(map.at("off"), Value(false));
    // The time is expected as plain text and the bytes as a string, not as types of their own.
    EXPECT_EQ(map.at("when"), Value("2024-05-01T12:30:00Z"));
    EXPECT_EQ(map.at("bytes"), Value("Hello"));
    const ValueVector& list = map.at("list").asValueVector();
    // The size is asserted before indexing, since list[3] past the end would be undefined.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], Value(1));
    EXPECT_EQ(list[1], Value("two"));
    EXPECT_EQ(list[2].asValueMap().at("three"), Value(3.0));
    EXPECT_EQ(list[3].getType(), Value::Type::Vector);
    EXPECT_EQ(map.at("nested").asValueMap().at("anchorpoint"), Value("{0.5,0.5}"));
    FileUtils::destroyInstance();
}

TEST(PropertyListTest, ARootOtherThanADictionaryIsReadByReadValue) {
    const LoadResult<Value> value = PropertyList::readValue("<plist><array><true/></array></plist>");
    ASSERT_TRUE(value.ok()) << value.error();
    EXPECT_EQ(value.value(), Value(ValueVector{Value(true)}));
    // readString promises a ValueMap and so has to refuse the array that readValue hands back as
    // it is.
    EXPECT_FALSE(PropertyList::readString("<plist><array><true/></array></plist>").ok());
}

TEST(PropertyListTest, MalformedInputGivesAReasonNamingTheSource) {
    // Each row pairs a text with a part of the message expected for it, from incomplete XML
    // through a missing or empty root to keys without values and values that do not convert. An
    // empty integer counts as not a number, not as 0.
    const std::pair<const char*, const char*> cases[] = {
        {"<plist><dict><key>a</key><string>x</string>", "XML error"},
        {"", "XML error"},
        {"<dict><key>a</key><true/></dict>", "not <plist>"},
        {"<plist/>", "<plist> is empty"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><string>a</string><true/></dict></plist>", "where a <key> belongs"},
        {"<plist><dict><key>n</key><integer>12abc</integer></dict></plist>", "'12abc' is not a number"},
        {"<plist><dict><key>n</key><integer></integer></dict></plist>", "is not a number"},
        {"<plist><dict><key>r</key><real>one</real></dict></plist>", "'one' is not a number"},
        {"<plist><dict><key>d</key><data>%%%</data></dict></plist>", "not valid base64"},
        {"<plist><dict><key>u</key><uuid/></dict></plist>", "unknown element <uuid>"},
        {"<plist><array/></plist>", "not a <dict>"},
    };
    for (const auto& [text, reason] : cases) {
        const LoadResult<ValueMap> result = PropertyList::readString(text, "bad.plist");
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_NE(result.error().find("bad.plist: "), std::string::npos) << result.error();
        EXPECT_NE(result.error().find(reason), std::string::npos) << text << " -> " << result.error();
    }
}

TEST(PropertyListTest, DeepNestingIsAnErrorNotAStackOverflow) {
    // Every array opened is also closed, so the depth is the one thing left to refuse. Recursing
    // through all 5000 levels could exhaust the stack before an error was given.
    std::string text = "<plist>";
    for (int i = 0; i < 5000; ++i) {
        text += "<array>";
    }
    for (int i = 0; i < 5000; ++i) {
        text += "</array>";
    }
    text += "</plist>";
    const LoadResult<Value> result = PropertyList::readValue(text, "deep.plist");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("nesting deeper"), std::string::npos) << result.error();
}

TEST(PropertyListTest, AMissingFileIsAFailureNamingIt) {
    FileUtils::destroyInstance();
    const LoadResult<ValueMap> result = PropertyList::readFile("no_such_file.plist");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "no_such_file.plist: file not found or unreadable");
}

}  // namespace
}  // namespace engine
