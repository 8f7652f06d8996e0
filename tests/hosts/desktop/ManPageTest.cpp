/*
 * Checks how manPage turns a program's help text into a manual page in troff markup. One test
 * feeds a small invented usage text and compares pieces of the page, so each conversion rule has a
 * known input. The other feeds the program's real usageText and expects an entry for every option
 * line, so a new option is covered without a change here.
 */
#include "ManPage.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CommandLine.h"

namespace desktop {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ManPageTest, UsageLinesBecomeSynopsisOptionsAndSections) {
    const std::string usage =
        "usage: zentrova [options]\n"
        "  --frame WxH           device frame\n"
        "  --check-assets [DIR]  check the assets\n"
        "  --autoplay FIRST-LAST play those stages, with\n"
        "                        the touch autoplayer\n"
        "keys (window): Escape or Q quit,\n"
        "  S screenshot\n"
        "exit codes: 0 ok,\n"
        "  2 bad option\n"
        ".a line that would be a request \\ with a backslash\n";
    const std::string page = manPage(usage, "1.2.3");
    SCOPED_TRACE(page);
    // rfind with position 0 can match only at the very start, so a result of 0 means the page
    // begins with this header.
    EXPECT_EQ(page.rfind(".TH ZENTROVA 6 \"\" \"Zentrova 1.2.3\" \"Games\"\n", 0), 0u);
    EXPECT_TRUE(contains(page, ".SH SYNOPSIS\n.B zentrova\n[options]\n"));
    EXPECT_TRUE(contains(page, ".TP\n\\fB\\-\\-frame\\fR \\fIWxH\\fR\ndevice frame\n"));
    EXPECT_TRUE(contains(page, ".TP\n\\fB\\-\\-check\\-assets\\fR [\\fIDIR\\fR]\ncheck the assets\n"));
    // An option that fills its column still has its text split off where the others' texts start.
    EXPECT_TRUE(contains(page,
                         ".TP\n\\fB\\-\\-autoplay\\fR \\fIFIRST\\-LAST\\fR\n"
                         "play those stages, with the touch autoplayer\n"));
    EXPECT_TRUE(contains(page, ".SH KEYS (WINDOW)\nEscape or Q quit, S screenshot\n"));
    EXPECT_TRUE(contains(page, ".SH EXIT STATUS\n0 ok, 2 bad option\n"));
    // In troff a leading dot starts a request and a backslash starts an escape, so the text needs
    // \& before the dot and \e for the backslash.
    EXPECT_TRUE(contains(page, ".SH NOTES\n\\&.a line that would be a request \\e with a backslash\n"));
}

TEST(ManPageTest, EveryOptionOfTheHelpTextIsOnThePage) {
    const std::string usage = usageText();
    const std::string page = manPage(usage, "0");
    std::istringstream lines(usage);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0) {
            continue;
        }
        ++options;
        // The search starts behind the two-space indent: in "  --frame WxH" the space is found at
        // 9, and 9 - 2 = 7 characters give "--frame".
        std::string flag = line.substr(2, line.find(' ', 2) - 2);
        std::string escaped;
        for (const char c : flag) {
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_TRUE(contains(page, ".TP\n\\fB" + escaped + "\\fR")) << flag;
    }
    EXPECT_GT(options, 0);
    EXPECT_TRUE(contains(page, ".SH EXIT STATUS\n"));
}

}  // namespace
}  // namespace desktop
