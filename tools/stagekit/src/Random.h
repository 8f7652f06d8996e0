#pragma once

#include <cstdint>

namespace stagekit {

/// Small deterministic generator (splitmix64), the same on every platform and library.
class Random {
public:
    /// Seeds the sequence; equal seeds give equal sequences.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    /// Next 64 random bits.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    /// A value from 0 to bound - 1 (bound > 0).
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

}  // namespace stagekit
