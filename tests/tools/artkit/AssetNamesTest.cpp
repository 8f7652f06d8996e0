// Every sprite-sheet frame, bitmap font, sound and strings file that the game names must exist in the
// generated content, readable and of sizes that the screens' layout rules work with.
// The folder is the committed assets, or $ZENTROVA_ARTKIT_DIR when the regeneration check points it
// at freshly generated content.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Scenes/SheetFrames.h"
#include "engine/io/BitmapFontData.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"

namespace artkit_test {
namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::SpriteFrameCache;
using engine::TextureCache;

// A variable that is set but empty counts as unset.
std::string assetDir() {
    const char* dir = std::getenv("ZENTROVA_ARTKIT_DIR");
    return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(ZENTROVA_ASSET_DIR);
}

// The parameter of the sheet tests. The frame names are copies, but plist still points into the
// game's list.
struct SheetNames {
    const char* plist;
    std::vector<std::string> frames;
};

// GoogleTest finds this by the type's namespace, so it must stay beside SheetNames. It makes a
// failing parameter print as its file name instead of raw bytes.
void PrintTo(const SheetNames& names, std::ostream* out) {
    *out << names.plist;
}

// The frames each screen asks for, sheet by sheet, from the game's own list.
const std::vector<SheetNames>& namedSheets() {
    // Built on the first call, so it is ready whenever the suites ask for their parameters,
    // whatever the order in which globals are set up.
    static const std::vector<SheetNames> sheets = [] {
        std::vector<SheetNames> named;
        for (const SheetFrames& sheet : sheetFrames()) {
            named.push_back({sheet.plist, {sheet.frames.begin(), sheet.frames.end()}});
        }
        return named;
    }();
    return sheets;
}

const std::vector<std::string> kFonts = {"select_font_white.fnt", "select_font_green.fnt", "main_font.fnt",
                                         "hint_font.fnt", "ending_font.fnt"};
const std::vector<std::string> kSounds = {"SE_Enter.wav", "SE_Move.wav",       "SE_Count.wav",
                                          "SE_Clear.mp3", "SE_Count_Over.mp3", "BGM_Ending_title.mp3",
                                          "BGM_main.mp3"};

// The engine's file search set up as start-up does it, over the folder under test; the caches are
// emptied before and after each test.
class EngineAssets {
public:
    // The reset comes first because it destroys the FileUtils instance, and the reference taken
    // below must be to the new one. Only one object may live at a time, since a second would empty
    // the caches and search paths under the first.
    EngineAssets() {
        reset();
        FileUtils& files = FileUtils::getInstance();
        files.setAssetRoot(assetDir());
        files.setSearchPaths({"stages", "stagesnew", "fonts", "images", "sounds"});
    }
    ~EngineAssets() { reset(); }
    EngineAssets(const EngineAssets&) = delete;
    EngineAssets& operator=(const EngineAssets&) = delete;

private:
    static void reset() {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
};

// Frame sizes in points (the art is at twice the design size), read through the sprite-frame cache.
struct PointSize {
    float width = 0.0f;
    float height = 0.0f;
};

// Loads the sheets together so that a layout test can look up a frame by name without knowing its
// sheet. The names therefore share one cache.
class ArtFrames {
public:
    ArtFrames() {
        for (const SheetNames& s : namedSheets()) {
            EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(s.plist)) << s.plist;
        }
    }
    // Gives the frame's original size in points: 72 × 160 pixels come back as 36 × 80. A missing
    // frame is reported and counts as 0 × 0, so the test goes on and its later comparisons may
    // fail as a result.
    PointSize operator[](const std::string& name) const {
        const engine::SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        EXPECT_NE(frame, nullptr) << "frame " << name << " missing";
        if (frame == nullptr) {
            return {};
        }
        const engine::Size size = frame->getOriginalSizeInPixels();
        return {size.width / 2.0f, size.height / 2.0f};
    }

private:
    // Members are built before the constructor's body runs, so the search paths are in place when
    // it loads the sheets. The caches are emptied again when the object goes.
    EngineAssets m_assets;
};

// The two language folders are checked here although EngineAssets does not search them;
// stringKeys() adds them one at a time.
TEST(ArtAssets, FolderLayoutMatchesTheSearchPaths) {
    for (const char* sub : {"stagesnew", "fonts", "images", "sounds", "en.lproj", "ja.lproj"}) {
        EXPECT_TRUE(fs::is_directory(fs::path(assetDir()) / sub)) << sub;
    }
}

// GoogleTest builds a new fixture for each test, so a sheet loaded by one test cannot supply a
// frame that another one misses.
class SheetTest : public ::testing::TestWithParam<SheetNames> {
protected:
    EngineAssets m_assets;
};

TEST_P(SheetTest, SpriteFrameCacheFindsEveryNamedFrameInTheSheetsOwnTexture) {
    const SheetNames& names = GetParam();
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(names.plist)) << names.plist;
    // A sheet and its texture share a stem: "a.plist" must draw from "a.png".
    const std::string texture = fs::path(names.plist).stem().string() + ".png";
    for (const std::string& name : names.frames) {
        const engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << "frame " << name << " missing from " << names.plist;
        ASSERT_NE(frame->getTexture(), nullptr) << name;
        EXPECT_EQ(fs::path(frame->getTexture()->getName()).filename().string(), texture) << name;
        ASSERT_TRUE(frame->getTexture()->isValid()) << texture << " missing or not a PNG";
        const engine::Rect& r = frame->getRectInPixels();
        // Unrotated frames keep width and height as they are in the texture, so the bounds below
        // can be compared directly. A frame may end exactly on the texture's edge.
        EXPECT_FALSE(frame->isRotated()) << name;
        EXPECT_GT(r.size.width, 0.0f) << name;
        EXPECT_GT(r.size.height, 0.0f) << name;
        EXPECT_GE(r.getMinX(), 0.0f) << name;
        EXPECT_GE(r.getMinY(), 0.0f) << name;
        EXPECT_LE(r.getMaxX(), static_cast<float>(frame->getTexture()->getPixelsWide())) << name;
        EXPECT_LE(r.getMaxY(), static_cast<float>(frame->getTexture()->getPixelsHigh())) << name;
    }
}

