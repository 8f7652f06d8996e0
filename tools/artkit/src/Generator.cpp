/*
 * Produces the game's resource tree under one output folder: sprite sheets, bitmap fonts, sounds
 * and string tables, with single frames, music sources and app icons as extras when their folders
 * are given. Control runs straight through generateAll, which loads two fonts first, creates the
 * folders next and only then writes, so each writer finds its folder in place. The small helpers
 * report failure through their return value, and the first failure ends the run, leaving files
 * already written where they are.
 */
#include "artkit/Generator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "artkit/AppIcon.h"
#include "artkit/BitmapFontBuilder.h"
#include "artkit/FontLocator.h"
#include "artkit/LotGeometry.h"
#include "artkit/Sheets.h"
#include "artkit/Sounds.h"

namespace artkit {

namespace {

// Gives nothing both when the file is not found and when Font::load yields nothing; the message
// here covers only the first case.
std::optional<Font> loadFont(const std::string& fileName, const std::vector<std::string>& dirs) {
    const std::optional<std::string> path = findFontFile(fileName, dirs);
    if (!path) {
        std::fprintf(stderr, "artkit: font '%s' not found (install fonts-dejavu-core or pass --font-dir)\n",
                     fileName.c_str());
        return std::nullopt;
    }
    return Font::load(*path);
}

// Creates missing parent folders too. A folder that already exists sets no error, so repeated runs
// and repeated calls succeed. The error_code overload reports failures of the file system in error
// instead of throwing.
bool makeDir(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "artkit: cannot create '%s': %s\n", dir.string().c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

// Replaces an existing file. Binary mode keeps each '\n' a single byte on every platform. The
// check after the insertion also catches a failed open, because the stream then stays in its
// failed state.
bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "artkit: cannot write '%s'\n", path.string().c_str());
        return false;
    }
    return true;
}

// Sizes in pixels of the art: glyph em size and line height. Digits stand in the middle of the line.
std::vector<BitmapFontSpec> fontSpecs(const ArtFonts& fonts) {
    // Each spec stores the address of fonts.bold, so the ArtFonts passed in must outlive the
    // returned list. The line height can exceed the em size on purpose: main_font has 38 in a line
    // of 116, which leaves 78 pixels, about 39 of them above the digits, where the captions go.
    const Color white = Color::hex(0xffffff);
    const Color navy = Color::hex(0x1f3a5f);
    const std::string chars = printableAscii();
    std::vector<BitmapFontSpec> specs;
    // Stage numbers on the stage buttons (white on cleared buttons, also the title's score).
    specs.push_back({"select_font_white",
                     {&fonts.bold, 38.0f, white, Color::hex(0xdde8ff), navy, 3.0f, {}, 0},
                     48,
                     chars});
    // Stage numbers of open, not yet cleared stages, on the cream buttons.
    specs.push_back({"select_font_green",
                     {&fonts.bold, 38.0f, Color::hex(0x2fbf5a), Color::hex(0x1e8f40), white, 3.0f, {}, 0},
                     48,
                     chars});
    // HUD counters, drawn under the captions of the HUD frames.
    specs.push_back({"main_font",
                     {&fonts.bold, 38.0f, white, Color::hex(0xcfe0ff), Color::hex(0x0e1f35), 2.0f, {}, 0},
                     116,
                     chars});
    // The big hint countdown inside the stopwatch.
    specs.push_back(
        {"hint_font",
         {&fonts.bold, 84.0f, Color::hex(0xffe066), Color::hex(0xffa31a), Color::hex(0x0e1f35), 4.0f, {}, 0},
         112,
         chars});
    // The result's move count inside its frame.
    specs.push_back({"ending_font",
                     {&fonts.bold, 96.0f, Color::hex(0xff7a3c), Color::hex(0xd9481e), white, 4.0f,
                      Color::hex(0x000000, 0.25f), 3},
                     128,
                     chars});
    return specs;
}

}  // namespace

