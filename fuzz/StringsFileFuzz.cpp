// Strings files of any bytes: a table of entries, never a crash; lines never leak into entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "Common/LocalizedStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> table;
    LocalizedStrings::parse(text, table);
    std::size_t lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    if (table.size() > lines) {
        std::abort();
    }
    for (const auto& [key, value] : table) {
        if (key.find('\n') != std::string::npos || value.find('\n') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
