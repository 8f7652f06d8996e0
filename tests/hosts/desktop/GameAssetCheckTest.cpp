/*
 * Runs checkAssets with checkGameAssets registered as a folder check: on the committed assets, on
 * an empty folder, and on trees with one defect each. Such a tree is a temporary folder of
 * symbolic links, so a case can delete or replace an entry while the committed files stay as they
 * are. Registered checks are state shared by the process, so each run adds the check and clears it
 * again before its result is looked at.
 */
#include "GameAssetCheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The committed assets as links, with the changes a case makes.
class LinkedAssets {
public:
    // The process id keeps parallel test processes apart, and the counter keeps trees within one
    // process apart. A folder left behind under the same name is removed first.
    LinkedAssets() {
        static int count = 0;
        m_root = fs::temp_directory_path() /
                 ("zentrova-game-check-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        fs::remove_all(m_root);
        const fs::path source(ZENTROVA_ASSET_DIR);
        // Folders are made for real and files are linked, so removing an entry changes this tree
        // alone. The iterator yields a folder before what is in it, so a link's subfolder exists
        // by the time the link is made.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = m_root / fs::relative(entry.path(), source);
            if (entry.is_directory()) {
                fs::create_directories(target);
            } else {
                fs::create_symlink(entry.path(), target);
            }
        }
    }
    ~LinkedAssets() {
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    LinkedAssets(const LinkedAssets&) = delete;
    LinkedAssets& operator=(const LinkedAssets&) = delete;

    std::string root() const { return m_root.string(); }
    void remove(const std::string& name) const { fs::remove(m_root / name); }
    void replace(const std::string& name, const std::string& bytes) const {
        // The link has to go first: opening it for writing would follow it and overwrite the
        // committed file.
        fs::remove(m_root / name);
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    static std::string original(const std::string& name) {
        std::ifstream in(fs::path(ZENTROVA_ASSET_DIR) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path m_root;
};

AssetCheckResult checkWithTheGame(const std::string& folder) {
    addFolderCheck(checkGameAssets);
    AssetCheckResult result = checkAssets(folder);
    // Cleared so that the next call starts with no check registered.
    clearFolderChecks();
    return result;
}

std::string allOf(const AssetCheckResult& result) {
    std::string lines;
    for (const std::string& problem : result.problems) {
        lines += "\n  " + problem;
    }
    return lines;
}

TEST(GameAssetCheckTest, TheCommittedAssetsPass) {
    const AssetCheckResult result = checkWithTheGame(ZENTROVA_ASSET_DIR);
    EXPECT_TRUE(result.isOk()) << allOf(result);
}

TEST(GameAssetCheckTest, AnEmptyFolderLacksEverything) {
    const fs::path empty = fs::temp_directory_path() / ("zentrova-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    const AssetCheckResult result = checkWithTheGame(empty.string());
    fs::remove_all(empty);
    // 5 sheets, 5 fonts, 2 strings files, 7 sounds, 6 body files, 200 stages and 200 hints.
    EXPECT_EQ(result.problems.size(), 425u) << allOf(result);
    EXPECT_EQ(std::count(result.problems.begin(), result.problems.end(),
                         "stage_001.tmx: missing: the game needs it (stage)"),
              1);
}

// A folder the readers pass but the game cannot play: each gives its line.
TEST(GameAssetCheckTest, WhatTheGameNeedsIsChecked) {
    const struct {
        const char* name;
        std::function<void(const LinkedAssets&)> breakIt;
        std::string line;
    } cases[] = {
        {"no first stage", [](const LinkedAssets& a) { a.remove("stages/stage_001.tmx"); },
         "stage_001.tmx: missing: the game needs it (stage)"},
        {"no main atlas", [](const LinkedAssets& a) { a.remove("images/main_gameimage.plist"); },
         "main_gameimage.plist: missing: the game needs it (sprite sheet)"},
        {"no player body", [](const LinkedAssets& a) { a.remove("stages/main_player_body.plist"); },
         "main_player_body.plist: missing: the game needs it (body file)"},
        {"no main font", [](const LinkedAssets& a) { a.remove("fonts/main_font.fnt"); },
         "main_font.fnt: missing: the game needs it (font)"},
        {"no hint", [](const LinkedAssets& a) { a.remove("stages/hint_stage_077.tmx"); },
         "hint_stage_077.tmx: missing: the game needs it (hint of stage 77)"},
        {"no Japanese strings", [](const LinkedAssets& a) { a.remove("ja.lproj/Localizable.strings"); },
         "ja.lproj/Localizable.strings: missing: the game needs it (strings file)"},
        {"a frame gone",
         [](const LinkedAssets& a) {
             std::string plist = LinkedAssets::original("images/help_gameimage.plist");
             // Overwrites just the first four letters, turning help_taptostart.png into
             // gone_taptostart.png. The plist keeps its length and structure, so what is wrong is
             // the missing frame and not the file's syntax.
             const std::size_t at = plist.find("help_taptostart.png");
             a.replace("images/help_gameimage.plist", plist.replace(at, 4, "gone"));
         },
         "images/help_gameimage.plist: no frame 'help_taptostart.png', which the game shows"},
        {"a sound of junk", [](const LinkedAssets& a) { a.replace("sounds/SE_Move.wav", "not a sound"); },
         "sounds/SE_Move.wav: does not decode"},
        {"a stage the board refuses",
         [](const LinkedAssets& a) {
             std::string stage = LinkedAssets::original("stages/stage_010.tmx");
             const std::size_t player = stage.find("name=\"0\"");
             // Looks for the x attribute after the player's name; the + 3 steps over x=" to the
             // first character of the value. The text up to the closing quote is then replaced, so
             // x="96" would become x="NaN".
             const std::size_t x = stage.find("x=\"", player) + 3;
             a.replace("stages/stage_010.tmx", stage.replace(x, stage.find('"', x) - x, "NaN"));
         },
         "stages/stage_010.tmx: no player car (an object named 0 in group 'enemy')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedAssets assets;
        c.breakIt(assets);
        const AssetCheckResult result = checkWithTheGame(assets.root());
        // rfind from position 0 matches at the start of a problem only, so a case gives the
        // beginning of its line and whatever follows is free. The count must be exactly 1, so a
        // defect reported twice fails as well.
        EXPECT_EQ(std::count_if(result.problems.begin(), result.problems.end(),
                                [&](const std::string& p) { return p.rfind(c.line, 0) == 0; }),
                  1)
            << allOf(result);
    }
}

}  // namespace
}  // namespace desktop
