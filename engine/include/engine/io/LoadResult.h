#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

/// The outcome of reading a file or text: either the value or the reason it could not be read.
/// The reason names the source ("stage_001.tmx: layer 'ground': bad base64").
template <typename T>
class [[nodiscard]] LoadResult {
public:
    /// A result holding `value`.
    static LoadResult success(T value) {
        LoadResult result;
        result.m_value = std::move(value);
        return result;
    }
    /// A failed result; `reason` must not be empty.
    static LoadResult failure(std::string reason) {
        assert(!reason.empty() && "a failure needs a reason");
        LoadResult result;
        result.m_error = std::move(reason);
        return result;
    }

    /// True when a value is held.
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    /// The value; only valid when `ok()`.
    const T& value() const& {
        assert(ok() && "value() of a failed LoadResult");
        return *m_value;
    }
    /// The value, moved out; only valid when `ok()`.
    T&& value() && {
        assert(ok() && "value() of a failed LoadResult");
        return std::move(*m_value);
    }
    /// Why loading failed; empty when `ok()`.
    const std::string& error() const { return m_error; }

private:
    LoadResult() = default;

    std::optional<T> m_value;
    std::string m_error;
};

}  // namespace engine