// Only the exact name "ja.lproj" selects Japanese; any other argument gives English. Both tables
// must keep the same keys, and share_text its single %d, the place for the stage count.
std::string localizableStrings(const std::string& languageFolder) {
    if (languageFolder == "ja.lproj") {
        return "/* Zentrova: 日本語 */\n"
               "\"app_name\" = \"ゼントロバ\";\n"
               "\"start\" = \"スタート\";\n"
               "\"stage\" = \"ステージ\";\n"
               "\"moves\" = \"手数\";\n"
               "\"stage_clear\" = \"ステージクリア！\";\n"
               "\"hint_offer\" = \"短い動画を見ると5秒間だけ答えが見られます。\";\n"
               "\"no_hint\" = \"このステージにはヒントがありません。\";\n"
               "\"time_up\" = \"タイムアップ\";\n"
               "\"tap_to_start\" = \"タップしてスタート\";\n"
               "\"share_text\" = \"ゼントロバで%dステージクリアしました！\";\n";
    }
    return "/* Zentrova: English */\n"
           "\"app_name\" = \"Zentrova\";\n"
           "\"start\" = \"Start\";\n"
           "\"stage\" = \"Stage\";\n"
           "\"moves\" = \"Moves\";\n"
           "\"stage_clear\" = \"Stage clear!\";\n"
           "\"hint_offer\" = \"Watch a short video to see the solution for 5 seconds.\";\n"
           "\"no_hint\" = \"This stage has no hint.\";\n"
           "\"time_up\" = \"Time up\";\n"
           "\"tap_to_start\" = \"Tap to start\";\n"
           "\"share_text\" = \"I have cleared %d stages of Zentrova!\";\n";
}

bool generateAll(const GeneratorOptions& options) {
    // Both loads run before the check, so one run reports both fonts if both are missing.
    std::optional<Font> bold = loadFont("DejaVuSans-Bold.ttf", options.fontDirs);
    std::optional<Font> condensed = loadFont("DejaVuSansCondensed-Bold.ttf", options.fontDirs);
    if (!bold || !condensed) {
        return false;
    }
    // Must stay alive until the bitmap fonts are written, since their specs point into it.
    const ArtFonts fonts{*bold, *condensed};
    const std::filesystem::path root(options.outDir);
    // "stagesnew" is only created here; nothing below writes into it.
    for (const char* sub : {"images", "fonts", "sounds", "stagesnew", "en.lproj", "ja.lproj"}) {
        if (!makeDir(root / sub)) {
            return false;
        }
    }
    if (!options.mp3SourceDir.empty() && !makeDir(options.mp3SourceDir)) {
        return false;
    }

    const LotGeometry geometry;
    for (const AtlasBuilder& sheet : buildSheets(fonts, geometry)) {
        if (!sheet.write((root / "images").string())) {
            return false;
        }
        // Runs once per sheet; makeDir accepts the folder it made for the previous one.
        if (!options.framesDir.empty() &&
            (!makeDir(options.framesDir) || !sheet.writeFrames(options.framesDir))) {
            return false;
        }
    }
    for (const BitmapFontSpec& fontSpec : fontSpecs(fonts)) {
        if (!writeBitmapFont(fontSpec, (root / "fonts").string())) {
            return false;
        }
    }
    for (const GameSound& s : gameSounds()) {
        const std::filesystem::path name(s.fileName);
        // The extension decides the destination: WAV sounds go straight into the output, while
        // others are written only as WAV sources for a later conversion, and are skipped without
        // failing when no source folder is set.
        if (name.extension() == ".wav") {
            if (!s.sound.writeWav((root / "sounds" / name).string())) {
                return false;
            }
        } else if (!options.mp3SourceDir.empty()) {
            // The stem drops the extension, so a sound named "loop.mp3" would be written as
            // "loop.wav".
            const std::filesystem::path source = std::filesystem::path(options.mp3SourceDir) / name.stem();
            if (!s.sound.writeWav(source.string() + ".wav")) {
                return false;
            }
        }
    }
    for (const char* lang : {"en.lproj", "ja.lproj"}) {
        if (!writeText(root / lang / "Localizable.strings", localizableStrings(lang))) {
            return false;
        }
    }
    // Without an icon folder the run counts as successful; otherwise the icon writer's result
    // decides.
    return options.iconDir.empty() || writeAppIcons(options.iconDir);
}

}  // namespace artkit
