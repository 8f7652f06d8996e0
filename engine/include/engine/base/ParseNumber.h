#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

/// What `parseNumberPrefix` read from the front of a text.
template <typename T>
struct ParsedNumber {
    T value{};               ///< the number; beyond a float's range ±infinity or ±0, as strtod gives
    std::size_t length = 0;  ///< characters read, 0 when the text starts with no number
    bool inRange = true;     ///< false when the number does not fit T
    bool ok() const { return length != 0 && inRange; }
};

/// The blanks that may surround a number: space, tab, line feed, carriage return, vertical tab, form feed.
inline bool isNumberBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// `text` without the blanks at its ends.
inline std::string_view withoutBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isNumberBlank(text[first])) {
        ++first;
    }
    while (last > first && isNumberBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

namespace detail {
template <typename T>
ParsedNumber<T> parseIntegerPrefix(std::string_view text) {
    ParsedNumber<T> parsed;
    const char* first = text.data();
    const char* last = first + text.size();
    // A plus is read as strtol reads it; a minus goes to from_chars, which refuses it for unsigned types.
    const char* at = first != last && *first == '+' ? first + 1 : first;
    if (at != first && at != last && *at == '-') {
        return parsed;
    }
    const auto [end, error] = std::from_chars(at, last, parsed.value);
    if (error == std::errc::invalid_argument) {
        return parsed;
    }
    parsed.length = static_cast<std::size_t>(end - first);
    parsed.inRange = error != std::errc::result_out_of_range;
    if (!parsed.inRange) {
        parsed.value = T{};
    }
    return parsed;
}

ParsedNumber<float> parseFloatPrefix(std::string_view text);
ParsedNumber<double> parseDoublePrefix(std::string_view text);

// Whether T takes the short way for the few digits that most numbers of a map have: as many as are exact
// in a float, or fit a 32-bit int.
template <typename T>
constexpr int kShortDigits = std::is_floating_point_v<T>             ? 7
                             : std::is_signed_v<T> && sizeof(T) >= 4 ? 9
                                                                     : 0;

// The short way for the NUL-terminated `text`: an optional minus and up to kShortDigits<T> digits, with
// nothing after them that would make a longer number. False when the text needs the general reading.
template <typename T>
[[gnu::always_inline]] inline bool readShortWholeNumber(const char* text, ParsedNumber<T>& parsed) {
    const char* digits = *text == '-' ? text + 1 : text;
    int count = 0;
    std::uint32_t whole = 0;
    while (count <= kShortDigits<T> && digits[count] >= '0' && digits[count] <= '9') {
        whole = whole * 10 + static_cast<std::uint32_t>(digits[count] - '0');
        ++count;
    }
    const char next = digits[count];
    if (count == 0 || count > kShortDigits<T> || next == '.' || next == 'e' || next == 'E' || next == 'x' ||
        next == 'X') {
        return false;
    }
    const T value = static_cast<T>(whole);
    parsed.value = digits != text ? -value : value;
    parsed.length = static_cast<std::size_t>(digits + count - text);
    return true;
}

template <typename T>
ParsedNumber<T> parseGeneralPrefix(std::string_view text) {
    if constexpr (std::is_same_v<T, float>) {
        return parseFloatPrefix(text);
    } else if constexpr (std::is_same_v<T, double>) {
        return parseDoublePrefix(text);
    } else {
        return parseIntegerPrefix<T>(text);
    }
}
}  // namespace detail

/// The number at the very front of `text` (no blanks before it), in base 10 with an optional sign.
/// Floats also read exponents, hexadecimal ("0x1p3"), "inf", "infinity" and "nan" as strtod does, and
/// never depend on the locale.
template <typename T>
ParsedNumber<T> parseNumberPrefix(std::string_view text) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a number type");
    static_assert(!std::is_floating_point_v<T> || std::is_same_v<T, float> || std::is_same_v<T, double>,
                  "float or double");
    return detail::parseGeneralPrefix<T>(text);
}

/// `text` read whole as one number that fits T (no blanks, nothing after it); nothing otherwise.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    const ParsedNumber<T> parsed = parseNumberPrefix<T>(text);
    if (!parsed.ok() || parsed.length != text.size()) {
        return std::nullopt;
    }
    return parsed.value;
}

/// The NUL-terminated `text` read whole as one number, blanks allowed around it, as readers of attributes
/// take them: `length` is 0 unless all of `text` is the number (which may lie beyond T's range).
template <typename T>
[[gnu::always_inline]] inline ParsedNumber<T> parseNumberAmidBlanks(const char* text) {
    // Most attributes are short whole numbers with no blanks: those are done before any blank is looked for.
    ParsedNumber<T> parsed;
    if constexpr (detail::kShortDigits<T> != 0) {
        if (detail::readShortWholeNumber(text, parsed) && text[parsed.length] == '\0') {
            return parsed;
        }
    }
    const char* first = text;
    while (isNumberBlank(*first)) {
        ++first;
    }
    parsed = detail::parseGeneralPrefix<T>(first);
    const char* end = first + parsed.length;
    while (isNumberBlank(*end)) {
        ++end;
    }
    if (parsed.length == 0 || *end != '\0') {
        return {};
    }
    parsed.length = static_cast<std::size_t>(end - text);
    return parsed;
}

}  // namespace engine
