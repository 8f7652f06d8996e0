/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its
 * printed text and the files it leaves. runProgram puts a shell command together, reads everything
 * the child prints and returns both results as an Outcome, which the tests compare with what they
 * expect. Arguments are shell text, so paths are wrapped in single quotes. Every test has its own
 * temporary folder, but runs within a test that name the same --data-dir meet the progress saved
 * by the earlier ones, which makes their order matter.
 */
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "TempDirectory.h"

namespace {

struct Outcome {
    // Stays -1 when the command could not be started, and is -1 as well when it did not exit
    // normally, so it never equals an expected code.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the zentrova program with `arguments` (shell words) and no display; `environment` adds variables.
Outcome runProgram(const std::string& arguments, const std::string& environment = "") {
    // `environment` stands between env's own options and the program, so it can hold more than
    // variables: further env options such as --chdir, or a wrapper command that receives the
    // program as its argument. Coming after the -u options, it can also set SDL_VIDEODRIVER again.
    // The closing 2>&1 puts error messages into the same pipe.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + environment + " '" +
                                ZENTROVA_PROGRAM "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    std::array<char, 4096> buffer;
    // Reads to the end of the output before pclose(), so the child is not cut off while it still
    // prints. A line longer than the buffer arrives in pieces of at most 4095 characters, which
    // are simply joined.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        outcome.output += buffer.data();
    }
    // pclose() waits for the child and gives a wait status, not an exit code, hence the macros on
    // the next line.
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The literals are joined by the compiler, so ZENTROVA_FIXTURE_DIR has to be a string literal, as
// ZENTROVA_ASSET_DIR has to be in the tables below.
const std::string kFixtures = ZENTROVA_FIXTURE_DIR "/desktop";

// The cases run in table order on one data folder. The row that expects stage 5 to be closed
// therefore stands before the rows that clear stages and save progress.
TEST(ProgramTest, ExitCodesAndMessages) {
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const testsupport::TempDirectory folder;
    const std::string data = "--data-dir '" + folder.file("data") + "'";
    // The codes fall into groups: 1 for problems found in the assets, 2 for the command line, 3
    // for a missing asset folder, 4 for the script, 6 for the data folder, 7 for a stage that is
    // not open, 8 for an autoplay cut short, 10 for an output that cannot be written. A command
    // appears twice where two messages are checked. The long folder name has 200 + 1 + 200 + 1 +
    // 100 = 502 characters even without the temporary folder, above the limit of 488, while no
    // single part is too long for a file name.
    const Case cases[] = {
        {"--help", 0, "--check-assets"},
        {"--fly", 2, "unknown option '--fly'"},
        {"--frame 12", 2, "--frame"},
        {"--headless --assets /no/such/folder " + data, 3, "asset folder '/no/such/folder' does not exist"},
        {"--headless --assets '" + kFixtures + "/assets_good' --script /no/such/script " + data, 4,
         "script '/no/such/script' cannot be read"},
        // Readable, but not a folder the game can play: it lacks the game's stages, sounds and sheets.
        {"--check-assets '" + kFixtures + "/assets_good'", 1, "1 sheets (3 frames)"},
        {"--check-assets '" + kFixtures + "/assets_good'", 1, "stage_001.tmx: missing: the game needs it"},
        {"--check-assets '" + kFixtures + "/assets_broken' --headless", 1, "stages/stage_002.tmx: "},
        {"--check-assets /no/such/folder", 3, "does not exist"},
        {"--check-assets '" ZENTROVA_ASSET_DIR "'", 0, " 0 problems"},
        {"--assets '" ZENTROVA_ASSET_DIR "' --frames 3 " + data, 0, ""},
        {"--headless --video-ads never " + data, 2, "--video-ads: 'never'"},
        {"--headless --autoplay 0-2 " + data, 2, "--autoplay: '0-2'"},
        {"--headless --autoplay 5-6 " + data, 7, "--autoplay: stage 5 is not open yet on this store"},
        {"--headless --autoplay 2-2 " + data, 0, "zentrova: stage 2 cleared in "},
        {"--headless --demo " + data, 0, "zentrova: stage 3 cleared in "},
        {"--headless --demo " + data, 0, "zentrova: stage 1 cleared in 1 move (optimal 2)"},
        {"--headless --autoplay 1-3 --seconds 1 " + data, 8,
         "--autoplay: the run ended before stage 1 was played to its result screen"},
        {"--headless --autoplay 1-3 --frames 600 " + data, 8, "ended before stage 2 was played"},
        {"--headless --seconds 1e300 " + data, 2, "--seconds: '1e300'"},
        {"--headless --data-dir ''", 2, "--data-dir: an empty folder name"},
        {"--headless --data-dir '" +
             folder.file(std::string(200, 'd') + "/" + std::string(200, 'd') + "/" + std::string(100, 'd')) +
             "'",
         6, "bytes is too long for the store's files (at most 488)"},
        {"--headless --assets '" + kFixtures + "/assets_good' --record /dev/full " + data, 10,
         "record file '/dev/full' cannot be written"},
        {"--headless --assets '" + kFixtures + "/assets_good' --script '" + kFixtures + "' " + data, 4,
         "cannot be read"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runProgram(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments << "\n" << outcome.output;
        // An empty `message` is found in any output, so that row checks the exit code alone.
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.arguments << "\n" << outcome.output;
    }
}

// Under `ulimit -f` the saves fail (EFBIG) instead of the signal ending the process.
TEST(ProgramTest, AFileSizeLimitIsAFailedSave) {
    const testsupport::TempDirectory folder;
    for (const char* blocks : {"0", "1", "8"}) {
        // A folder per limit, so that no run starts from what another one managed to write.
        const std::string data = folder.file(std::string("data-") + blocks);
        // env starts sh with the program as $0 and its arguments as $@; the shell sets the limit
        // and then becomes the program through exec, which keeps it. The messages still arrive
        // because the limit counts for files, not for the pipe.
        const Outcome outcome =
            runProgram("--headless --autoplay 1-1 --data-dir '" + data + "'",
                       "sh -c 'ulimit -f " + std::string(blocks) + "; exec \"$0\" \"$@\"'");
        EXPECT_EQ(outcome.exitCode, 9) << blocks << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("--autoplay: the progress could not be saved"), std::string::npos)
            << outcome.output;
    }
}

TEST(ProgramTest, BadScriptLineIsNamedWithItsNumberAndReason) {
    const testsupport::TempDirectory folder;
    const std::string script = folder.file("bad_script.txt");
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("# fine\n0 down 0 10 10\n\n0.5 tap 0 10 10\n", file);
    std::fclose(file);
    const Outcome outcome = runProgram("--headless --assets '" + kFixtures + "/assets_good' --script '" +
                                       script + "' --data-dir '" + folder.file("data") + "'");
    EXPECT_EQ(outcome.exitCode, 4);
    EXPECT_NE(outcome.output.find("line 4: unknown event 'tap'"), std::string::npos) << outcome.output;
}

// The lines of `output` that hold `part`.
int linesWith(const std::string& output, const std::string& part) {
    int count = 0;
    std::size_t start = 0;
    while (start < output.size()) {
        // Without a further newline, find() gives npos and min() turns it into the size, so the
        // last line is counted even when unterminated. For "a\nb" the ends are 1 and 3, and start
        // = 4 stops the loop. A closing newline adds no empty line.
        const std::size_t end = std::min(output.find('\n', start), output.size());
        count += output.substr(start, end - start).find(part) != std::string::npos ? 1 : 0;
        start = end + 1;
    }
    return count;
}

TEST(ProgramTest, NoSoundDeviceGivesOneLineAndNothingFromTheSoundLibraries) {
    const testsupport::TempDirectory folder;
    const std::string arguments =
        "--assets '" ZENTROVA_ASSET_DIR "' --frames 3 --data-dir '" + folder.file("data") + "'";
    // Two ways to have no sound: a real driver with a device that does not exist, and a driver
    // name SDL does not know.
    for (const char* environment : {"SDL_AUDIODRIVER=alsa AUDIODEV=zentrova-no-such-device",
                                    "SDL_AUDIODRIVER=zentrova-no-such-driver"}) {
        // The dummy video driver lets the run go without --headless although there is no display.
        const Outcome outcome = runProgram(arguments, std::string("SDL_VIDEODRIVER=dummy ") + environment);
        SCOPED_TRACE(std::string(environment) + "\n" + outcome.output);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(linesWith(outcome.output, "zentrova: sound is off, no sound device was found"), 1);
        // The expected line itself holds "sound", so a count of 1 means that no other line
        // mentions it.
        EXPECT_EQ(linesWith(outcome.output, "sound"), 1);
        EXPECT_EQ(linesWith(outcome.output, "ALSA lib"), 0);
        EXPECT_EQ(linesWith(outcome.output, "SdlAudioEngine"), 0);
    }
}

TEST(ProgramTest, ALandscapeFrameGivesOneWarningLine) {
    const testsupport::TempDirectory folder;
    const std::string arguments =
        "--headless --frames 1 --assets '" ZENTROVA_ASSET_DIR "' --data-dir '" + folder.file("data") + "'";
    const Outcome landscape = runProgram(arguments + " --frame 1280x720");
    EXPECT_EQ(landscape.exitCode, 0) << landscape.output;
    // The total is checked beside the exact text below, so a second warning of different wording
    // fails too.
    EXPECT_EQ(linesWith(landscape.output, "warning"), 1) << landscape.output;
    EXPECT_EQ(linesWith(landscape.output, "zentrova: warning: the game is portrait"), 1) << landscape.output;
    const Outcome portrait = runProgram(arguments + " --frame 720x1280");
    EXPECT_EQ(portrait.exitCode, 0) << portrait.output;
    EXPECT_EQ(linesWith(portrait.output, "warning"), 0) << portrait.output;
}

// A file that cannot be read gives an empty string, the same as an empty file, so callers check
// for empty before they compare.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The headless run blends translucent texels with the arithmetic of SDL's blitter on x86-64 (its MMX
// code), the window with SDL's blitter itself, which other CPUs run as other code.
TEST(ProgramTest, WindowCodeUnderTheDummyDriverDrawsWhatHeadlessDraws) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "SDL's own blending differs on this CPU (tests/phone/SdlBlendAcrossCpus.c)";
#endif
    const testsupport::TempDirectory folder;
    const std::string base = folder.path() + "/";
    const std::string common = "--assets '" ZENTROVA_ASSET_DIR "' --frames 40 --shot-at 0.5 half.png";
    // Recording makes the window step whole frames, as headless runs do, so both meet the same states.
    const Outcome window = runProgram(common + " --data-dir '" + base + "wdata' --shots-dir '" + base +
                                          "window' --record '" + base + "window.txt'",
                                      "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(window.exitCode, 0) << window.output;
    // Guards the comparison: if this run had drawn without the window code, equal pictures would
    // prove nothing about it.
    EXPECT_NE(window.output.find("window renderer"), std::string::npos) << "the window code did not run";
    // The data and shots folders differ from the window run's, so both start without saved
    // progress and neither overwrites the other's pictures.
    const Outcome headless =
        runProgram(common + " --headless --data-dir '" + base + "hdata' --shots-dir '" + base + "headless'");
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    // The first picture is the one asked for with --shot-at; the second is expected in the shots
    // folder without being named on the command line.
    for (const char* shot : {"half.png", "001-TitleScene.png"}) {
        const std::string picture = readFile(base + "window/" + shot);
        // Two missing pictures would both read as empty and compare equal.
        EXPECT_FALSE(picture.empty()) << shot;
        EXPECT_EQ(picture, readFile(base + "headless/" + shot)) << shot;
    }
}

// No usable data folder: one line and exit 6, never a folder below the current one.
TEST(ProgramTest, NoAbsoluteHomeGivesOneLine) {
    const testsupport::TempDirectory folder;
    const std::string program = "--headless --frames 1";
    // --chdir makes the temporary folder the current one, so a folder wrongly made from the
    // relative HOME would appear there. Removing XDG_DATA_HOME and passing no --data-dir leaves
    // HOME as the only source.
    const Outcome outcome =
        runProgram(program, "--chdir='" + folder.path() + "' -u XDG_DATA_HOME HOME=relative");
    EXPECT_EQ(outcome.exitCode, 6) << outcome.output;
    EXPECT_NE(outcome.output.find("no data folder: HOME is not an absolute path"), std::string::npos)
        << outcome.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "something was made in the current folder";
}

// Outputs onto the settings store's own files, however they are named, are refused before anything is
// written, and the saved progress stays as it was.
TEST(ProgramTest, OutputsOntoTheStoreAreRefused) {
    const testsupport::TempDirectory folder;
    const std::string data = folder.file("data");
    const std::string store = data + "/keyvalue.sqlite";
    // A real run creates the store, so there is saved progress to lose.
    ASSERT_EQ(runProgram("--headless --autoplay 1-1 --data-dir '" + data + "'").exitCode, 0);
    const std::string saved = readFile(store);
    // An empty text here would let the later comparisons pass on a store that cannot be read.
    ASSERT_FALSE(saved.empty());
    // A hard link is the same file under an unrelated name, so comparing paths, even resolved
    // ones, would not reveal it. The folder link gives the store a second path instead.
    std::filesystem::create_hard_link(store, folder.file("hard-link"));
    std::filesystem::create_directory_symlink(data, folder.file("data-link"));
    const std::string elsewhere = "--data-dir '" + data + "' --headless --frames 2 ";
    // The rows reach the store through a detour with "..", a hard link, a linked folder and a
    // relative shot name joined to --shots-dir. The names ending in -wal, -shm and -journal are
    // files SQLite keeps beside a database; they count as the store's even while they do not
    // exist.
    const std::pair<std::string, std::string> cases[] = {
        {"--report '" + store + "'", "report '"},
        {"--tree '" + folder.file("data/../data/keyvalue.sqlite-wal") + "'", "tree file '"},
        {"--record '" + folder.file("hard-link") + "'", "record file '"},
        {"--shot-at 0 '" + folder.file("data-link/keyvalue.sqlite") + "'", "screenshot '"},
        {"--shots-dir '" + data + "' --shot-at 0 keyvalue.sqlite-shm", "screenshot '"},
        {"--report '" + folder.file("data-link/keyvalue.sqlite-journal") + "'", "report '"},
    };
    for (const auto& [arguments, what] : cases) {
        const Outcome outcome = runProgram(elsewhere + arguments);
        EXPECT_EQ(outcome.exitCode, 10) << arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(what), std::string::npos) << arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("it would overwrite the saved progress"), std::string::npos)
            << outcome.output;
        // Compared byte by byte after every case, so the first row that damages the store is the
        // one reported.
        EXPECT_EQ(readFile(store), saved) << arguments;
        // The last row names this file as its report, so the refusal must come before the output
        // is opened and created.
        EXPECT_FALSE(std::filesystem::exists(data + "/keyvalue.sqlite-journal")) << arguments;
    }
    // A file of another name in the same folder is an output like any other.
    EXPECT_EQ(runProgram(elsewhere + "--report '" + data + "/report.json'").exitCode, 0);
}

}  // namespace
