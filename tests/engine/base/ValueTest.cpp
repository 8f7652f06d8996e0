#include "engine/base/Value.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ValueTest, TextBooleansAreFalseOnlyForZeroFalseAndEmpty) {
    const std::pair<const char*, bool> cases[] = {
        {"0", false},   {"false", false}, {"", false},     {"1", true},
        {"true", true}, {"yes", true},    {"FALSE", true},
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

TEST(ValueTest, CopiesAreDeep) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(original, copy);
}

}  // namespace
}  // namespace engine
