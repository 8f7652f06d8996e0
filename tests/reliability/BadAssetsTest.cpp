// The game started on the committed assets with one of them broken: it keeps running (the title comes
// up, stage 1 is played to its clear by the autoplayer), names the broken file and the reason in one log
// line, and loses nothing that was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Common/GameApplication.h"
#include "Common/LocalizedStrings.h"
#include "Common/PrivateUserDefault.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "GameDriving.h"
#include "Native/NativeInterface_Desktop.h"
#include "Scenes/EndingScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/TitleScene.h"
#include "TempDirectory.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "autoplay/Autoplayer.h"
#include "autoplay/StagePlan.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/Texture.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/Device.h"
#include "engine/scene/Menu.h"
#include "engine/testing/HeadlessHarness.h"

namespace fs = std::filesystem;

namespace {

// A copy of the committed assets made of links to them, with one file replaced or removed, and a
// settings folder of its own.
class BrokenAssets {
public:
    BrokenAssets() {
        // Directories are visited before their contents, so a subfolder exists by the time links
        // are made in it. A file at images/a.png under the source becomes a link at
        // assets/images/a.png.
        const fs::path source(ZENTROVA_ASSET_DIR);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = assets() / fs::relative(entry.path(), source);
            if (entry.is_directory()) {
                fs::create_directories(target);
            } else {
                fs::create_symlink(entry.path(), target);
            }
        }
        fs::create_directories(settings());
    }
    fs::path assets() const { return m_root / "assets"; }
    fs::path settings() const { return m_root / "settings"; }

    /// The committed text of asset `name`.
    static std::string original(const std::string& name) {
        std::ifstream in(fs::path(ZENTROVA_ASSET_DIR) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void replace(const std::string& name, const std::string& bytes) const {
        // The link has to go first: opening it for writing would follow it and overwrite the
        // committed asset.
        fs::remove(assets() / name);
        std::ofstream(assets() / name, std::ios::binary) << bytes;
    }
    void remove(const std::string& name) const { fs::remove(assets() / name); }

private:
    // Declared before m_root, which is initialised from its path; members are built in declaration
    // order.
    testsupport::TempDirectory m_folder{"zentrova-bad-assets"};
    fs::path m_root{m_folder.path()};
};

// Cuts out the first object group called `group`, tags included, and returns the rest of the map
// unchanged. If there is no such group the test is marked as failed and the map comes back whole.
std::string withoutGroup(std::string map, const std::string& group) {
    const std::size_t start = map.find("<objectgroup");
    std::size_t at = start;
    while (at != std::string::npos) {
        const std::size_t end = map.find("</objectgroup>", at);
        // The 6 skips the characters of name=" and the closing quote is part of the comparison, so
        // "grid" does not match a group called "grid2". The first name after the tag is taken as
        // the group's, so it has to come before the names of its objects.
        if (map.compare(map.find("name=\"", at) + 6, group.size() + 1, group + "\"") == 0) {
            return map.erase(at, end + std::string("</objectgroup>").size() - at);
        }
        at = map.find("<objectgroup", end);
    }
    ADD_FAILURE() << "no group " << group;
    return map;
}

// A body file with one more polygon in the first fixture of its first body.
std::string withExtraPolygon(std::string plist, const std::vector<std::string>& points) {
    std::string polygon = "<array>";
    for (const std::string& point : points) {
        polygon += "<string>" + point + "</string>";
    }
    polygon += "</array>";
    // The new polygon goes right behind the opening tag of the first list after the polygons key,
    // ahead of the polygons already there. The text must hold that key with an <array> after it.
    const std::size_t polygons = plist.find("<key>polygons</key>");
    const std::size_t open = plist.find("<array>", polygons);
    return plist.insert(open + std::string("<array>").size(), polygon);
}

// Bytes from a linear congruential generator with a fixed seed, so each run writes the same junk.
// Unsigned arithmetic wraps by definition, and the bytes come from bits 16 to 23 because the
// lowest bits of such a generator repeat after very few steps.
std::string binaryJunk(std::size_t size) {
    std::string junk;
    unsigned state = 12345u;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        junk.push_back(static_cast<char>(state >> 16));
    }
    return junk;
}

// One row is one test. `breakIt` runs during SetUp on that test's own links; `file` and `reason`
// must both appear in the single warning the game logs.
struct BadAsset {
    const char* name;
    const char* file;    // named in the one log line
    const char* reason;  // and this, the reason
    std::function<void(const BrokenAssets&)> breakIt;
    int stageOpened;        // a stage opened besides the played one, 0 for none
    bool asksForAHint;      // the played stage asks for its hint
    bool corruptsSettings;  // the saved progress cannot be read back
};

// GoogleTest finds this by its name and signature and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const BadAsset& bad, std::ostream* os) {
    *os << bad.name;
}