// Reads the property list itself, because looking names up in the cache cannot reveal a frame that
// nobody asks for.
TEST_P(SheetTest, HoldsNoFrameThatNothingNames) {
    const SheetNames& names = GetParam();
    const auto atlas = engine::PropertyList::readFile(names.plist);
    ASSERT_TRUE(atlas) << atlas.error();
    const auto frames = atlas.value().find("frames");
    ASSERT_NE(frames, atlas.value().end());
    const std::set<std::string> expected(names.frames.begin(), names.frames.end());
    for (const auto& [name, value] : frames->second.asValueMap()) {
        EXPECT_EQ(expected.count(name), 1u)
            << "frame " << name << " in " << names.plist << " is named by nothing";
    }
    // Each frame in the file was found among the expected names above, so equal counts mean that
    // the two sets are the same and no named frame is absent.
    EXPECT_EQ(frames->second.asValueMap().size(), expected.size());
}

TEST_P(SheetTest, FramesDoNotOverlap) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(GetParam().plist));
    const std::vector<std::string>& names = GetParam().frames;
    // Starting j after i visits each pair once: three frames give (0, 1), (0, 2) and (1, 2). A
    // name listed twice fails, since a frame overlaps itself.
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            const engine::SpriteFrame* a = cache.getSpriteFrameByName(names[i]);
            const engine::SpriteFrame* b = cache.getSpriteFrameByName(names[j]);
            ASSERT_TRUE(a != nullptr && b != nullptr);
            const engine::Rect& ra = a->getRectInPixels();
            const engine::Rect& rb = b->getRectInPixels();
            // Frames that only touch are apart: one that ends at x = 40 and one that starts there
            // pass.
            const bool apart = ra.getMaxX() <= rb.getMinX() || rb.getMaxX() <= ra.getMinX() ||
                               ra.getMaxY() <= rb.getMinY() || rb.getMaxY() <= ra.getMinY();
            EXPECT_TRUE(apart) << names[i] << " overlaps " << names[j];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest, ::testing::ValuesIn(namedSheets()),
                         [](const ::testing::TestParamInfo<SheetNames>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so a sheet's stem has to keep to that.
                             return fs::path(info.param.plist).stem().string();
                         });

// Each test starts with empty caches, so a font's page is loaded from the folder under test and
// not left over from another font.
class FontTest : public ::testing::TestWithParam<std::string> {
protected:
    EngineAssets m_assets;
};

