#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Decodes standard base64 text; whitespace is skipped, "=" padding is optional. Nothing when the text
/// holds another character or a dangling single digit.
std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text);

}  // namespace engine
