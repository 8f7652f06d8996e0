// artkit: draws the game's sprite sheets, bitmap fonts, sounds and strings files into an asset folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "artkit/Generator.h"

namespace {

// Goes to stderr; main follows it with exit code 2.
void usage() {
    std::fprintf(
        stderr,
        "usage: artkit --out DIR [--mp3-sources DIR] [--frames DIR] [--icons DIR] [--font-dir DIR]...\n"
        "  --out DIR          asset root to write (images/, fonts/, sounds/, *.lproj/)\n"
        "  --mp3-sources DIR  where to put the WAV sources of the MP3 sounds for encoding\n"
        "  --frames DIR       also write every frame as its own PNG there, to look at\n"
        "  --icons DIR        also write the desktop icons there (hicolor/SIZE/apps/zentrova.png)\n"
        "  --font-dir DIR     extra folder to look for the DejaVu fonts in\n");
}

}  // namespace

// Exit codes: 0 when generateAll succeeds, 1 when it fails, 2 when the command line is wrong.
// Arguments are parsed completely before anything is generated.
int main(int argc, char** argv) {
    artkit::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        // An option given as the last word has no value, so it matches no branch and ends in the
        // usage text like an unknown option. Reading argv[++i] therefore stays within argc.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            options.outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--mp3-sources") == 0 && hasValue) {
            options.mp3SourceDir = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
            options.framesDir = argv[++i];
        } else if (std::strcmp(argv[i], "--icons") == 0 && hasValue) {
            options.iconDir = argv[++i];
        } else if (std::strcmp(argv[i], "--font-dir") == 0 && hasValue) {
            // Folders add up in the order given, whereas a repeated single-value option keeps its
            // last value.
            options.fontDirs.emplace_back(argv[++i]);
        } else {
            usage();
            return 2;
        }
    }
    // Only --out is required; an empty string passed as its value is refused here too.
    if (options.outDir.empty()) {
        usage();
        return 2;
    }
    return artkit::generateAll(options) ? 0 : 1;
}
