// The desktop host run from launch on the committed assets with one of them made hostile (numbers no
// stage holds, counts and sizes far past any asset): it refuses the asset with one line giving the
// reason, ends with the exit code of what it could still do, and stays under a memory ceiling, both
// headless and in a window (SDL's dummy video driver, the window's own renderer), where the pictures
// are decoded ahead.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/KeyValueStore.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZENTROVA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZENTROVA_SANITIZED 1
#endif

// The goal is 200 MB for any one bad asset; a sanitizer's shadow memory and quarantine take more.
#ifdef ZENTROVA_SANITIZED
constexpr long kCeilingKiB = 600L * 1024L;
#else
// 204800 KiB. The unit is that of ru_maxrss on Linux, which the peak is compared with.
constexpr long kCeilingKiB = 200L * 1024L;
#endif

// The committed assets as links, one of them replaced, and a settings folder of its own.
class HostileAssets {
public:
    HostileAssets() {
        // The process id separates test processes running at once, and the counter separates the
        // folders made within one process.
        static int count = 0;
        m_root = fs::temp_directory_path() /
                 ("zentrova-bad-costs-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        // A process id can come round again, so a folder left by an earlier process may have this
        // very name.
        fs::remove_all(m_root);
        const fs::path source(ZENTROVA_ASSET_DIR);
        // The iterator gives a directory before its contents, so a subfolder exists by the time
        // links are made inside it.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = assets() / fs::relative(entry.path(), source);
            if (entry.is_directory()) {
                fs::create_directories(target);
            } else {
                // A link keeps the path text it is given and resolves it from its own folder, so
                // ZENTROVA_ASSET_DIR has to be an absolute path.
                fs::create_symlink(entry.path(), target);
            }
        }
        fs::create_directories(settings());
    }
    ~HostileAssets() {
        // The overload with an error code does not throw for a file system error, which would end
        // the program if it left a destructor.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // The destructor deletes the folder, so a copy would delete it under the object it was copied
    // from.
    HostileAssets(const HostileAssets&) = delete;
    HostileAssets& operator=(const HostileAssets&) = delete;

    fs::path root() const { return m_root; }
    fs::path assets() const { return m_root / "assets"; }
    fs::path settings() const { return m_root / "settings"; }

    // Reads the source folder and not the linked copy, so the text is the committed one whatever
    // has been replaced. A file that cannot be opened gives an empty string.
    static std::string original(const std::string& name) {
        std::ifstream in(fs::path(ZENTROVA_ASSET_DIR) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void replace(const std::string& name, const std::string& bytes) const {
        // The link has to go first: opening it for writing would follow it and overwrite the
        // committed asset itself.
        fs::remove(assets() / name);
        std::ofstream(assets() / name, std::ios::binary) << bytes;
    }

private:
    fs::path m_root;
};

// The stage with the first `attribute` of the player's object set to `value`.
std::string stageOneWith(const std::string& attribute, const std::string& value) {
    std::string stage = HostileAssets::original("stages/stage_001.tmx");
    const std::size_t player = stage.find("name=\"0\"");
    // The search starts at the object's name, so it finds attributes written after it. The added 3
    // covers the space, the equals sign and the opening quote: for "x" the match is 4 characters
    // long and `at` lands on the first character of the value. The leading space keeps a longer
    // attribute name with the same ending from matching.
    const std::size_t at = stage.find(" " + attribute + "=\"", player) + attribute.size() + 3;
    return stage.replace(at, stage.find('"', at) - at, value);
}

// Stage 1 on a map of 2048 × 2048 cells with `layers` tile layers of that size. The reader refuses them
// from their sizes, before their data, which can stay empty.
std::string stageOneWithTileLayers(int layers) {
    std::string text;
    for (int i = 0; i < layers; ++i) {
        // One layer already has 2048 × 2048 = 4194304 cells, far over the 262144 that the expected
        // message names, which is why that message speaks of the first layer, l0.
        text += "<layer id=\"" + std::to_string(100 + i) + "\" name=\"l" + std::to_string(i) +
                "\" width=\"2048\" height=\"2048\"><data encoding=\"csv\"></data></layer>";
    }
    std::string stage = HostileAssets::original("stages/stage_001.tmx");
    // 20 is the length of the text searched for, so both attributes are swapped in one step. The
    // stage file must keep them in this form and at this size for the search to succeed.
    stage.replace(stage.find("width=\"8\" height=\"3\""), 20, "width=\"2048\" height=\"2048\"");
    return stage.insert(stage.find("<objectgroup"), text);
}

// The player's body file with `polygons` small squares in its one fixture.
std::string playerBodyWithPolygons(int polygons) {
    std::string plist = HostileAssets::original("stages/main_player_body.plist");
    std::string squares;
    for (int i = 0; i < polygons; ++i) {
        squares +=
            "<array><string>{0,0}</string><string>{4,0}</string><string>{4,4}</string>"
            "<string>{0,4}</string></array>";
    }
    // Finds the key first and then the array that follows it; the added 7 is the length of
    // "<array>", which puts the squares ahead of the polygons already there.
    const std::size_t open = plist.find("<array>", plist.find("<key>polygons</key>"));
    return plist.insert(open + 7, squares);
}

// The signature and header of a PNG of `side` × `side` pixels, and no image data.
std::string pngHeaderOfSide(std::uint32_t side) {
    // The length is passed because the text holds zero bytes, at the first of which a plain C
    // string would end. It counts 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width and then height, each with its highest byte first as PNG stores them: 16384 is 0x4000
    // and becomes 00 00 40 00.
    for (int twice = 0; twice < 2; ++twice) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((side >> shift) & 0xFF));
        }
    }
    return bytes + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

struct Outcome {
    int exitCode = -1;
    long peakKiB = 0;
    std::string output;
};

// How the host runs.
enum class HostRun { Headless, Window };

// Runs the host with `arguments` after the asset and settings folders; its output comes back whole.
Outcome runHost(const HostileAssets& assets, HostRun run, const std::vector<std::string>& arguments) {
    const fs::path log = assets.root() / "output.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
#ifndef ZENTROVA_SANITIZED
        // A hard stop far above the ceiling, so that a regression fails the test, not the machine.
        const rlimit space{4UL << 30, 4UL << 30};
        ::setrlimit(RLIMIT_AS, &space);
#endif
        std::vector<std::string> words = {"zentrova", "--assets", assets.assets().string(), "--data-dir",
                                          assets.settings().string()};
        if (run == HostRun::Headless) {
            words.push_back("--headless");
        } else {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        ::execv(ZENTROVA_HOST_BINARY, argv.data());
        ::_exit(127);
    }
    Outcome outcome;
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.peakKiB = usage.ru_maxrss;
    std::ifstream in(log, std::ios::binary);
    outcome.output.assign(std::istreambuf_iterator<char>(in), {});
    return outcome;
}

// Counts occurrences, so a text that stands twice in one line counts as two.
int linesWith(const std::string& output, const std::string& text) {
    int count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
        ++count;
    }
    return count;
}

