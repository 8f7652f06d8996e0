// BMFont descriptions in text or XML form: a font or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/BitmapFontData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogToStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)engine::BitmapFontData::parse(text, "fuzz.fnt");
    return 0;
}