TEST_P(FontTest, LoadsWithItsPageAndTheCharactersLabelsUse) {
    const auto loaded = engine::BitmapFontData::loadFile(GetParam());
    ASSERT_TRUE(loaded) << loaded.error();
    const engine::BitmapFontData& font = loaded.value();
    // Fatal, because pages[0] is read right after it.
    ASSERT_EQ(font.pages.size(), 1u);
    EXPECT_EQ(font.pages[0], fs::path(GetParam()).stem().string() + ".png");
    const engine::Texture* page = TextureCache::getInstance().addImage(font.pages[0]);
    ASSERT_NE(page, nullptr) << font.pages[0] << " missing";
    ASSERT_TRUE(page->isValid()) << font.pages[0] << " not a PNG";
    // Glyph positions are pixels on a page of the size the font file states, so a picture of
    // another size would shift or cut the characters.
    EXPECT_EQ(page->getPixelsWide(), font.common.scaleW);
    EXPECT_EQ(page->getPixelsHigh(), font.common.scaleH);
    // The baseline has to lie within the line, its bottom edge included.
    EXPECT_GT(font.common.base, 0);
    EXPECT_LE(font.common.base, font.common.lineHeight);

    std::string needed = " 0123456789:/-+!?.,%";
    for (char c = 'A'; c <= 'Z'; ++c) {
        needed += c;
        // Moves the letter to the same place in the lower-case range: 'C' is 2 after 'A', which
        // gives 'c'.
        needed += static_cast<char>(c - 'A' + 'a');
    }
    for (char c : needed) {
        EXPECT_NE(font.findGlyph(static_cast<unsigned char>(c)), nullptr) << "'" << c << "' missing";
    }
    // Covers the glyphs in the file, not just the needed ones. Each must lie on the page and move
    // the pen forward.
    for (const auto& [id, g] : font.glyphs) {
        EXPECT_LE(g.x + g.width, font.common.scaleW) << id;
        EXPECT_LE(g.y + g.height, font.common.scaleH) << id;
        EXPECT_GT(g.xAdvance, 0) << id;
        // A space draws nothing, so it may be 0 wide; its advance was still checked above.
        if (id != ' ') {
            EXPECT_GT(g.width, 0) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).stem().string();
                         });

class SoundTest : public ::testing::TestWithParam<std::string> {
protected:
    EngineAssets m_assets;
};

// Looks the file up as the engine does and then checks the first bytes, so a file with the wrong
// content under the right name fails. The upper limit is 204800 bytes.
TEST_P(SoundTest, IsFoundOnTheSearchPathsAndIsASmallFileOfItsFormat) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(GetParam());
    ASSERT_FALSE(path.empty()) << GetParam() << " not found";
    const auto data = FileUtils::getInstance().getDataFromFile(path);
    ASSERT_TRUE(data);
    const std::string bytes(data->begin(), data->end());
    EXPECT_LT(bytes.size(), 200u * 1024u);
    if (fs::path(path).extension() == ".wav") {
        // The plain layout has 44 bytes before the samples, with "data" at byte 36. A WAV file
        // with another chunk ahead of its samples fails here even if it would play.
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_GT(bytes.size(), 44u + 1000u) << "no sound in it";
    } else {
        ASSERT_GE(bytes.size(), 4u);
        // An MP3 file opens either with an ID3 tag or straight with a frame, whose first 11 bits
        // are set: 0xff, then for example 0xfb, where 0xfb & 0xe0 is 0xe0. The casts matter
        // because char may be signed, and 0xff would then compare as -1.
        const bool id3 = bytes.compare(0, 3, "ID3") == 0;
        const bool frameSync = static_cast<unsigned char>(bytes[0]) == 0xff &&
                               (static_cast<unsigned char>(bytes[1]) & 0xe0) == 0xe0;
        EXPECT_TRUE(id3 || frameSync) << "not an MP3 stream";
        EXPECT_GT(bytes.size(), 2000u) << "no sound in it";
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundTest, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).stem().string();
                         });

// The keys of a language's strings file, found as the game finds it: its folder appended to the search paths.
std::vector<std::string> stringKeys(const std::string& folder) {
    // A fresh set-up for each call. Both languages use the same file name, so a folder left on the
    // search paths by the call before would be found first and its keys returned again.
    const EngineAssets assets;
    FileUtils::getInstance().addSearchPath(folder);
    const std::string text = FileUtils::getInstance().getStringFromFile("Localizable.strings");
    EXPECT_FALSE(text.empty()) << folder << "/Localizable.strings missing";
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Skips blank lines and lines that begin a comment. A comment has to fit on one line, as
        // its second line would be taken for an entry.
        if (line.empty() || line.rfind("/*", 0) == 0) {
            continue;
        }
        // Every other line is one entry: "key" = "value";
        EXPECT_EQ(line.front(), '"') << line;
        EXPECT_NE(line.find("\" = \""), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 2), "\";") << line;
        // The key lies between the first two quotes: in "title" = "Start"; the second quote is at
        // index 6, so 5 characters from index 1 give title.
        keys.push_back(line.substr(1, line.find('"', 1) - 1));
    }
    return keys;
}

