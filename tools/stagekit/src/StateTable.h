#pragma once

#include <cstdint>
#include <vector>

namespace stagekit {

/// Open-addressing map from packed puzzle states to their index in discovery order.
class StateTable {
public:
    /// Empties the table, keeping its memory.
    void clear();
    /// Index of state, or -1 when it has not been inserted.
    [[nodiscard]] std::int64_t find(std::uint64_t state) const;
    /// Inserts state with the next index unless present; returns whether it was new.
    bool insert(std::uint64_t state);
    /// Number of states inserted.
    [[nodiscard]] std::size_t size() const { return m_count; }

private:
    void grow();

    std::vector<std::uint64_t> m_keys;  // state + 1; 0 marks an empty slot
    std::vector<std::uint32_t> m_values;
    std::size_t m_count = 0;
};

}  // namespace stagekit
