#include "engine/base/ParseNumber.h"

#include <limits>

namespace engine {

namespace {
bool isDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Whether the number spelt in [first, last) (no sign, decimal or hexadecimal digits, a point, an exponent)
// is at least one in size: decides between infinity and zero for a number beyond a float's range.
bool isAtLeastOne(const char* first, const char* last, bool hex) {
    long long scale = 0;  // position of the first non-zero digit, counted from the point
    bool seenNonZero = false;
    bool afterPoint = false;
    const char* at = first;
    for (; at != last && (isDigit(*at, hex) || *at == '.'); ++at) {
        if (*at == '.') {
            afterPoint = true;
        } else if (!seenNonZero && *at != '0') {
            seenNonZero = true;
            scale = afterPoint ? scale - 1 : 0;
        } else if (seenNonZero ? !afterPoint : afterPoint) {
            scale += seenNonZero ? 1 : -1;
        }
    }
    long long exponent = 0;
    if (at != last) {  // 'e' or 'p', an optional sign, digits
        ++at;
        const bool negative = at != last && *at == '-';
        at += at != last && (*at == '-' || *at == '+') ? 1 : 0;
        const auto [end, error] = std::from_chars(at, last, exponent);
        if (error == std::errc::result_out_of_range) {
            exponent = negative ? std::numeric_limits<long long>::min() / 8
                                : std::numeric_limits<long long>::max() / 8;
        } else if (negative) {
            exponent = -exponent;
        }
    }
    // A hexadecimal digit is four binary places and its exponent is binary.
    return (hex ? scale * 4 : scale) + exponent >= 0;
}

template <typename T>
ParsedNumber<T> parseFloatingPrefix(std::string_view text) {
    ParsedNumber<T> parsed;
    const char* first = text.data();
    const char* last = first + text.size();
    const bool negative = first != last && *first == '-';
    const char* at = first != last && (*first == '-' || *first == '+') ? first + 1 : first;
    if (at != last && (*at == '-' || *at == '+')) {
        return parsed;
    }
    const bool hex = last - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
    const char* digits = hex ? at + 2 : at;
    auto [end, error] = std::from_chars(digits, last, parsed.value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (error == std::errc::invalid_argument || (hex && end == digits)) {
        if (!hex) {
            return parsed;
        }
        // "0x" with no hexadecimal digits after it is the number 0 followed by an 'x'.
        end = at + 1;
        error = std::errc();
        parsed.value = 0;
    }
    if (error == std::errc::result_out_of_range) {
        parsed.inRange = false;
        parsed.value = isAtLeastOne(digits, end, hex) ? std::numeric_limits<T>::infinity() : T{0};
    }
    parsed.length = static_cast<std::size_t>(end - first);
    if (negative) {
        parsed.value = -parsed.value;
    }
    return parsed;
}
}  // namespace

namespace detail {
ParsedNumber<float> parseFloatPrefix(std::string_view text) {
    return parseFloatingPrefix<float>(text);
}

ParsedNumber<double> parseDoublePrefix(std::string_view text) {
    return parseFloatingPrefix<double>(text);
}
}  // namespace detail

}  // namespace engine
