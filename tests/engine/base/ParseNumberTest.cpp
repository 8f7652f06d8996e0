/*
 * Holds the number parser to strtof, strtod and strtoll over one shared list of spellings, then to
 * tables of expected results for boundaries and for the points where it differs from them.
 * parseNumberPrefix reads the number at the front of a text and reports its length, its value and
 * whether it was in range, a length of 0 meaning that there was none. parseNumber accepts a whole
 * text in range or gives nothing, and parseNumberAmidBlanks accepts a whole text with blanks
 * around it. The results must stay the same under a locale with a decimal comma.
 */
#include "engine/base/ParseNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Spellings whose front every number type must read as the C library reads it (no blanks before: those
// are the callers' to take off).
const char* const kSpellings[] = {
    "0",
    "7",
    "-7",
    "+8",
    "0012",
    "-0",
    "123456789",
    "2147483647",
    "-2147483648",
    "2147483648",
    "-2147483649",
    "99999999999999999999",
    "-99999999999999999999",
    "4294967295",
    "4294967296",
    "12.5",
    "-0.25",
    "3.",
    ".5",
    "-.5",
    "1e3",
    "2E-2",
    "1e",
    "1e+",
    "5x",
    "12abc",
    "1,5",
    "1-2",
    "0x10",
    "-0x1p3",
    "0x",
    "0x.8",
    "0xg",
    "inf",
    "-INF",
    "Infinity",
    "nan",
    "NaN",
    "-nan",
    "1e39",
    "-1e39",
    "1e-50",
    "1e400",
    "-1e400",
    "1e-400",
    "0.0000000000000000000000000000000000000000000000001",
    "1e99999999999999999999",
    "1e-99999999999999999999",
    "",
    "-",
    "+",
    "+-5",
    "-+5",
    "--5",
    "five",
    " 5",
    "\t5",
    ".",
    "-.",
    "e5",
};

// Reads the text with both parsers and compares length, value and sign. The length to match is how
// far the C function moved its end pointer: "12abc" gives 2, and "1e+" gives 1, because an
// exponent without digits does not belong to the number.
template <typename T>
void expectSameAsC(const char* text, T (*reference)(const char*, char**)) {
    char* end = nullptr;
    const T expected = reference(text, &end);
    const ParsedNumber<T> parsed = parseNumberPrefix<T>(text);
    // The C library skips blanks; these are refused here.
    const std::size_t length = text[0] == ' ' || text[0] == '\t' ? 0 : static_cast<std::size_t>(end - text);
    EXPECT_EQ(parsed.length, length) << "'" << text << "'";
    // With nothing read there is no value to compare.
    if (length == 0) {
        return;
    }
    // A NaN is unequal even to itself, so it is recognised by kind, and its sign is compared apart
    // for "-nan".
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(parsed.value)) << text;
        EXPECT_EQ(std::signbit(parsed.value), std::signbit(expected)) << text;
    } else {
        EXPECT_EQ(parsed.value, expected) << text;
        // -0.0 == 0.0 holds, so only the sign bit shows that "-0" kept its minus.
        EXPECT_EQ(std::signbit(parsed.value), std::signbit(expected)) << text;
    }
}

TEST(ParseNumberTest, FloatsReadAsStrtofAndDoublesAsStrtod) {
    for (const char* text : kSpellings) {
        // The float reference is strtof, not a narrowed strtod: "1e39" is infinite as a float and
        // finite as a double.
        expectSameAsC<float>(text, std::strtof);
        expectSameAsC<double>(text, std::strtod);
    }
}