TEST(ArtAssets, StringsFilesHoldTheSameKeysInBothLanguages) {
    const std::vector<std::string> en = stringKeys("en.lproj");
    const std::vector<std::string> ja = stringKeys("ja.lproj");
    EXPECT_GE(en.size(), 5u);
    // Compares the lists in order, so the same keys in another sequence fail too. Once they are
    // equal, checking one of them for repeats covers both.
    EXPECT_EQ(en, ja);
    EXPECT_EQ(std::set<std::string>(en.begin(), en.end()).size(), en.size()) << "a key appears twice";
}

// Layout rules of the screens worked through on the frame sizes, on every reference window height.
const std::vector<float> kWindowHeights = {427.0f, 480.0f, 569.0f, 694.0f};

// The smaller of the window height and 568 divided by the larger, so it never exceeds 1: 480 gives
// 0.845 and 694 gives 0.818. Windows taller than 568 shrink things as well.
float scaleRatioY(float h) {
    return h > 568.0f ? 568.0f / h : h / 568.0f;
}

// The art must have exactly twice these numbers in pixels; main_player.png, for one, is 72 × 160.
TEST(ArtLayout, BoardPiecesHaveTheGeometrySizes) {
    const ArtFrames f;
    EXPECT_FLOAT_EQ(f["main_bg_1.png"].height, 704.0f);
    EXPECT_FLOAT_EQ(f["main_bg_2.png"].width, 320.0f);
    EXPECT_FLOAT_EQ(f["main_bg_2.png"].height, 397.0f);
    EXPECT_FLOAT_EQ(f["title_ground_1.png"].width, 317.0f);
    EXPECT_FLOAT_EQ(f["title_ground_1.png"].height, 397.0f);
    // Vertical cars are 36 wide and fill their cells along the axis; horizontal ones the other way round.
    const struct {
        const char* name;
        PointSize size;
    } cars[] = {{"main_player.png", {36, 80}},   {"main_enemy_1.png", {36, 80}},
                {"main_enemy_2.png", {36, 120}}, {"main_enemy_3.png", {80, 36}},
                {"main_enemy_4.png", {120, 36}}, {"main_enemy_5.png", {40, 40}}};
    for (const auto& car : cars) {
        EXPECT_FLOAT_EQ(f[car.name].width, car.size.width) << car.name;
        EXPECT_FLOAT_EQ(f[car.name].height, car.size.height) << car.name;
    }
}

TEST(ArtLayout, ButtonsAreLargeEnoughToTapAndTheHudFitsAboveTheBoard) {
    const ArtFrames f;
    for (const char* name :
         {"main_btn_hints.png", "main_btn_reset.png", "main_btn_pause.png", "pause_btn_title.png",
          "pause_btn_game.png", "hints_btn_1.png", "hints_btn_2.png", "title_btn_start.png",
          "title_icon_sound.png", "title_icon_ranking.png", "title_icon_review.png", "title_icon_twitter.png",
          "select_stage_btn_1.png", "select_stage_btn_2.png", "select_stage_arrow_1.png",
          "select_stage_arrow_2.png", "select_icon_home.png", "ending_title.png", "ending_nextstage.png"}) {
        // The least tap size is 40 points a side, which is 80 pixels in the art.
        EXPECT_GE(f[name].width, 40.0f) << name;
        EXPECT_GE(f[name].height, 40.0f) << name;
    }
    // Starts with 28 points of gaps, which leaves 292 of the window's 320 for the five widths
    // added below. The circle frame is listed twice because it counts twice in the row.
    float row = 4.0f * 7.0f;
    for (const char* name : {"main_circle_frame.png", "main_circle_frame.png", "main_btn_hints.png",
                             "main_btn_reset.png", "main_btn_pause.png"}) {
        EXPECT_LE(f[name].height, 52.0f) << name;
        row += f[name].width;
    }
    EXPECT_LE(row, 320.0f) << "the HUD row is wider than the window";
    for (float h : kWindowHeights) {
        // The grid's top edge (map y +68 plus the board offset) stays under the HUD row.
        const float boardOffset = f["main_bg_1.png"].height * 0.5633803f * scaleRatioY(h);
        // The lowest window is the tightest. At 427 the grid's top is 704 × 0.5634 × 0.752 + 68,
        // about 366.2, and a button of the full 52 points allowed above has its bottom at 427 - 7
        // - 52 = 368.
        const float hudBottom = h - 7.0f - f["main_btn_pause.png"].height;
        EXPECT_LT(boardOffset + 68.0f, hudBottom) << "window height " << h;
    }
}

