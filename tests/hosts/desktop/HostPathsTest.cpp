/*
 * Checks the rules by which the desktop host picks its pictures, data, screenshot and asset
 * folders. Each test walks a table of cases: it prepares environment variables or files below the
 * fixture's own folder, calls one path function and compares the returned string, with the case's
 * `name` in the failure message. Variables are set through ScopedEnvironment inside the loop where
 * they differ by case, so the old value is back before the next case starts. Files outlive a pass
 * of the loop, so a test either deletes them or gives the case a folder of its own.
 */
#include "HostPaths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "HostRunFixture.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

using HostPathsTest = HostRunFixture;

TEST_F(HostPathsTest, PicturesFolderFollowsTheUserDirsFileElseTheEnvironmentElseHome) {
    struct Case {
        const char* name;
        const char* userDirsLine;  // null: no user-dirs.dirs file
        std::optional<std::string> environment;
        std::string expected;  // below HOME unless absolute
    };
    const Case cases[] = {
        {"home-relative entry", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", std::nullopt, "Bilder"},
        {"absolute entry", "XDG_PICTURES_DIR=\"/srv/pictures\"", "/elsewhere", "/srv/pictures"},
        {"file without the entry", "XDG_MUSIC_DIR=\"$HOME/Music\"", "/from/environment", "/from/environment"},
        {"no file, environment", nullptr, "/from/environment", "/from/environment"},
        {"nothing", nullptr, std::nullopt, "Pictures"},
    };
    // The test never creates this folder: the expected value is a path below HOME, whether or not
    // anything is there.
    const fs::path home = m_folder / "home";
    ScopedEnvironment homeVariable("HOME", home.string());
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", (m_folder / "config").string());
    for (const Case& c : cases) {
        // Drops the file of the case before, otherwise "no file, environment" would still read the
        // entry of "file without the entry". Removing a folder that does not exist is no error, so
        // the first pass is fine too.
        fs::remove_all(m_folder / "config");
        if (c.userDirsLine) {
            fs::create_directories(m_folder / "config");
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before defaultPicturesDir() reads the file. The leading comment line makes the
            // reader skip a line that is no entry.
            std::ofstream(m_folder / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                                  << c.userDirsLine << "\n";
        }
        // A case without a value unsets the variable, so one set in the tester's own session
        // cannot decide the result.
        ScopedEnvironment picturesVariable("XDG_PICTURES_DIR", c.environment);
        // "Bilder" is compared as <home>/Bilder, while "/srv/pictures" is compared as it stands.
        // front() needs a non-empty `expected`, which every row has.
        const std::string expected = c.expected.front() == '/' ? c.expected : (home / c.expected).string();
        EXPECT_EQ(defaultPicturesDir(), expected) << c.name;
    }
}

// The XDG base directory rules: XDG_DATA_HOME only when absolute, else below the home, which is HOME or
// (unset) the account's; no absolute home gives no folder rather than one below the current folder.
TEST_F(HostPathsTest, DataFolderFollowsTheXdgRules) {
    struct Case {
        const char* name;
        std::optional<std::string> home;
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    // Copied into a string at once, because the record getpwuid() returns may be overwritten by a
    // later call.
    const std::string accountHome = account->pw_dir;
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "/home/player", "/srv/data", "/srv/data/zentrova"},
        {"relative XDG_DATA_HOME", "/home/player", "data", "/home/player/.local/share/zentrova"},
        {"empty XDG_DATA_HOME", "/home/player", "", "/home/player/.local/share/zentrova"},
        {"no XDG_DATA_HOME", "/home/player", std::nullopt, "/home/player/.local/share/zentrova"},
        {"HOME unset", std::nullopt, std::nullopt, accountHome + "/.local/share/zentrova"},
        {"HOME unset, absolute XDG_DATA_HOME", std::nullopt, "/srv/data", "/srv/data/zentrova"},
        {"relative HOME", "player", std::nullopt, ""},
        {"relative HOME and XDG_DATA_HOME", "player", "data", ""},
    };
    for (const Case& c : cases) {
        // nullopt unsets the variable, while "" leaves it set but empty. The table keeps the two
        // apart for XDG_DATA_HOME and expects the folder below the home for both.
        ScopedEnvironment homeVariable("HOME", c.home);
        ScopedEnvironment dataVariable("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(defaultDataDir(), c.expected) << c.name;
    }
}

TEST_F(HostPathsTest, ShotPathsNeverNameAnExistingFileAndKeepTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string expected;
    };
    const Case cases[] = {
        {"new folder", {}, "zentrova-001.png"},
        {"after the highest",
         {"zentrova-001.png", "zentrova-007.png", "zentrova-003.png"},
         "zentrova-008.png"},
        {"other files ignored",
         {"shot-001.png", "zentrova-abc.png", "zentrova-002.txt", "notes.txt"},
         "zentrova-001.png"},
        {"past three digits", {"zentrova-999.png"}, "zentrova-1000.png"},
    };
    for (const Case& c : cases) {
        // The case's name is its folder, so the files of one case never raise the number expected
        // in another.
        const fs::path folder = m_folder / "shots" / c.name;
        for (const std::string& file : c.existing) {
            // Made only when there is a file to put in it: in "new folder" the list is empty, the
            // folder is missing before the call, and the is_directory check below then shows that
            // the call itself made it.
            fs::create_directories(folder);
            std::ofstream(folder / file) << "earlier";
        }
        // The number follows the highest one in use and fills no gap: 001, 007 and 003 give 008,
        // not 002. Three digits are a minimum width, so 999 is followed by 1000.
        EXPECT_EQ(nextFreeShotPath(folder.string()), (folder / c.expected).string()) << c.name;
        EXPECT_TRUE(fs::is_directory(folder)) << c.name;
    }
    // No folder can be made below /proc, not even by root, so this covers the failure result, an
    // empty string.
    EXPECT_EQ(nextFreeShotPath("/proc/zentrova/shots"), "");
}

TEST_F(HostPathsTest, AssetsAreTheInstalledOnesElseTheSourceTreesNamedBesideABuiltProgram) {
    struct Case {
        const char* name;
        bool installed;            // prefix/share/zentrova/images exists
        const char* sourceAssets;  // content of bin/zentrova-source-assets; null: no such file
        std::string expected;      // below the prefix unless absolute
    };
    const Case cases[] = {
        {"installed", true, nullptr, "share/zentrova"},
        {"installed beats a build folder's file", true, "/src/assets\n", "share/zentrova"},
        {"build folder", false, "/src/assets\n", "/src/assets"},
        {"empty file", false, "", "share/zentrova"},
        // Installed without its assets: the error names the installed folder, never a build machine's.
        {"neither", false, nullptr, "share/zentrova"},
    };
    for (const Case& c : cases) {
        const fs::path prefix = m_folder / c.name;
        fs::create_directories(prefix / "bin");
        if (c.installed) {
            fs::create_directories(prefix / "share" / "zentrova" / "images");
        }
        if (c.sourceAssets) {
            // An empty string is not null, so "empty file" does create a file of no bytes and
            // "neither" creates none. The "/src/assets\n" rows end in a newline that must not show
            // up in the returned folder.
            std::ofstream(prefix / "bin" / kSourceAssetsFile) << c.sourceAssets;
        }
        const std::string expected = c.expected.front() == '/' ? c.expected : (prefix / c.expected).string();
        EXPECT_EQ(assetDirOfProgramIn((prefix / "bin").string()), expected) << c.name;
    }
}

}  // namespace
}  // namespace desktop