// A static inside a function is built at the first call, so the rows are ready whenever the test
// registration below asks for them.
const std::vector<BadAsset>& badAssets() {
    static const std::vector<BadAsset> cases = {
        {"MissingSpriteSheet", "ending_gameimage.plist", "not found",
         [](const BrokenAssets& a) { a.remove("images/ending_gameimage.plist"); }, 0, false, false},
        {"MissingHelpSheet", "help_gameimage.plist", "not found",
         [](const BrokenAssets& a) { a.remove("images/help_gameimage.plist"); }, 0, false, false},
        {"TruncatedPng", "main_gameimage.png", "cannot decode PNG",
         [](const BrokenAssets& a) {
             // The first third still starts like a PNG, so the file is found and the fault shows
             // up only in decoding.
             const std::string png = BrokenAssets::original("images/main_gameimage.png");
             a.replace("images/main_gameimage.png", png.substr(0, png.size() / 3));
         },
         0, false, false},
        {"StageWithoutItsGrid", "stage_002.tmx", "no object group 'grid'",
         [](const BrokenAssets& a) {
             // The playthrough uses stage 1 alone, so this row also sets stageOpened to 2;
             // otherwise the broken map would not be opened by the test.
             a.replace("stages/stage_002.tmx",
                       withoutGroup(BrokenAssets::original("stages/stage_002.tmx"), "grid"));
         },
         2, false, false},
        {"NinePointPolygon", "main_enemy_2_body.plist", "9 points",
         [](const BrokenAssets& a) {
             // The points lie in order round a circle of radius about 40, which makes a convex
             // shape: only their number, nine, is left to object to.
             a.replace("stages/main_enemy_2_body.plist",
                       withExtraPolygon(BrokenAssets::original("stages/main_enemy_2_body.plist"),
                                        {"{40,0}", "{31,26}", "{7,39}", "{-20,35}", "{-38,14}", "{-38,-14}",
                                         "{-20,-35}", "{7,-39}", "{31,-26}"}));
         },
         0, false, false},
        {"PolygonOnALine", "main_player_body.plist", "collapses to a line",
         [](const BrokenAssets& a) {
             // Three points are enough for a polygon, but these all have x equal to y, so the area
             // is zero.
             a.replace("stages/main_player_body.plist",
                       withExtraPolygon(BrokenAssets::original("stages/main_player_body.plist"),
                                        {"{0,0}", "{16,16}", "{32,32}"}));
         },
         0, false, false},
        {"MissingHintFile", "hint_stage_001.tmx", "not found",
         [](const BrokenAssets& a) { a.remove("stages/hint_stage_001.tmx"); }, 0, true, false},
        {"StringsOfBinaryJunk", "Localizable.strings", "not UTF-8 text",
         [](const BrokenAssets& a) { a.replace("en.lproj/Localizable.strings", binaryJunk(4096)); }, 0, false,
         false},
        {"CorruptSettings", engine::KeyValueStore::kFileName, "unreadable",
         [](const BrokenAssets& a) {
             // The file begins with the text that opens an SQLite database and goes on as junk. No
             // progress was saved for this row, so the file is created here.
             std::ofstream(a.settings() / engine::KeyValueStore::kFileName, std::ios::binary)
                 << "SQLite format 3" << binaryJunk(8192);
         },
         0, false, true},
    };
    return cases;
}