// Hexadecimal readings round once, at the last bit of the type, down to the smallest subnormal; beyond the
// range they are marked. Each row is a boundary of float or double.
TEST(ParseNumberTest, HexadecimalFloatsRoundOnceAtEveryBoundary) {
    // inRange speaks of the float reading; what is expected of the double's range follows from
    // asDouble in the loop.
    struct Case {
        const char* text;
        bool inRange;
        float asFloat;
        double asDouble;
    };
    // The smallest positive values, 2^-149 for float and 2^-1074 for double. Exactly half of one
    // is a tie that goes to the even neighbour, 0; anything above the half must give the smallest
    // value.
    const float minFloat = std::numeric_limits<float>::denorm_min();
    const double minDouble = std::numeric_limits<double>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    // The last row shows why rounding may happen only once. Its text is 2^-1075 + 2^-1131, just
    // above half the smallest double, so it rounds up to that double. Cutting it to 53 bits first
    // would drop the final 1, leave an exact tie and end at 0.
    const Case cases[] = {
        {"0x1p-149", true, minFloat, 0x1p-149},
        {"0x1p-150", false, 0.0f, 0x1p-150},                        // a tie rounds to even: 0
        {"0x1.000001p-150", true, minFloat, 0x1.000001p-150},       // just above the tie
        {"0x1.8p-149", true, 2 * minFloat, 0x1.8p-149},             // a tie rounds to even: 2
        {"0x1.fffffeP127", true, 0x1.fffffep127f, 0x1.fffffep127},  // the largest float
        {"0x1.ffffffP127", false, inf, 0x1.ffffffp127},             // rounds up beyond it
        {"0x1.000001p0", true, 1.0f, 0x1.000001p0},                 // a tie between 1 and its successor
        {"0x1.0000011p0", true, 0x1.000002p0f, 0x1.0000011p0},      // above the tie
        {"0x123456789abcdef0123p0", true, 0x1.234568p72f, 0x1.23456789abcdfp72},  // more than 16 digits
        {"0x0.000000000000000000001p0", true, 0x1p-84f, 0x1p-84},
        {"0x1p-1074", false, 0.0f, minDouble},
        {"0x1p-1075", false, 0.0f, 0.0},
        {"0x1.00000000000001p-1075", false, 0.0f, minDouble},
    };
    for (const Case& c : cases) {
        const ParsedNumber<float> asFloat = parseNumberPrefix<float>(c.text);
        const ParsedNumber<double> asDouble = parseNumberPrefix<double>(c.text);
        EXPECT_EQ(asFloat.length, std::strlen(c.text)) << c.text;
        EXPECT_EQ(asFloat.value, c.asFloat) << c.text;
        EXPECT_EQ(asDouble.value, c.asDouble) << c.text;
        // The one row with a zero double is 0x1p-1075, half the smallest double; the others fit a
        // double, even where the float overflows or vanishes.
        EXPECT_EQ(asDouble.inRange, c.asDouble != 0.0) << c.text;
        if (c.asFloat != 0.0f || !c.inRange) {
            EXPECT_EQ(asFloat.inRange, c.inRange) << c.text;
        }
    }
}

// A locale whose decimal point is a comma: the readings are the C locale's all the same.
TEST(ParseNumberTest, ReadingsDoNotDependOnTheLocale) {
    // Read before the locale changes, so that the loop below compares the parser with itself under
    // the two locales.
    std::vector<ParsedNumber<double>> inC;
    for (const char* text : kSpellings) {
        inC.push_back(parseNumberPrefix<double>(text));
    }
    // Copied into a string, since a later setlocale may overwrite the text its result points to.
    // The copy restores the locale at the end.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The build makes this locale for the tests (LOCPATH), so that none needs installing on the machine.
    ASSERT_EQ(setenv("LOCPATH", ZENTROVA_TEST_LOCALE_DIR, 1), 0);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale made in " ZENTROVA_TEST_LOCALE_DIR;
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("1,5", nullptr), 1.5);  // the locale is in force for the C library
    for (std::size_t i = 0; i < std::size(kSpellings); ++i) {
        const ParsedNumber<double> parsed = parseNumberPrefix<double>(kSpellings[i]);
        EXPECT_EQ(parsed.length, inC[i].length) << "'" << kSpellings[i] << "'";
        EXPECT_EQ(parsed.inRange, inC[i].inRange) << kSpellings[i];
        // Two NaNs do not compare equal, so such a pair needs its own way to pass.
        EXPECT_TRUE(parsed.value == inC[i].value || (std::isnan(parsed.value) && std::isnan(inC[i].value)))
            << kSpellings[i];
    }
    EXPECT_EQ(parseNumber<float>("1.5"), 1.5f);
    // The number ends at the comma, even in this locale, and parseNumber refuses a text with
    // anything left over.
    EXPECT_EQ(parseNumber<float>("1,5"), std::nullopt);
    std::setlocale(LC_ALL, before.c_str());
}

