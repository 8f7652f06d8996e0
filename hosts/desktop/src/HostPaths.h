#pragma once

#include <string>

namespace desktop {

/// The settings folder when none is given, by the XDG base directory rules: $XDG_DATA_HOME/zentrova when
/// that is an absolute path, else ~/.local/share/zentrova, the home being $HOME or, when that is unset,
/// the account's. Empty when there is no absolute home to put it in.
std::string defaultDataDir();
/// The file beside a program in its build folder that names the source tree's asset folder.
inline constexpr const char* kSourceAssetsFile = "zentrova-source-assets";
/// The asset folder of a program in `programFolder`: the installed one (the data folder of its prefix,
/// found from the program's own place, so the prefix can move) when it is there, else the folder named by
/// `programFolder`/zentrova-source-assets (a build folder), else the installed one all the same.
std::string assetDirOfProgramIn(const std::string& programFolder);
/// The asset folder when none is given: assetDirOfProgramIn() of the running program's folder.
std::string defaultAssetDir();
/// The folder for the window's screenshots: the XDG pictures folder ($XDG_PICTURES_DIR of
/// $XDG_CONFIG_HOME/user-dirs.dirs, else of the environment), else ~/Pictures; empty with no home.
std::string defaultPicturesDir();
/// A path `folder`/zentrova-NNN.png that names no file yet, NNN one above the highest already there, so
/// pictures keep their order across runs; the folder is made if needed. Empty when it cannot be made.
std::string nextFreeShotPath(const std::string& folder);

}  // namespace desktop
