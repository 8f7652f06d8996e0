/*
 * Checks the text form of input scripts in both directions: parseInputScript and readInputScript
 * turn lines into events, while formatScriptEvent and ScriptRecorder turn events into lines. A
 * parse gives either events and an empty error, or a reason and no events. Times are in seconds
 * and frameForTime turns them into frames, so a round trip has to keep the frame, not the exact
 * double. Sources past the size limits are refused like other bad scripts.
 */
#include "InputScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TempDirectory.h"

namespace desktop {
namespace {

TEST(InputScriptTest, ReadsEveryEventKind) {
    // Twelve lines make nine events, since the two comments and the blank line give none. One line
    // ends in \r\n, which must not become part of its last number, and two events share the time
    // 0.5, since equal times are allowed.
    const ScriptParseResult result = parseInputScript(
        "# a comment\n"
        "\n"
        "0 down 0 360 640\n"
        "0.25 move 0 370.5 600\n"
        "  # indented comment\n"
        "0.5 up 0 380 590\r\n"
        "0.5 down 1 10 20\n"
        "0.75 cancel 1 10 20\n"
        "1 background\n"
        "2 foreground\n"
        "2.5 shot after.png\n"
        "3 quit\n");
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.events.size(), 9u);
    const ScriptEvent& move = result.events[1];
    EXPECT_EQ(move.type, ScriptEventType::Move);
    EXPECT_EQ(move.timeSeconds, 0.25);
    EXPECT_EQ(move.touchId, 0);
    EXPECT_EQ(move.x, 370.5f);
    EXPECT_EQ(move.y, 600.0f);
    EXPECT_EQ(move.lineNumber, 4);
    EXPECT_EQ(result.events[2].type, ScriptEventType::Up);
    EXPECT_EQ(result.events[3].touchId, 1);
    EXPECT_EQ(result.events[4].type, ScriptEventType::Cancel);
    EXPECT_EQ(result.events[5].type, ScriptEventType::Background);
    EXPECT_EQ(result.events[6].type, ScriptEventType::Foreground);
    EXPECT_EQ(result.events[7].type, ScriptEventType::Shot);
    EXPECT_EQ(result.events[7].file, "after.png");
    EXPECT_EQ(result.events[8].type, ScriptEventType::Quit);
    EXPECT_EQ(result.events[8].lineNumber, 12);
}

TEST(InputScriptTest, BadLinesNameTheLineAndTheReason) {
    struct Case {
        std::string text;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {"0 down 0 1 2\nsoon down 0 1 2\n", 2, "time 'soon'"},
        {"-1 quit\n", 1, "non-negative"},
        {"0\n", 1, "no event"},
        {"# c\n0 tap 0 1 2\n", 2, "unknown event 'tap'"},
        {"0 down 0 1\n", 1, "down needs ID X Y"},
        {"0 move 0 1 2 3\n", 1, "move needs ID X Y"},
        {"0 up x 1 2\n", 1, "touch id 'x'"},
        {"0 up -2 1 2\n", 1, "touch id '-2'"},
        {"0 cancel 0 1 y\n", 1, "is not two numbers"},
        {"0 shot\n", 1, "shot needs one FILE.png"},
        {"0 shot a.jpg\n", 1, "does not end in .png"},
        {"0 quit now\n", 1, "quit takes no arguments"},
        {"0 background 1\n", 1, "background takes no arguments"},
        {"2 quit\n1 quit\n", 2, "earlier than the line before"},
        {"nan quit\n", 1, "time 'nan'"},
    };
    for (const Case& c : cases) {
        const ScriptParseResult result = parseInputScript(c.text);
        EXPECT_EQ(result.errorLine, c.line) << c.text;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.text << " -> " << result.error;
        EXPECT_TRUE(result.events.empty());
    }
}

TEST(InputScriptTest, FormattedEventsReadBackUnchanged) {
    std::vector<ScriptEvent> events;
    ScriptEvent e;
    e.type = ScriptEventType::Down;
    // A time of 1/60 has no exact decimal form, so the text can hold only a rounded value.
    e.timeSeconds = 1.0 / 60.0;
    e.touchId = 3;
    e.x = 123.456f;
    e.y = 0.1f;
    events.push_back(e);
    // The same object is used again, so the release keeps the touch id and position of the press.
    e.type = ScriptEventType::Up;
    e.timeSeconds = 37.0 / 60.0;
    events.push_back(e);
    ScriptEvent shot;
    shot.type = ScriptEventType::Shot;
    shot.timeSeconds = 2.0;
    shot.file = "x.png";
    events.push_back(shot);
    ScriptEvent quit;
    quit.timeSeconds = 2.0;
    events.push_back(quit);

    std::string text;
    for (const ScriptEvent& event : events) {
        text += formatScriptEvent(event) + "\n";
    }
    const ScriptParseResult result = parseInputScript(text);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ScriptEvent& read = result.events[i];
        // Times may change a little in the text, so they are compared by frame and to a millionth
        // of a second. Positions have to come back as the very same floats, so the text must carry
        // enough digits for values such as 123.456f.
        EXPECT_EQ(frameForTime(read.timeSeconds, 60.0), frameForTime(events[i].timeSeconds, 60.0)) << i;
        EXPECT_NEAR(read.timeSeconds, events[i].timeSeconds, 1e-6) << i;
        EXPECT_EQ(read.type, events[i].type) << i;
        EXPECT_EQ(read.touchId, events[i].touchId) << i;
        EXPECT_EQ(read.x, events[i].x) << i;
        EXPECT_EQ(read.y, events[i].y) << i;
        EXPECT_EQ(read.file, events[i].file) << i;
    }
}

