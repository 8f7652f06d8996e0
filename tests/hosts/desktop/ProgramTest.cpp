#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the zentrova program with `arguments` (shell words) and no display.
Outcome runProgram(const std::string& arguments) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY '" ZENTROVA_PROGRAM "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
        outcome.output += buffer.data();
    }
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

const std::string kFixtures = ZENTROVA_FIXTURE_DIR "/desktop";

TEST(ProgramTest, ExitCodesAndMessages) {
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const std::string data = "--data-dir '" + ::testing::TempDir() + "zentrova_program_data'";
    const Case cases[] = {
        {"--help", 0, "--check-assets"},
        {"--fly", 2, "unknown option '--fly'"},
        {"--frame 12", 2, "--frame"},
        {"--headless --assets /no/such/folder " + data, 3, "asset folder '/no/such/folder' does not exist"},
        {"--headless --assets '" + kFixtures + "/assets_good' --script /no/such/script " + data, 4,
         "script '/no/such/script' cannot be read"},
        {"--check-assets '" + kFixtures + "/assets_good'", 0, "1 sheets (3 frames)"},
        {"--check-assets '" + kFixtures + "/assets_broken' --headless", 1, "stages/stage_002.tmx: "},
        {"--check-assets /no/such/folder", 3, "does not exist"},
        {"--assets '" + kFixtures + "/assets_good' --frames 3 " + data, 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runProgram(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << c.arguments << "\n" << outcome.output;
    }
}

TEST(ProgramTest, BadScriptLineIsNamedWithItsNumberAndReason) {
    const std::string script = ::testing::TempDir() + "zentrova_bad_script.txt";
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("# fine\n0 down 0 10 10\n\n0.5 tap 0 10 10\n", file);
    std::fclose(file);
    const Outcome outcome =
        runProgram("--headless --assets '" + kFixtures + "/assets_good' --script '" + script +
                   "' --data-dir '" + ::testing::TempDir() + "zentrova_program_data'");
    EXPECT_EQ(outcome.exitCode, 4);
    EXPECT_NE(outcome.output.find("line 4: unknown event 'tap'"), std::string::npos) << outcome.output;
    std::remove(script.c_str());
}

}  // namespace