// Progress saved before the start: stages 2 and 3 cleared, the sound off.
void saveEarlierProgress(const fs::path& settings) {
    // Written through the process-wide store and closed again, so that SetUp can later open the
    // same folder as a fresh start of the game would.
    ASSERT_TRUE(engine::KeyValueStore::openInstance(settings.string()));
    PrivateUserDefault::setIsUnlockedStage(2, true);
    PrivateUserDefault::setIsUnlockedStage(3, true);
    // Clearing stage 1 raises this to the 7 that the test expects at the end; in the same way the
    // best score of 2 becomes 3. A store that lost these values would end at 5 and 1.
    PrivateUserDefault::setUnlockedStage(6);
    PrivateUserDefault::setBestScore(1, 2);
    PrivateUserDefault::setSound(false);
    engine::KeyValueStore::closeInstance();
}

// Starts each case as a new launch: progress is saved, one file is broken, the process-wide
// services are reset and pointed at the broken copy, and the store is opened. TearDown undoes this
// so that no case sees another's state.
class BadAssetTest : public ::testing::TestWithParam<BadAsset> {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        const BadAsset& bad = GetParam();
        if (!bad.corruptsSettings) {
            saveEarlierProgress(m_assets.settings());
        }
        // After the saving, so that the earlier progress is written by a healthy store, and before
        // any asset is read from the copy.
        bad.breakIt(m_assets);

