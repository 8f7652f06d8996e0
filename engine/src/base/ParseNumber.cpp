#include "engine/base/ParseNumber.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Whether the decimal spelling in [first, last) has a non-zero digit before its exponent: a reading of 0
// from such a text lies below the type's range.
bool hasNonZeroDigit(const char* first, const char* last) {
    for (const char* at = first; at != last && *at != 'e' && *at != 'E'; ++at) {
        if (*at >= '1' && *at <= '9') {
            return true;
        }
    }
    return false;
}

// The significand of a hexadecimal number: its first 64 bits, whether any bit beyond them is set, and
// the binary exponent of its last kept bit.
struct HexSignificand {
    std::uint64_t bits = 0;
    bool sticky = false;
    long long exponent = 0;
};

// `bits * 2^exponent` rounded once, to nearest with ties to even, into T (normal, subnormal, zero or
// infinity); `bits` is non-zero.
template <typename T>
T roundHex(HexSignificand s) {
    // Top bit at 63, the rest of the digits folded into the lowest bit, which lies below any rounding point.
    int lead = 63;
    while ((s.bits >> lead) == 0) {
        --lead;
    }
    const int up = 63 - lead;
    s.bits <<= up;
    s.exponent -= up;
    s.bits |= s.sticky ? 1u : 0u;
    const long long top = s.exponent + 63;  // binary exponent of the leading bit
    constexpr int precision = std::numeric_limits<T>::digits;
    constexpr long long minNormal = std::numeric_limits<T>::min_exponent - 1;
    if (top > std::numeric_limits<T>::max_exponent) {
        return std::numeric_limits<T>::infinity();
    }
    const long long keep = top >= minNormal ? precision : precision - (minNormal - top);
    if (keep < 0) {
        return T{0};
    }
    const int drop = static_cast<int>(64 - keep);
    std::uint64_t kept = drop == 64 ? 0 : s.bits >> drop;
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest = s.bits & ((half << 1) - 1);
    if (rest > half || (rest == half && (kept & 1u) != 0)) {
        ++kept;
    }
    return std::ldexp(static_cast<T>(kept), static_cast<int>(s.exponent + drop));
}

// The hexadecimal number at `digits` (after its "0x"): digits with an optional point, then an optional
// binary exponent "p" with an optional sign. `end` is left at `digits` when no digit is there.
template <typename T>
T readHex(const char* digits, const char* last, const char*& end, bool& inRange) {
    HexSignificand s;
    bool anyDigit = false;
    bool afterPoint = false;
    int keptDigits = 0;
    const char* at = digits;
    for (; at != last; ++at) {
        if (*at == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        const int value = hexDigitValue(*at);
        if (value < 0) {
            break;
        }
        anyDigit = true;
        if (keptDigits == 0 && value == 0) {
            s.exponent -= afterPoint ? 4 : 0;
        } else if (keptDigits < 16) {
            s.bits = s.bits << 4 | static_cast<std::uint64_t>(value);
            ++keptDigits;
            s.exponent -= afterPoint ? 4 : 0;
        } else {
            s.sticky = s.sticky || value != 0;
            s.exponent += afterPoint ? 0 : 4;
        }
    }
    end = digits;
    if (!anyDigit) {
        return T{0};
    }
    end = at;
    if (at != last && (*at == 'p' || *at == 'P')) {
        const char* sign = at + 1;
        const bool negative = sign != last && *sign == '-';
        const char* number = sign != last && (*sign == '-' || *sign == '+') ? sign + 1 : sign;
        long long exponent = 0;
        const auto [exponentEnd, error] = std::from_chars(number, last, exponent);
        if (error != std::errc::invalid_argument && (number == last || *number != '-')) {
            end = exponentEnd;
            // Far beyond any float's range either way; the significand's own exponent cannot undo it.
            constexpr long long far = std::numeric_limits<long long>::max() / 4;
            if (error == std::errc::result_out_of_range || exponent > far) {
                exponent = far;
            }
            s.exponent += negative ? -exponent : exponent;
        }
    }
    if (s.bits == 0) {
        return T{0};
    }
    const T value = roundHex<T>(s);
    inRange = value != T{0} && !std::isinf(value);
    return value;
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
    const char* end = at;
    if (last - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        parsed.value = readHex<T>(at + 2, last, end, parsed.inRange);
        if (end == at + 2) {
            // "0x" with no hexadecimal digits after it is the number 0 followed by an 'x'.
            end = at + 1;
        }
    } else {
        // The decimal reading is the C locale's whatever the process's locale is.
        const fast_float::from_chars_result result = fast_float::from_chars(at, last, parsed.value);
        if (result.ec != std::errc()) {
            return parsed;
        }
        end = result.ptr;
        const bool spelt = at != last && ((*at >= '0' && *at <= '9') || *at == '.');
        if (spelt && std::isinf(parsed.value)) {
            parsed.inRange = false;
        } else if (spelt && parsed.value == T{0} && hasNonZeroDigit(at, end)) {
            parsed.inRange = false;
        }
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