TEST(ArtLayout, StageSelectGridFitsBetweenItsHeadingAndItsGround) {
    const ArtFrames f;
    const float hh = f["select_stageselect.png"].height;
    const float rh = f["select_stage_btn_1.png"].height;
    const float bw = f["select_stage_btn_1.png"].width;
    const float aw = f["select_stage_arrow_1.png"].width;
    const float gh = f["select_ground.png"].height;
    for (float h : kWindowHeights) {
        const float s = scaleRatioY(h);
        // The centre of the heading, from which the other positions are measured. It cancels out
        // of both comparisons, so the window height matters only through the scale s.
        const float y0 = h - hh * 1.85f * s;
        const float headingBottom = y0 - hh * 0.5f;
        // The first row's centre is 1.75 scaled heading heights below y0, and its top half a
        // scaled button above that. The check further down lets it reach 1 point into the heading.
        const float firstRowTop = y0 - hh * 1.75f * s + rh * s * 0.5f;
        // Four steps down from the first row, so five rows. A step takes the button's unscaled
        // height plus a scaled gap, while the half button at the end is scaled.
        const float lastRowBottom = y0 - hh * 1.75f * s - 4.0f * (4.5f * s + rh) - rh * s * 0.5f;
        // The ground's centre uses the scaled half height but its top edge the full one. At s = 1
        // the two cancel and the top is six button heights below y0; a smaller s raises it.
        const float groundTop = y0 - rh * 6.0f - gh * 0.5f * s + gh * 0.5f;
        EXPECT_LE(firstRowTop, headingBottom + 1.0f) << "window height " << h;
        EXPECT_GT(lastRowBottom, groundTop) << "window height " << h;
        // Four buttons and their gaps fit between the two arrows.
        EXPECT_LE(4.0f * bw * s + 18.0f, 320.0f - 2.0f * aw) << "window height " << h;
    }
}

TEST(ArtLayout, TitleStartButtonStandsClearOfTheIconRow) {
    const ArtFrames f;
    // The ground's centre stands at 255/397 of its height, so for the expected 397 points its
    // bottom edge is at 255 - 198.5 = 56.5.
    const float groundBottom =
        f["title_ground_1.png"].height * (255.0f / 397.0f) - f["title_ground_1.png"].height * 0.5f;
    const float ih = f["title_icon_sound.png"].height;
    const float sh = f["title_btn_start.png"].height;
    const float iconTop = groundBottom + ih * 0.85f + ih * 0.5f;
    // Measured from groundBottom, the icons end at 1.35 times their height and the button begins
    // at exactly its own height. Icons of 40 points thus need a start button taller than 54.
    const float startBottom = groundBottom + sh * 1.5f - sh * 0.5f;
    EXPECT_LT(iconTop, startBottom);
    // The icon row ends before the right-aligned score label (three digits at 0.75) begins.
    const float iconRow = 4.0f * f["title_icon_sound.png"].width + 30.0f;
    // The label begins at 310 - 45 = 265 and the row is centred on 160, so the row must be
    // narrower than 210 points and an icon narrower than 45.
    EXPECT_LT(160.0f + iconRow * 0.5f, 310.0f - 3.0f * 20.0f * 0.75f);
}

