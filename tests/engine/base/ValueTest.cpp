/*
 * Pins how a Value turns text, numbers and booleans into one another, what happens to a double
 * that an int cannot hold, and that copying a Value also copies the containers inside it. The
 * tests build their values on the spot and share no state.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(ValueTest, TextBooleansAreFalseOnlyForZeroAndFalse) {
    // The match is on the exact text: other casing, "00", a stray space and even the empty text
    // count as true.
    const std::pair<const char*, bool> cases[] = {
        {"0", false},    {"false", false}, {"", true},  {"1", true},     {"true", true},   {"yes", true},
        {"FALSE", true}, {"00", true},     {"x", true}, {"falsy", true}, {"false ", true}, {" 0", true},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Value(text).asBool(), expected) << text;
    }
}

TEST(ValueTest, NumbersConvertBetweenTypes) {
    EXPECT_EQ(Value("42.9").asInt(), 42);
    EXPECT_EQ(Value("abc").asInt(), 0);
    EXPECT_FLOAT_EQ(Value(3).asFloat(), 3.0f);
    EXPECT_EQ(Value(2.5).asInt(), 2);
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(12).asString(), "12");
}

// body_fuzz found a "filter_maskBits" of 6.7e126 in a body file, whose conversion to int overflowed.
TEST(ValueTest, NumbersBeyondAnIntClampToItsEnds) {
    // -2147483647.9 is still in range, so it truncates toward zero to -2147483647 instead of
    // clamping. NaN is nearer to neither end and gives 0.
    const std::pair<Value, int> cases[] = {
        {Value(6.66667e126), std::numeric_limits<int>::max()},
        {Value(-1e300), std::numeric_limits<int>::min()},
        {Value(2147483647.9), std::numeric_limits<int>::max()},
        {Value(-2147483648.0), std::numeric_limits<int>::min()},
        {Value(-2147483647.9), -2147483647},
        {Value(std::numeric_limits<double>::quiet_NaN()), 0},
        {Value(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max()},
        {Value("1e40"), std::numeric_limits<int>::max()},
        {Value("-1e40"), std::numeric_limits<int>::min()},
        {Value("nan"), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(value.asInt(), expected) << value.asString();
    }
}

TEST(ValueTest, CopiesAreDeep) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // The push goes through the map into its vector, so a copy sharing either container would make
    // the original's list 3 long too.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(original, copy);
}

}  // namespace
}  // namespace engine
