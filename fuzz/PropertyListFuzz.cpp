// Property lists of any shape must give a value or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = engine::PropertyList::readValue(text, "fuzz.plist");
    if (result.ok()) {
        (void)result.value().asString();
    }
    return 0;
}
