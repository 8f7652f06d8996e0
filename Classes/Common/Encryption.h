#pragma once

#include <string>

/// A one-byte XOR scrambler for short texts.
class Encryption {
public:
    /// `text` with each byte XORed with the low 8 bits of `key`; same length as `text` (up to its
    /// terminating zero), may hold zero bytes. Null or empty text gives an empty string.
    static std::string xorCalc(int key, const char* text);
};