TEST(ParseNumberTest, IntegersReadAsStrtollInBaseTen) {
    for (const char* text : kSpellings) {
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it: an ERANGE left by an earlier
        // spelling would make this one look out of range.
        errno = 0;
        const long long expected = std::strtoll(text, &end, 10);
        const bool fits = errno != ERANGE;
        const ParsedNumber<long long> parsed = parseNumberPrefix<long long>(text);
        const bool blank = text[0] == ' ' || text[0] == '\t';
        // In base ten "0x10" is the number 0 with length 1, and "12.5" is 12 with length 2.
        EXPECT_EQ(parsed.length, blank ? 0 : static_cast<std::size_t>(end - text)) << "'" << text << "'";
        if (parsed.length != 0) {
            EXPECT_EQ(parsed.inRange, fits) << text;
            // Here the parser differs from strtoll, which clamps to the nearest limit: an integer
            // out of range gives the value 0, with its length still reported.
            EXPECT_EQ(parsed.value, fits ? expected : 0) << text;
        }
    }
}

TEST(ParseNumberTest, WholeTextsOnlyAndInRange) {
    // An empty optional marks a text that the type must refuse, be it for its form or for its
    // range.
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<std::uint32_t> asUnsigned;
    };
    // "-42" must be refused as unsigned, not wrapped round to 4294967254 as strtoul would do in 32
    // bits. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int,
    // so its negation would have a wider type.
    const Case cases[] = {
        {"42", 42, 42u},
        {"+42", 42, 42u},
        {"-42", -42, std::nullopt},
        {"2147483647", 2147483647, 2147483647u},
        {"-2147483648", -2147483647 - 1, std::nullopt},
        {"2147483648", std::nullopt, 2147483648u},
        {"4294967295", std::nullopt, 4294967295u},
        {"4294967296", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" 42", std::nullopt, std::nullopt},
        {"42 ", std::nullopt, std::nullopt},
        {"42x", std::nullopt, std::nullopt},
        {"4.2", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseNumber<int>(c.text), c.asInt) << "'" << c.text << "'";
        EXPECT_EQ(parseNumber<std::uint32_t>(c.text), c.asUnsigned) << "'" << c.text << "'";
    }
}

TEST(ParseNumberTest, FloatsBeyondTheirRangeAreMarkedAndKeepTheNearestValue) {
    struct Case {
        const char* text;
        bool inRange;
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The range is judged on the whole number, not on its exponent alone: "0.000001e45" is 1e39
    // and too large, "123456789e-60" is about 1.2e-52 and too small. "1e-40" is subnormal and
    // still in range, and so is an infinity that is spelled out.
    const Case cases[] = {
        {"3.4028234e38", true, 3.4028234e38f},
        {"3.5e38", false, inf},
        {"-1e39", false, -inf},
        {"1e-40", true, 1e-40f},
        {"1e-50", false, 0.0f},
        {"123456789e-60", false, 0.0f},
        {"0.000001e45", false, inf},
        {"0x1p200", false, inf},
        {"0x1p-200", false, 0.0f},
        {"inf", true, inf},
    };
    for (const Case& c : cases) {
        const ParsedNumber<float> parsed = parseNumberPrefix<float>(c.text);
        EXPECT_EQ(parsed.length, std::string(c.text).size()) << c.text;
        EXPECT_EQ(parsed.inRange, c.inRange) << c.text;
        EXPECT_EQ(parsed.value, c.value) << c.text;
        // The prefix reading keeps a nearest value for a float out of range, whereas parseNumber
        // gives nothing for it.
        EXPECT_EQ(parseNumber<float>(c.text).has_value(), c.inRange) << c.text;
    }
    EXPECT_TRUE(std::isnan(*parseNumber<double>("nan")));
}

TEST(ParseNumberTest, BlanksComeOffBothEnds) {
    // Blanks inside stay: " 1 2 " becomes "1 2". A text of blanks alone becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {" 5 ", "5"}, {"\t\r\n5\v\f", "5"}, {"5", "5"}, {"  ", ""}, {"", ""}, {" 1 2 ", "1 2"}, {"x", "x"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(withoutBlanks(text), expected) << "'" << text << "'";
    }
}