TEST(InputScriptTest, FrameForTimeRoundsUpToTheNextFrameStart) {
    struct Case {
        double time;
        long frame;
    };
    // At 60 frames a second 0.5 s is exactly frame 30, while 0.51 s is 30.6 and goes up to 31.
    const Case cases[] = {{0.0, 0}, {1.0 / 60.0, 1}, {0.5, 30}, {0.51, 31}, {37.0 / 60.0, 37}, {2.0, 120}};
    for (const Case& c : cases) {
        EXPECT_EQ(frameForTime(c.time, 60.0), c.frame) << c.time;
    }
    // Times printed by the recorder land on the frame they came from.
    for (long frame = 0; frame < 2000; ++frame) {
        ScriptEvent event;
        event.timeSeconds = static_cast<double>(frame) / 60.0;
        // Rounding in the text can push a time just past its frame: 1/60 written as 0.016667 is
        // 1.00002 frames, which a plain round-up would turn into 2. The loop covers the first 33
        // seconds frame by frame.
        const ScriptParseResult parsed = parseInputScript(formatScriptEvent(event));
        ASSERT_EQ(parsed.events.size(), 1u);
        ASSERT_EQ(frameForTime(parsed.events[0].timeSeconds, 60.0), frame);
    }
}

TEST(InputScriptTest, RecorderWritesAReadableScript) {
    const testsupport::TempDirectory folder;
    const std::string path = folder.file("recorded_script.txt");
    {
        // The scope ends the recorder's life before the file is read back, as there is no explicit
        // close.
        ScriptRecorder recorder;
        ASSERT_TRUE(recorder.open(path));
        ScriptEvent down;
        down.type = ScriptEventType::Down;
        down.timeSeconds = 0.5;
        down.x = 10;
        down.y = 20;
        recorder.record(down);
        ScriptEvent background;
        background.type = ScriptEventType::Background;
        background.timeSeconds = 1.0;
        recorder.record(background);
    }
    bool isReadable = false;
    const ScriptParseResult result = readInputScript(path, isReadable);
    EXPECT_TRUE(isReadable);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.events.size(), 2u);
    EXPECT_EQ(result.events[0].type, ScriptEventType::Down);
    EXPECT_EQ(result.events[0].x, 10.0f);
    EXPECT_EQ(result.events[1].type, ScriptEventType::Background);
    std::remove(path.c_str());
}

TEST(InputScriptTest, MissingFileIsNotReadable) {
    const testsupport::TempDirectory folder;
    // Starts as the opposite of what is expected, so the check shows that the call sets it.
    bool isReadable = true;
    const ScriptParseResult result = readInputScript(folder.file("no_such_script.txt"), isReadable);
    EXPECT_FALSE(isReadable);
    EXPECT_FALSE(result.error.empty());
}

// A folder, an endless device, an overlong line or an overlong word: each a bad script, read no further
// than its limit, and an error that does not repeat the whole word.
TEST(InputScriptTest, SourcesPastTheLimitsAreBadScripts) {
    bool isReadable = true;
    const testsupport::TempDirectory scratch;
    const ScriptParseResult folder = readInputScript(scratch.path(), isReadable);
    EXPECT_FALSE(isReadable) << "a folder is no script";
    EXPECT_EQ(folder.error, "cannot be read");

    // /dev/zero opens but never ends, so without a limit this call would not return. It still
    // counts as readable, because what fails is the length and not the access.
    const ScriptParseResult endless = readInputScript("/dev/zero", isReadable);
    EXPECT_TRUE(isReadable);
    EXPECT_EQ(endless.error, "longer than the limit of " + std::to_string(kMaxScriptBytes) + " bytes");

    // The second line is a valid event followed by spaces, so its length alone makes it bad.
    const ScriptParseResult longLine =
        parseInputScript("0 down 0 10 10\n0 up 0 10 10 " + std::string(kMaxScriptLineLength, ' ') + "\n");
    EXPECT_EQ(longLine.errorLine, 2);
    EXPECT_EQ(longLine.error, "longer than the limit of 4096 characters");

    // At 9 + 4000 + 3 = 4012 characters the line stays below the limit of 4096 and gets as far as
    // the number check. The error has to stay under 200 characters, so it cannot quote the word in
    // full.
    const ScriptParseResult longWord = parseInputScript("0 down 0 " + std::string(4000, '7') + " 10\n");
    EXPECT_EQ(longWord.errorLine, 1);
    EXPECT_LT(longWord.error.size(), 200u);
    EXPECT_NE(longWord.error.find("is not two numbers"), std::string::npos) << longWord.error;
}

// A full disk: the recorder finds out at its first write and says so.
TEST(InputScriptTest, RecorderFailsOnAFullDevice) {
    // On Linux /dev/full can be opened, but writing to it fails for lack of space. For open() to
    // return false it must itself write something and push it out to the device.
    ScriptRecorder recorder;
    EXPECT_FALSE(recorder.open("/dev/full"));
    EXPECT_FALSE(recorder.isOpen());
}

TEST(InputScriptTest, RecorderRefusesAnUnwritablePath) {
    const testsupport::TempDirectory folder;
    ScriptRecorder recorder;
    // Neither of the two folders in the path exists, and open() is expected to fail rather than
    // create them.
    EXPECT_FALSE(recorder.open(folder.file("no_such_dir/x/script.txt")));
    EXPECT_FALSE(recorder.isOpen());
}

}  // namespace
}  // namespace desktop