        // Capturing starts before the store is opened and the assets are read, since either may
        // log the one line the test looks for.
        m_capture = std::make_unique<engine::LogCapture>();
        // The file and image caches are dropped so that nothing loaded by an earlier case stands
        // in for the broken file. The asset root is set on the new FileUtils instance and would be
        // lost if that were destroyed afterwards.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance().setAssetRoot(m_assets.assets().string());
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        // The row with the junk strings replaces the table in en.lproj, so the language has to be
        // English.
        engine::setCurrentLanguageCode("en");
        engine::setTargetPlatform(engine::TargetPlatform::Desktop);
        engine::AudioEngine::setInstance(&m_audio);
        NativeExt::clearDesktopHostRequests();
        // Read before share() puts this fixture's ads in place; TearDown uses it to restore the
        // earlier instance.
        m_previousVideoAds = VideoAdUtil::getInstance();
        m_videoAds.share();
        ASSERT_TRUE(engine::KeyValueStore::openInstance(m_assets.settings().string()));
    }

    void TearDown() override {
        // The harness goes first, while the store, the audio and the caches are still there for
        // whatever it tears down.
        m_harness.reset();
        engine::KeyValueStore::closeInstance();
        if (m_previousVideoAds) {
            m_previousVideoAds->share();
        }
        // The engine holds only a pointer to m_audio, which dies with the fixture, so it is
        // cleared here.
        engine::AudioEngine::setInstance(nullptr);
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        m_capture.reset();
        engine::setLogToStderr(true);
    }

    // The running screen as a T; the callers treat null as some other screen being up.
    template <typename T>
    static T* screen() {
        return reliability::screenOf<T>(engine::Director::getInstance()->getRunningScene());
    }

    // A bounding box is in the parent's coordinates, so the parent converts its centre to world
    // space, where the harness taps. A node without a parent needs no conversion.
    static engine::Vec2 centreOf(const engine::Node& node) {
        const engine::Rect box = node.getBoundingBox();
        const engine::Vec2 centre{box.getMidX(), box.getMidY()};
        return node.getParent() ? node.getParent()->convertToWorldSpace(centre) : centre;
    }

    GameScene* openStage(int stage) {
        engine::Director::getInstance()->replaceScene(GameScene::createScene(kGameModeNormal, stage, false));
        // The replacement is followed by one frame before the running scene is read, so that the
        // new screen is the one found.
        m_harness->step();
        return screen<GameScene>();
    }

    // The hint from the pause menu: yes, the whole stand-in video, its close, the countdown.
    void watchTheHint(GameScene& game) {
        engine::Menu* hud = game.getPauseMenu();
        ASSERT_NE(hud, nullptr);
        // The third child of the pause menu is the hint button.
        m_harness->tap(centreOf(*hud->getChildren()[2]));
        auto* layer = dynamic_cast<PauseLayer*>(game.getChildByTag(GameScene::kTagPauseLayer));
        ASSERT_NE(layer, nullptr) << "the hint button offers the hint";
        const engine::Node* menu = layer->getChildByTag(4);
        ASSERT_NE(menu, nullptr);
        // Looks up the same file name as the pause layer, through the same search, so the test
        // expects the offer that the player gets.
        if (!engine::FileUtils::getInstance().isFileExist(PauseLayer::hintFileName(game.getStageId()))) {
            // Without a hint file the offer says there is none; its one button goes back to the game.
            ASSERT_EQ(menu->getChildren().size(), 1u);
            m_harness->tap(centreOf(*menu->getChildren()[0]));
            m_harness->advance(0.5);
            EXPECT_EQ(game.getChildByTag(GameScene::kTagPauseLayer), nullptr) << "the offer closes";
            return;
        }
        m_harness->tap(centreOf(*menu->getChildren()[0]));
        ASSERT_TRUE(m_videoAds.isShowingAd());
        while (m_videoAds.isShowingAd()) {
            m_videoAds.onFrame();
            m_harness->step();
        }
        // Five seconds of countdown, then the time-up banner.
        m_harness->advance(8.0);
        EXPECT_EQ(game.getChildByTag(GameScene::kTagPauseLayer), nullptr) << "the countdown closes the hint";
    }

    // Stage 1 played by the autoplayer, as a player would: the help overlay tapped, the hint watched
    // when the case asks for it, then the solution's drags until the clear and the result screen.
    void playStageOneToItsClear() {
        // The plan is read through FileUtils and so from the broken copy. Stage 1's own map
        // therefore has to stay intact in every row, or there is nothing to play.
        autoplay::StagePlan plan = autoplay::planStage(
            engine::FileUtils::getInstance().fullPathForFilename(GameLayer::stageFileName(1)));
        ASSERT_TRUE(plan.error.empty()) << plan.error;
        GameScene* game = openStage(1);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->getGameLayer(), nullptr) << "stage 1 is built";
        m_harness->tap(engine::Vec2{160.0f, 200.0f});
        m_harness->advance(0.2);
        // Checked before any drag, since the tap on the help overlay is what starts the game.
        ASSERT_TRUE(game->getIsGameStart());
        if (GetParam().asksForAHint) {
            watchTheHint(*game);
        }
        reliability::HarnessTouches touches(*m_harness);
        autoplay::Autoplayer player(std::move(plan.drags), touches);
        // At most 60 × 120 = 7200 frames, so a solution that stops working fails the check below
        // instead of hanging the test.
        for (int frame = 0; frame < 60 * 120 && !player.isFinished(); ++frame) {
            // The player acts before the frame is stepped, so its touches are there for that same
            // frame.
            player.update();
            m_harness->step();
        }
        // Being finished is not enough, as the player can also stop with an error; only Cleared
        // counts.
        ASSERT_EQ(player.getState(), autoplay::Autoplayer::State::Cleared) << player.getError();
        m_harness->advance(2.2);
        EXPECT_NE(screen<EndingScene>(), nullptr) << "the result screen follows the clear";
    }

    // Declared first and so destroyed last: the folder outlives the other members, which may still
    // refer to files in it.
    BrokenAssets m_assets;
    engine::NullAudioEngine m_audio;
    VideoAdUtil_Desktop m_videoAds;
    VideoAdUtil* m_previousVideoAds = nullptr;
    std::unique_ptr<engine::LogCapture> m_capture;
    // Built with the fixture, before SetUp runs, and released by TearDown rather than by the
    // destructor.
    std::unique_ptr<engine::HeadlessHarness> m_harness =
        std::make_unique<engine::HeadlessHarness>(engine::Size{640, 1136});
    GameApplication m_app;
};

