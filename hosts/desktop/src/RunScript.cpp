/*
 * Merges the input script's events and the command line's shots into one time-ordered list, which
 * `takeDue` hands out from front to back after `read` has filled it.
 */
#include "RunScript.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ExitCode.h"
#include "HostMessages.h"

namespace desktop {

int RunScript::read(const HostOptions& options) {
    if (!options.scriptFile.empty()) {
        bool isReadable = false;
        ScriptParseResult script = readInputScript(options.scriptFile, isReadable);
        if (!isReadable) {
            printProblem("script '" + options.scriptFile + "' cannot be read");
            return ExitBadScript;
        }
        if (!script.error.empty()) {
            const std::string where = script.errorLine > 0 ? " line " + std::to_string(script.errorLine) : "";
            printProblem("script '" + options.scriptFile + "'" + where + ": " + script.error);
            return ExitBadScript;
        }
        m_events = std::move(script.events);
    }
    for (const TimedShot& shot : options.shotsAt) {
        ScriptEvent event;
        event.type = ScriptEventType::Shot;
        event.timeSeconds = shot.timeSeconds;
        event.file = shot.file;
        m_events.push_back(event);
    }
    // Stable, so that equal times keep their order: a script line at 2.0 s still comes before a
    // `--shot-at` shot at 2.0 s.
    std::stable_sort(m_events.begin(), m_events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
        return a.timeSeconds < b.timeSeconds;
    });
    return ExitOk;
}

// Gives one event a call, so several due in the same frame need repeated calls until null. The
// pointer leads into the list itself.
const ScriptEvent* RunScript::takeDue(std::int64_t frame, double framesPerSecond) {
    if (m_nextEvent == m_events.size() ||
        frameForTime(m_events[m_nextEvent].timeSeconds, framesPerSecond) > frame) {
        return nullptr;
    }
    return &m_events[m_nextEvent++];
}

}  // namespace desktop
