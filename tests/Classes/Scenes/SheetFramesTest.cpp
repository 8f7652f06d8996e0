// The game's list of sheet frames against the frame names written in its own sources: every frame a
// screen names is listed, and every listed frame is named by a screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "Scenes/SheetFrames.h"

namespace {

namespace fs = std::filesystem;

// A source line less its comment: the text before "//", nothing of a block comment's inner line.
std::string codeOf(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '*') {
        return {};
    }
    return line.substr(0, line.find("//"));
}

// The picture names ("....png") written in the game's sources outside comments and outside the list
// itself, less those that name a file of the assets (textures, not frames).
std::set<std::string> framesNamedInSources(const fs::path& classes, const fs::path& assets) {
    const std::regex literal(R"re("([A-Za-z0-9_%]+\.png)")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || file.filename() == "SheetFrames.cpp" ||
            (file.extension() != ".cpp" && file.extension() != ".h")) {
            continue;
        }
        std::ifstream in(file);
        for (std::string text; std::getline(in, text);) {
            const std::string line = codeOf(text);
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                names.insert((*it)[1]);
            }
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        names.erase(entry.path().filename().string());
    }
    return names;
}

std::set<std::string> listedFrames() {
    std::set<std::string> listed;
    for (const SheetFrames& sheet : sheetFrames()) {
        listed.insert(sheet.frames.begin(), sheet.frames.end());
    }
    return listed;
}

// A written name as a pattern: "%d" stands for any whole number.
std::regex patternOf(const std::string& name) {
    return std::regex(std::regex_replace(name, std::regex("%d"), "[0-9]+"));
}

TEST(SheetFramesTest, EveryFrameTheSourcesNameIsListedAndEveryListedFrameIsNamed) {
    const std::set<std::string> named =
        framesNamedInSources(fs::path(ZENTROVA_SOURCE_DIR) / "Classes", ZENTROVA_ASSET_DIR);
    const std::set<std::string> listed = listedFrames();
    ASSERT_FALSE(named.empty());
    std::set<std::string> unnamed = listed;
    for (const std::string& name : named) {
        const std::regex pattern = patternOf(name);
        bool found = false;
        for (const std::string& frame : listed) {
            if (std::regex_match(frame, pattern)) {
                found = true;
                unnamed.erase(frame);
            }
        }
        EXPECT_TRUE(found) << name << " is named by the game but in no sheet of its list";
    }
    EXPECT_EQ(unnamed, std::set<std::string>{}) << "listed frames that no source names";
}

TEST(SheetFramesTest, NoSheetListsAFrameTwice) {
    std::set<std::string> seen;
    for (const SheetFrames& sheet : sheetFrames()) {
        for (const char* frame : sheet.frames) {
            EXPECT_TRUE(seen.insert(frame).second) << frame << " listed twice";
        }
    }
}

}  // namespace
