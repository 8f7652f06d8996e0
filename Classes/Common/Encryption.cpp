/*
 * XORs a text with the key's low byte; a byte equal to that mask becomes zero inside the result.
 */
#include "Common/Encryption.h"

#include <cstring>

std::string Encryption::xorCalc(int key, const char* text) {
    if (!text) {
        return {};
    }
    const auto mask = static_cast<unsigned char>(key & 0xff);
    std::string result(text, std::strlen(text));
    for (char& byte : result) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ mask);
    }
    return result;
}