// Takes the broken game through launch, title, the broken stage if there is one, and stage 1 to
// its clear, then judges the captured log and the saved progress. The log is read last because
// some files are only read or decoded along the way.
TEST_P(BadAssetTest, GameGoesOnNamesTheFileOnceAndKeepsTheSavedProgress) {
    const BadAsset& bad = GetParam();
    ASSERT_TRUE(m_harness->launch(m_app));
    m_harness->advance(1.0);
    EXPECT_NE(screen<TitleScene>(), nullptr) << "the title comes up";

    // Nothing on screen asks for a localized text; the look-up is asked for here, on a table of its own
    // since the process-wide one is filled once per process.
    LocalizedStrings strings;
    // This look-up makes the game read the strings file, and it must give a text even when that
    // file is unreadable.
    EXPECT_NE(strings.lookup("Zentrova.Reliability", "fallback"), nullptr);

    if (bad.stageOpened != 0) {
        GameScene* game = openStage(bad.stageOpened);
        ASSERT_NE(game, nullptr) << "a broken stage still gives a game screen";
        m_harness->advance(0.5);
    }
    // An ASSERT that fails in a helper leaves only that helper, so the checks below still run and
    // report the log of a playthrough that went wrong.
    playStageOneToItsClear();
    // The null renderer never needs pixels; a drawing renderer decodes every sheet it draws.
    for (const char* sheet : {"main_gameimage.png", "title_gameimage.png", "select_gameimage.png"}) {
        // A sheet that was not loaded gives null and is skipped. Asking for the pixels forces the
        // decoding, which has to happen before the log is gathered: the truncated PNG is reported
        // only then.
        if (engine::Texture* texture = engine::TextureCache::getInstance().getTextureForKey(sheet)) {
            (void)texture->pixels();
        }
    }

    std::vector<std::string> lines;
    for (const engine::LogRecord& record : m_capture->records()) {
        // Mentions below warning level do not count, so ordinary loading messages may name the
        // file as well.
        if (record.message.find(bad.file) != std::string::npos &&
            record.priority >= engine::LogPriority::Warn) {
            lines.push_back(record.tag + ": " + record.message);
        }
    }
    std::string all;
    for (const std::string& line : lines) {
        all += "\n  " + line;
    }
    // Exactly one: no line means the fault was swallowed, several mean it is reported again at
    // each use. It is an ASSERT because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << "lines naming " << bad.file << ":" << all;
    EXPECT_NE(lines[0].find(bad.reason), std::string::npos) << lines[0];
    // The tag counts towards the length. For main_gameimage.png, 18 characters, the line must be
    // longer than 30.
    EXPECT_GT(lines[0].size(), std::string(bad.file).size() + 12) << "the line gives a reason: " << lines[0];

    if (bad.corruptsSettings) {
        // What could not be read is kept aside, and the fresh store counts stage 1 alone.
        int keptAside = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_assets.settings())) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The dot after the store's name leaves out the live file, and SQLite's -wal and
            // -shm companions are not counted as copies.
            keptAside += entry.path().filename().string().rfind(
                             std::string(engine::KeyValueStore::kFileName) + ".", 0) == 0 &&
                                 entry.path().filename().string().find("-wal") == std::string::npos &&
                                 entry.path().filename().string().find("-shm") == std::string::npos
                             ? 1
                             : 0;
        }
        EXPECT_EQ(keptAside, 1) << "the unreadable store is moved aside, not deleted";
        // One clear on a fresh store gives 5 here, against 7 when the earlier 6 survived.
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 5);
        EXPECT_EQ(PrivateUserDefault::getBestScore(1), 1);
    } else {
        EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(2));
        EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(3));
        // Stage 1 was not among the saved stages, so this one comes from the clear just played.
        EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(1));
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 7);
        EXPECT_EQ(PrivateUserDefault::getBestScore(1), 3);
        EXPECT_FALSE(PrivateUserDefault::getSound());
    }
    // And after a restart, too.
    engine::KeyValueStore::closeInstance();
    // Closing and opening again makes the value come from the file, which shows that it was
    // written and not just held in memory.
    ASSERT_TRUE(engine::KeyValueStore::openInstance(m_assets.settings().string()));
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), bad.corruptsSettings ? 5 : 7);
}

INSTANTIATE_TEST_SUITE_P(EachBroken, BadAssetTest, ::testing::ValuesIn(badAssets()),
                         [](const ::testing::TestParamInfo<BadAsset>& info) {
                             // The row's name becomes the end of the test's name, so it must be
                             // unique and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

}  // namespace