struct HostileAsset {
    const char* name;
    // Runs on a fresh folder before the host starts, and may also write to the settings or beside
    // the assets.
    std::function<void(const HostileAssets&)> makeIt;
    // "shots", "report.json" and "../token.script" are placeholders that the test turns into paths
    // inside the case's own folder.
    std::vector<std::string> arguments;
    // 8 in the stage and body cases and 4 in the script cases; 0 where the run is expected to
    // finish in spite of the bad data.
    int exitCode;
    std::string reason;  // in exactly one line of the output
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter in its
// messages.
void PrintTo(const HostileAsset& asset, std::ostream* os) {
    *os << asset.name;
}

const std::vector<std::string> kPlayStageOne = {"--autoplay", "1-1"};
// Begins with the quote that closes the attribute's name: the text ending in "x" joins it to read
// as a quoted x followed by the reason.
const std::string kBeyond = "\" is not a finite number within ±100000";

const std::vector<HostileAsset>& hostileAssets() {
    static const std::vector<HostileAsset> cases = {
        {"StageXNaN",
         [](const HostileAssets& a) { a.replace("stages/stage_001.tmx", stageOneWith("x", "NaN")); },
         kPlayStageOne, 8, "stage_001.tmx: group 'enemy' object 0: its \"x" + kBeyond},
        {"StageHeight1e39",
         [](const HostileAssets& a) { a.replace("stages/stage_001.tmx", stageOneWith("height", "1e39")); },
         kPlayStageOne, 8, "stage_001.tmx: group 'enemy' object 0: its \"height" + kBeyond},
        {"StageYInf",
         [](const HostileAssets& a) { a.replace("stages/stage_001.tmx", stageOneWith("y", "inf")); },
         kPlayStageOne, 8, "stage_001.tmx: group 'enemy' object 0: its \"y" + kBeyond},
        {"StageOf60TileLayers",
         [](const HostileAssets& a) { a.replace("stages/stage_001.tmx", stageOneWithTileLayers(60)); },
         kPlayStageOne, 8, "stage_001.tmx: layer 'l0': the tile layers hold more than 262144 cells together"},
        {"BodyOf10000Polygons",
         [](const HostileAssets& a) {
             a.replace("stages/main_player_body.plist", playerBodyWithPolygons(10000));
         },
         kPlayStageOne, 8,
         "main_player_body.plist: body 'main_player': 10001 fixtures and polygons, more than the limit of "
         "256"},
        {"BodyOf50000Polygons",
         [](const HostileAssets& a) {
             a.replace("stages/main_player_body.plist", playerBodyWithPolygons(50000));
         },
         kPlayStageOne, 8, "bytes, more than the limit of 4194304"},
        {"SparseFontOfAGigabyte",
         [](const HostileAssets& a) {
             a.replace("fonts/main_font.fnt", "");
             fs::resize_file(a.assets() / "fonts/main_font.fnt", std::uintmax_t{1} << 30);
         },
         kPlayStageOne, 0, "main_font.fnt: 1073741824 bytes, more than the limit of 1048576"},
        {"ImageOf16384Squared",
         [](const HostileAssets& a) { a.replace("images/main_gameimage.png", pngHeaderOfSide(16384)); },
         {"--autoplay", "1-1", "--shots-dir", "shots"},
         0,
         "main_gameimage.png: 16384 x 16384 pixels, more than the limit of 16777216"},
        {"ScriptFromAnEndlessDevice",
         [](const HostileAssets&) {},
         {"--script", "/dev/zero"},
         4,
         "longer than the limit of 16777216 bytes"},
        {"ScriptOfALongToken",
         [](const HostileAssets& a) {
             std::ofstream(a.root() / "token.script") << "0 down 0 " << std::string(1 << 20, '7') << " 10\n";
         },
         {"--script", "../token.script"},
         4,
         "line 1: longer than the limit of 4096 characters"},
        {"ForeignStoredValueOf100MB",
         [](const HostileAssets& a) {
             {
                 auto store = engine::KeyValueStore::open(a.settings().string());
                 ASSERT_NE(store, nullptr);
                 store->setBoolForKey("Zentrova_Sound", true);
                 ASSERT_TRUE(store->flush());
             }
             // Another program's value, written straight into the file: the store refuses one this long.
             const std::string file = (a.settings() / engine::KeyValueStore::kFileName).string();
             const std::string text(100u << 20, 'x');
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             sqlite3_stmt* insert = nullptr;
             ASSERT_EQ(
                 sqlite3_prepare_v2(db, "INSERT INTO entries VALUES('foreign', ?1)", -1, &insert, nullptr),
                 SQLITE_OK);
             sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
             EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
             sqlite3_finalize(insert);
             sqlite3_close(db);
         },
         {"--frames", "10", "--report", "report.json"},
         0,
         "'foreign': a value of 104857600 bytes, beyond the"},
    };
    return cases;
}

class BadAssetCostTest : public ::testing::TestWithParam<std::tuple<HostileAsset, HostRun>> {};

TEST_P(BadAssetCostTest, RefusedWithOneLineUnderTheMemoryCeiling) {
    const HostileAsset& bad = std::get<0>(GetParam());
    const HostRun run = std::get<1>(GetParam());
    HostileAssets assets;
    bad.makeIt(assets);
    std::vector<std::string> arguments = bad.arguments;
    for (std::string& argument : arguments) {
        if (argument == "shots" || argument == "report.json" || argument == "../token.script") {
            argument = (assets.root() / fs::path(argument).filename()).string();
        }
    }
    const Outcome outcome = runHost(assets, run, arguments);
    std::string output = outcome.output;
    if (std::ifstream report(assets.root() / "report.json"); report) {
        output.append(std::istreambuf_iterator<char>(report), {});
    }
    // The figures of docs/RELIABILITY.md come from these lines (`ctest -R BadAssetCost -V`).
    std::printf("%s (%s): exit %d, peak %ld KiB\n", bad.name,
                run == HostRun::Headless ? "headless" : "window", outcome.exitCode, outcome.peakKiB);
    EXPECT_EQ(outcome.exitCode, bad.exitCode) << outcome.output.substr(0, 4000);
    EXPECT_EQ(linesWith(output, bad.reason), 1) << outcome.output.substr(0, 4000);
    EXPECT_LT(outcome.output.size(), 16384u) << "nothing is echoed whole";
    EXPECT_LT(outcome.peakKiB, kCeilingKiB) << "peak resident memory in KiB";
}

INSTANTIATE_TEST_SUITE_P(EachHostile, BadAssetCostTest,
                         ::testing::Combine(::testing::ValuesIn(hostileAssets()),
                                            ::testing::Values(HostRun::Headless, HostRun::Window)),
                         [](const ::testing::TestParamInfo<std::tuple<HostileAsset, HostRun>>& info) {
                             const bool isHeadless = std::get<1>(info.param) == HostRun::Headless;
                             return std::string(std::get<0>(info.param).name) +
                                    (isHeadless ? "" : "InAWindow");
                         });

}  // namespace
