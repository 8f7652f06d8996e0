// Inputs that input_script_fuzz found: scripts the parser took but could not write back or turn into
// frame numbers.
#include <gtest/gtest.h>

#include <string>

#include "InputScript.h"

namespace {

struct RefusedLine {
    const char* script;
    const char* reason;
};

TEST(InputScriptRegression, RefusesNumbersBeyondWhatTheHostCanKeep) {
    const RefusedLine cases[] = {
        // A position past a float's range became infinity, which the recorder cannot write back.
        {"1 down 0 10 10\n1.5 up 0 2111111111111111111111111111111111111111111111111111111111111111111111111"
         "11111111111111111111111111111111111110 10\n",
         "float's range"},
        {"0 move 3 1 -1e39\n", "float's range"},
        {"0 move 3 3.4028236e38 1\n", "float's range"},
        // A time whose frame number does not fit a long.
        {"1e300 quit\n", "up to 1e9"},
        {"1000000000.5 background\n", "up to 1e9"},
    };
    for (const RefusedLine& c : cases) {
        SCOPED_TRACE(c.script);
        const desktop::ScriptParseResult result = desktop::parseInputScript(c.script);
        EXPECT_TRUE(result.events.empty());
        EXPECT_NE(result.errorLine, 0);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

TEST(InputScriptRegression, LimitsStillTakeAndWriteBack) {
    const std::string script = "1000000000 down 0 3.40282356e38 -3.40282356e38\n";
    const desktop::ScriptParseResult result = desktop::parseInputScript(script);
    ASSERT_EQ(result.errorLine, 0) << result.error;
    ASSERT_EQ(result.events.size(), 1u);
    EXPECT_EQ(desktop::frameForTime(result.events[0].timeSeconds, 60.0), std::int64_t{60000000000});
    const desktop::ScriptParseResult again =
        desktop::parseInputScript(desktop::formatScriptEvent(result.events[0]));
    ASSERT_EQ(again.events.size(), 1u) << again.error;
    EXPECT_EQ(again.events[0].x, result.events[0].x);
    EXPECT_EQ(again.events[0].y, result.events[0].y);
}

}  // namespace