TEST(ArtLayout, TitleIntroCarsEndClearOfTheStartButtonAndInsideTheLot) {
    const ArtFrames f;
    // The board is not scaled, so its left edge and the cars' end x do not depend on the window.
    const float boardWidth = f["title_ground_1.png"].width;
    // With the expected width of 317 the board begins at x = 1.5, and d, the distance of a full
    // move, is 85.
    const float left = 160.0f - boardWidth * 0.5f;
    const float d = boardWidth * 85.0f / 317.0f;
    // Returns the left and right edges of a car where its move ends. The fraction is a position on
    // a board 317 wide: title_car_5.png ends centred on 1.5 + 117.5 - 42.5 = 76.5.
    const auto span = [&](const char* name, float fraction, float move) {
        const float x = left + boardWidth * fraction / 317.0f + move;
        return std::make_pair(x - f[name].width * 0.5f, x + f[name].width * 0.5f);
    };
    // The two lowest cars stand level with the start button on some window; they end left and right of it.
    const float startHalf = f["title_btn_start.png"].width * 0.5f;
    EXPECT_LT(span("title_car_5.png", 117.5f, -d * 0.5f).second, 160.0f - startHalf);
    EXPECT_GT(span("title_car_6.png", 200.0f, d * 0.5f).first, 160.0f + startHalf);
    // Every end position stays inside the yellow lines drawn 10 points in from the board's sides.
    const float lineLeft = left + 10.0f * boardWidth / 317.0f;
    // For a board of 317 the lines are at x = 11.5 and 308.5. title_car_3.png ends centred on 54,
    // so it must be narrower than 85 points to stay inside.
    const float lineRight = left + boardWidth - 10.0f * boardWidth / 317.0f;
    for (const auto& end :
         {span("title_car_3.png", 137.5f, -d), span("title_car_2.png", 179.0f, d),
          span("title_car_6.png", 200.0f, d * 0.5f), span("title_car_5.png", 117.5f, -d * 0.5f)}) {
        EXPECT_GT(end.first, lineLeft);
        EXPECT_LT(end.second, lineRight);
    }
}

TEST(ArtLayout, PauseButtonsStayBetweenThePanelsHeadingAndItsParkedCars) {
    const ArtFrames f;
    const PointSize panel = f["pause_bg.png"];
    const float bh = f["pause_btn_game.png"].height;
    const float rowWidth = f["pause_btn_title.png"].width + f["pause_btn_game.png"].width + 10.0f;
    // The two buttons and the 10 points between them must leave more than 16 points of the panel's
    // width free.
    EXPECT_LT(rowWidth, panel.width - 16.0f);
    for (float h : kWindowHeights) {
        const float centre = h * 0.5f;
        // The row's height above the window's bottom depends only on the button, while the panel
        // moves with the window's centre. The lowest window therefore tests the gap to the heading
        // and the tallest the gap to the cars. A button of 44 points would put the row at 295.
        const float row = bh * 6.7045455f;
        // The heading band takes the panel's top 39 points and the parked cars its bottom 44; the row
        // keeps a clear gap to both.
        EXPECT_LT(row + bh * 0.5f, centre + panel.height * 0.5f - 39.0f - 12.0f) << "window height " << h;
        EXPECT_GT(row - bh * 0.5f, centre - panel.height * 0.5f + 44.0f + 12.0f) << "window height " << h;
    }
}

TEST(ArtLayout, HelpCaptionStandsBelowTheHudRow) {
    const ArtFrames f;
    const float ph = f["help_help.png"].height;
    const float ch = f["help_taptostart.png"].height;
    for (float h : kWindowHeights) {
        // A picture taller than three quarters of the window is scaled down to that height.
        const float shown = std::min(ph, h * 0.75f);
        // The caption's bottom is 12 points above the picture, which is centred in the window. A
        // picture of 200 points in a window of 427 gives 213.5 + 100 + 12 = 325.5 plus the
        // caption's own height.
        const float captionTop = h * 0.5f + shown * 0.5f + 12.0f + ch;
        const float hudBottom = h - 7.0f - f["main_btn_pause.png"].height;
        EXPECT_LT(captionTop, hudBottom) << "window height " << h;
    }
}

TEST(ArtLayout, HintDialogTextStandsAboveItsButtonsAndBelowItsHeading) {
    const ArtFrames f;
    const PointSize dialog = f["hints_fream.png"];
    const float th = f["hints_text.png"].height;
    // Measured up from the dialog's bottom. The two checks below bound the text's height: its
    // bottom edge, 2.25 heights under the dialog's top, must stay above the middle, and its top
    // edge, 1.25 heights under it, must clear the 44 points of heading. In a dialog 270 high the
    // text must be between 35.2 and 60 points.
    const float textCentre = dialog.height - th * 1.75f;
    // The buttons' top edge is the dialog's middle.
    EXPECT_GT(textCentre - th * 0.5f, dialog.height * 0.5f);
    EXPECT_LT(textCentre + th * 0.5f, dialog.height - 44.0f);
    EXPECT_LT(f["hints_btn_1.png"].width + f["hints_btn_2.png"].width + 10.0f, dialog.width);
}

}  // namespace
}  // namespace artkit_test
