/*
 * Turns base64 text into bytes by shifting six bits per digit into an accumulator and taking a
 * byte off as soon as eight bits wait.
 */
#include "io/Base64.h"

namespace engine {

namespace {
int digitValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    int digits = 0;
    bool padding = false;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            padding = true;
            continue;
        }
        const int value = digitValue(c);
        if (value < 0 || padding) {
            return std::nullopt;
        }
        // Bits already written out drift to the top and fall off the unsigned value. "TWFu" gives
        // digits 19, 22, 5 and 46, hence bytes 77, 97 and 110.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xffu));
        }
    }
    // A lone last digit holds six bits, too few for a byte.
    if (digits % 4 == 1) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
