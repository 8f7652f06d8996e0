/*
 * Works out where the host keeps its settings, finds its assets and puts its screenshots, from
 * environment variables, the account record, the program's own place and what is on disk. Nothing
 * is cached, so each call sees the current state. An empty string stands for no answer, which lets
 * the sources be tried one after another. Only nextFreeShotPath() changes the disk, by making its
 * folder.
 */
#include "HostPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// HOME, else the account's home folder; empty when neither is an absolute path.
std::string homeDir() {
    // A HOME that is set but relative ends the search with an empty result; the account's folder
    // is consulted only when HOME is unset or empty.
    if (const std::string home = environment("HOME"); !home.empty()) {
        return isAbsolute(home) ? home : "";
    }
    // getpwuid_r() puts the strings `entry` points to in this buffer, so pw_dir is copied into the
    // returned string before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        isAbsolute(found->pw_dir)) {
        return found->pw_dir;
    }
    return "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path in quotes.
std::string picturesDirFromUserDirs(const fs::path& file) {
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The extra character is the closing quote: without it a line holding just the key would
        // pass on its opening quote, and the length below would wrap round.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            // Drops the five characters of $HOME: "$HOME/Shots" with the home /home/u gives
            // /home/u/Shots.
            return homeDir() + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return "";
}

// NNN of "zentrova-NNN.png", or -1.
long shotNumber(const std::string& name) {
    const std::string prefix = "zentrova-";
    const std::string suffix = ".png";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return -1;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Nine digits fit any long, so std::stol cannot throw; the size test above has already ruled
    // out an empty number.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
        return -1;
    }
    return std::stol(digits);
}

}  // namespace

std::string defaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const std::string xdg = environment("XDG_DATA_HOME"); isAbsolute(xdg)) {
        return xdg + "/zentrova";
    }
    const std::string home = homeDir();
    return home.empty() ? "" : home + "/.local/share/zentrova";
}

std::string assetDirOfProgramIn(const std::string& programFolder) {
    std::error_code error;
    const fs::path installed = (fs::path(programFolder) / ZENTROVA_INSTALLED_ASSET_DIR).lexically_normal();
    // Looks for the images subfolder, so an installed folder without it does not hide the one a
    // build folder names.
    if (fs::is_directory(installed / "images", error)) {
        return installed.string();
    }
    // Only a build folder has this file: the installed program carries no path of the build machine.
    std::ifstream sourceAssets(fs::path(programFolder) / kSourceAssetsFile);
    if (std::string source; std::getline(sourceAssets, source) && !source.empty()) {
        return source;
    }
    return installed.string();
}

std::string defaultAssetDir() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return assetDirOfProgramIn(error ? "." : program.parent_path().string());
}

std::string defaultPicturesDir() {
    const std::string config = environment("XDG_CONFIG_HOME");
    const fs::path userDirs =
        fs::path(isAbsolute(config) ? config : homeDir() + "/.config") / "user-dirs.dirs";
    if (const std::string fromFile = picturesDirFromUserDirs(userDirs); !fromFile.empty()) {
        return fromFile;
    }
    if (const std::string fromEnvironment = environment("XDG_PICTURES_DIR"); !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    const std::string home = homeDir();
    return home.empty() ? "" : home + "/Pictures";
}

std::string nextFreeShotPath(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return "";
    }
    // The -1 of a foreign name never beats this 0, so an empty folder starts at 001; with 002 and
    // 007 present the next is 008, and gaps stay unfilled.
    long highest = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        highest = std::max(highest, shotNumber(entry.path().filename().string()));
    }
    for (long number = highest + 1;; ++number) {
        std::string digits = std::to_string(number);
        // Pads to three digits: 7 becomes 007, while 1000 stays as it is.
        digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, '0');
        const fs::path path = fs::path(folder) / ("zentrova-" + digits + ".png");
        if (!fs::exists(path, error)) {
            return path.string();
        }
    }
}

}  // namespace desktop
