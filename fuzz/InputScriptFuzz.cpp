// Input scripts of the desktop host: events or the first bad line, never a crash; every parsed event
// written back as a line parses to the same event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const desktop::ScriptParseResult result = desktop::parseInputScript(text);
    if (result.errorLine != 0 && !result.events.empty()) {
        std::abort();
    }
    double lastTime = 0.0;
    for (const desktop::ScriptEvent& event : result.events) {
        if (event.timeSeconds < lastTime) {
            std::abort();
        }
        lastTime = event.timeSeconds;
        (void)desktop::frameForTime(event.timeSeconds, 60.0);
        const desktop::ScriptParseResult again = desktop::parseInputScript(desktop::formatScriptEvent(event));
        if (again.errorLine != 0 || again.events.size() != 1 || again.events[0].type != event.type ||
            again.events[0].touchId != event.touchId || again.events[0].x != event.x ||
            again.events[0].y != event.y || again.events[0].file != event.file) {
            std::abort();
        }
    }
    return 0;
}