// Attribute texts: the whole text is the number, blanks allowed around it; short whole numbers take their
// own way, which must agree with the general one.
TEST(ParseNumberTest, AttributeTextsAreOneNumberAmidBlanks) {
    // The lengths include the blanks on both sides: "\t\r\n 9 \n" has four before the digit and
    // two after it, which makes 7. A length of 0 means refused, and the value is then 0.
    struct Case {
        const char* text;
        std::size_t intLength;
        int asInt;
        std::size_t floatLength;
        float asFloat;
    };
    // "12.5", "1e3" and "3." are numbers for a float but not for an int, which must not stop at
    // the 12 and call it read. "5x" and "1 2" fail for both, as what follows the number is not
    // blank. 123456789 has no exact float, so the reading must round as the literal does, to
    // 123456792.
    const Case cases[] = {
        {"0", 1, 0, 1, 0.0f},
        {"-0", 2, 0, 2, -0.0f},
        {"7", 1, 7, 1, 7.0f},
        {"-7", 2, -7, 2, -7.0f},
        {"1234567", 7, 1234567, 7, 1234567.0f},
        {"-12345678", 9, -12345678, 9, -12345678.0f},
        {"123456789", 9, 123456789, 9, 123456789.0f},
        {"2147483647", 10, 2147483647, 10, 2147483647.0f},
        {"0012", 4, 12, 4, 12.0f},
        {"+8", 2, 8, 2, 8.0f},
        {" 5", 2, 5, 2, 5.0f},
        {"6 ", 2, 6, 2, 6.0f},
        {"\t\r\n 9 \n", 7, 9, 7, 9.0f},
        {"12.5", 0, 0, 4, 12.5f},
        {"1e3", 0, 0, 3, 1000.0f},
        {"3.", 0, 0, 2, 3.0f},
        {"0x10", 0, 0, 4, 16.0f},
        {"5x", 0, 0, 0, 0.0f},
        {"1 2", 0, 0, 0, 0.0f},
        {"", 0, 0, 0, 0.0f},
        {" ", 0, 0, 0, 0.0f},
        {"-", 0, 0, 0, 0.0f},
        {"five", 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const ParsedNumber<int> asInt = parseNumberAmidBlanks<int>(c.text);
        EXPECT_EQ(asInt.length, c.intLength) << "'" << c.text << "'";
        EXPECT_EQ(asInt.value, c.asInt) << "'" << c.text << "'";
        const ParsedNumber<float> asFloat = parseNumberAmidBlanks<float>(c.text);
        EXPECT_EQ(asFloat.length, c.floatLength) << "'" << c.text << "'";
        EXPECT_EQ(asFloat.value, c.asFloat) << "'" << c.text << "'";
        // Guards the sign of "-0", which a path through an integer would lose.
        EXPECT_EQ(std::signbit(asFloat.value), std::signbit(c.asFloat)) << "'" << c.text << "'";
    }
    // Beyond the range: a float keeps the nearest value for its reader to judge, an int none.
    EXPECT_FALSE(parseNumberAmidBlanks<int>("2147483648").ok());
    // The length still covers all ten digits, which tells a number that is too large from a text
    // that is no number.
    EXPECT_EQ(parseNumberAmidBlanks<int>("2147483648").length, 10u);
    const ParsedNumber<float> huge = parseNumberAmidBlanks<float>(" 1e39 ");
    // Four characters of number and a blank on each side.
    EXPECT_EQ(huge.length, 6u);
    EXPECT_FALSE(huge.inRange);
    EXPECT_TRUE(std::isinf(huge.value));
    EXPECT_TRUE(std::isnan(parseNumberAmidBlanks<float>("nan").value));
}

}  // namespace
}  // namespace engine
