/*
 * Turns the program's help text into a roff manual page. parseEntries goes through the text line
 * by line, taking the synopsis from the usage line and gathering options and paragraphs in their
 * order; manPage then writes them between fixed opening sections and a closing list of files. Text
 * from outside passes through escape on its way out, while the roff commands around it are written
 * raw. The result therefore depends on the layout of the help text: its indents, its double spaces
 * and its "heading: " openings.
 */
#include "ManPage.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace desktop {
namespace {

// One option (term and text) or one paragraph (heading and text) of the usage text.
struct Entry {
    // Decides how `term` is read: as flags with their values, or as a heading, which may be empty.
    bool isOption = false;
    std::string term;
    std::string text;
};

// Plain text, escaped when written, so it must hold no roff commands.
constexpr const char* kDescription =
    "Zentrova is a sliding-car puzzle: a parking lot seen from above, 200 stages, cars dragged along "
    "their lanes until the red car can drive out. It plays in a window where there is a display (the "
    "mouse is one finger) and headless where there is none. The game is portrait: its screens are laid "
    "out for a frame taller than wide.";

// Already roff and written as it stands, so backslashes here are commands and line breaks matter.
constexpr const char* kFiles =
    ".TP\n\\fI$XDG_DATA_HOME/zentrova\\fR (else \\fI~/.local/share/zentrova\\fR)\nthe saved settings and "
    "progress\n.TP\n\\fI../share/zentrova\\fR beside the program\nthe installed assets\n.TP\nthe XDG "
    "pictures folder (else \\fI~/Pictures\\fR)\nscreenshots taken with S, as zentrova-NNN.png\n";

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text safe in roff: backslashes and minus signs escaped, no control character at a line's start.
std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// "--check-assets [DIR]": flags in bold, their values in italics.
std::string formatTerm(const std::string& term) {
    std::istringstream words(term);
    std::string out;
    for (std::string word; words >> word;) {
        out += out.empty() ? "" : " ";
        if (word.front() == '-') {
            out += "\\fB" + escape(word) + "\\fR";
        } else {
            std::string brackets = word.front() == '[' ? "[" : "";
            std::string core = word.substr(brackets.size());
            const bool closes = !core.empty() && core.back() == ']';
            core = closes ? core.substr(0, core.size() - 1) : core;
            out += brackets + "\\fI" + escape(core) + "\\fR" + (closes ? "]" : "");
        }
    }
    return out;
}

// "keys (window): Escape ..." gives the heading "keys (window)"; a sentence gives none.
std::string headingOf(const std::string& line, std::string& rest) {
    const auto colon = line.find(": ");
    // A colon further in than 30 characters is taken as part of a sentence.
    if (colon == std::string::npos || colon > 30) {
        rest = line;
        return "";
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        // A capital, digit or other mark before the colon means prose, so "Note: ..." keeps its
        // text whole. The cast is needed because islower is undefined for negative char values.
        if (!std::islower(static_cast<unsigned char>(c)) && c != ' ' && c != '(' && c != ')') {
            rest = line;
            return "";
        }
    }
    rest = line.substr(colon + 2);
    return line.substr(0, colon);
}

// Uses the customary manual name for exit codes, upper case for other headings, and NOTES for
// paragraphs without one.
std::string sectionName(const std::string& heading) {
    if (heading == "exit codes") {
        return "EXIT STATUS";
    }
    if (heading.empty()) {
        return "NOTES";
    }
    std::string upper;
    for (const char c : heading) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

std::vector<Entry> parseEntries(const std::string& usage, std::string& synopsis) {
    std::vector<Entry> entries;
    std::istringstream lines(usage);
    std::size_t column = 0;  // where the options' texts start
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("usage: ", 0) == 0) {
            synopsis = trim(line.substr(7));
        } else if (line.rfind("  -", 0) == 0) {
            // The text starts after two spaces past the option and its values, or where the other
            // options' texts start when the option fills its column.
            auto gap = line.find("  ", 2);
            // In "  --foo N  text" the search skips the indent, finds the gap at 9 and sets the
            // column to 11. A later option with only one space before its text is then cut at that
            // column.
            if (gap != std::string::npos) {
                column = line.find_first_not_of(' ', gap);
            } else if (column > 0 && column < line.size() && line[column - 1] == ' ') {
                gap = column;
            }
            // With no gap found the whole line is the option, and its text comes from the indented
            // lines that follow.
            Entry entry{true, trim(line.substr(0, gap)),
                        gap == std::string::npos ? "" : trim(line.substr(gap))};
            entries.push_back(entry);
        } else if (!line.empty() && line.front() == ' ' && !entries.empty()) {
            std::string& text = entries.back().text;
            text += (text.empty() ? "" : " ") + trim(line);
        } else if (!trim(line).empty()) {
            Entry entry;
            entry.term = headingOf(line, entry.text);
            entries.push_back(entry);
        }
    }
    return entries;
}

}  // namespace

std::string manPage(const std::string& usage, const std::string& version) {
    std::string synopsis;
    const std::vector<Entry> entries = parseEntries(usage, synopsis);
    std::ostringstream page;
    page << ".TH ZENTROVA 6 \"\" \"Zentrova " << escape(version) << "\" \"Games\"\n"
         << ".SH NAME\nzentrova \\- a sliding\\-car parking puzzle\n";
    // Drops the program's name from the usage line, since the page prints it in bold itself; a
    // usage line without arguments leaves this empty.
    const auto program = synopsis.find(' ');
    page << ".SH SYNOPSIS\n.B zentrova\n"
         << escape(program == std::string::npos ? "" : synopsis.substr(program + 1)) << "\n";
    page << ".SH DESCRIPTION\n" << escape(kDescription) << "\n.SH OPTIONS\n";
    // Follows the section being written, so neighbouring paragraphs of one section share a heading
    // and are parted by .PP. Options write no heading of their own and land in whichever section
    // is current.
    std::string section = "OPTIONS";
    for (const Entry& entry : entries) {
        if (entry.isOption) {
            page << ".TP\n" << formatTerm(entry.term) << "\n" << escape(entry.text) << "\n";
            continue;
        }
        const std::string name = sectionName(entry.term);
        if (name != section) {
            page << ".SH " << name << "\n";
            section = name;
        } else {
            page << ".PP\n";
        }
        std::string text = entry.text;
        // The text may have followed a heading in mid-sentence, so it gets a capital now; front()
        // on an empty string would be undefined.
        if (!text.empty()) {
            text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
        }
        page << escape(text) << "\n";
    }
    page << ".SH FILES\n" << kFiles;
    return page.str();
}

}  // namespace desktop
