/*
 * Hash table with linear probing that numbers states in the order they are first inserted. The
 * capacity is a power of two, so a mask replaces the modulo, and at least half the slots stay
 * empty, which is what ends the probe loops.
 */
#include "StateTable.h"

#include <algorithm>
#include <utility>

namespace stagekit {

namespace {

// Spreads high bits into the low ones, since the mask keeps just those.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ULL;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dULL;
    x ^= x >> 33;
    return x;
}

}  // namespace

void StateTable::clear() {
    // Old values may stay, because they are not read while their key is 0.
    std::fill(m_keys.begin(), m_keys.end(), 0);
    m_count = 0;
}

std::int64_t StateTable::find(std::uint64_t state) const {
    if (m_keys.empty()) {
        return -1;
    }
    const std::size_t mask = m_keys.size() - 1;
    for (std::size_t slot = mix(state) & mask;; slot = (slot + 1) & mask) {
        if (m_keys[slot] == 0) {
            return -1;
        }
        if (m_keys[slot] == state + 1) {
            return m_values[slot];
        }
    }
}

bool StateTable::insert(std::uint64_t state) {
    // With 1024 slots, 512 states fit; the next insert doubles the table first.
    if ((m_count + 1) * 2 > m_keys.size()) {
        grow();
    }
    const std::size_t mask = m_keys.size() - 1;
    for (std::size_t slot = mix(state) & mask;; slot = (slot + 1) & mask) {
        if (m_keys[slot] == state + 1) {
            return false;
        }
        if (m_keys[slot] == 0) {
            // The all-ones state must not be inserted: adding 1 wraps it to the empty marker.
            m_keys[slot] = state + 1;
            m_values[slot] = static_cast<std::uint32_t>(m_count++);
            return true;
        }
    }
}

void StateTable::grow() {
    std::vector<std::uint64_t> keys = std::move(m_keys);
    std::vector<std::uint32_t> values = std::move(m_values);
    const std::size_t capacity = keys.empty() ? 1024 : keys.size() * 2;
    m_keys.assign(capacity, 0);
    m_values.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == 0) {
            continue;
        }
        // Slots depend on the capacity, so each key is placed anew, while its index is kept.
        std::size_t slot = mix(keys[i] - 1) & mask;
        while (m_keys[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        m_keys[slot] = keys[i];
        m_values[slot] = values[i];
    }
}

}  // namespace stagekit
