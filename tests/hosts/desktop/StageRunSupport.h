#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Runs of the zentrova program on one stage file, headless, with stdout and stderr kept apart.
namespace stagerun {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct StageRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `zentrova --headless --stage FILE --frames 3` and `extra` (shell words), in `folder` (which gets the
// data, shots and output files).
inline StageRun playStage(const fs::path& folder, const fs::path& stage, const std::string& extra = "") {
    const fs::path out = folder / "run.out";
    const fs::path err = folder / "run.err";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" ZENTROVA_PROGRAM
                                "' --headless --frames 3 --assets '" ZENTROVA_ASSET_DIR "' --data-dir '" +
                                (folder / "data").string() + "' --stage '" + stage.string() + "' " + extra +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    StageRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

// good.tmx with a tileset (the `tileset` element as given) and a tile layer "ground" of `data`.
inline std::string stageWithTiles(const std::string& tileset, const std::string& data) {
    std::string text = readAll(ZENTROVA_FIXTURE_DIR "/stagekit/good.tmx");
    const auto mapEnd = text.find('>', text.find("<map")) + 1;
    text.insert(mapEnd, "\n " + tileset + "\n <layer id=\"9\" name=\"ground\" width=\"8\" height=\"3\">\n  " +
                            data + "\n </layer>");
    return text;
}

// The 16 x 8 picture of two 8 x 8 tiles, and the tileset of it, as Tiled writes them.
inline const char* const kTilesetBody =
    "tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" columns=\"2\"><image source=\"lot.png\" width=\"16\" "
    "height=\"8\"/></tileset>";
inline std::string embeddedTileset() {
    return std::string("<tileset firstgid=\"1\" name=\"lot\" ") + kTilesetBody;
}
inline std::string externalTileset() {
    return "<tileset firstgid=\"1\" source=\"lot.tsx\"/>";
}
inline void writeTilesetFiles(const fs::path& folder) {
    writeAll(folder / "lot.tsx",
             std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" "
                         "name=\"lot\" ") +
                 kTilesetBody + "\n");
    fs::copy_file(ZENTROVA_FIXTURE_DIR "/desktop/assets_good/stages/tiles.png", folder / "lot.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace stagerun
