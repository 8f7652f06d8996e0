/*
 * Feeds the stage loader numbers that are not finite, too large or negative and checks what it
 * logs and whether a board still comes up. For each case a copy of stage 1 with one changed
 * attribute is written to a temporary folder, and that folder is put on the environment's search
 * path before the stage is opened. A bad enemy, block or second goal object costs just that
 * object; a bad player car or goal marker costs the board.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "BoardTestSupport.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/base/Log.h"

namespace {

using boardtest::BoardEnvironment;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Printed with a failed count, so that the message shows what was logged instead.
std::string linesOf(const engine::LogCapture& log) {
    std::string lines;
    for (const engine::LogRecord& record : log.records()) {
        lines += record.message + "\n";
    }
    return lines;
}

// A folder holding stage 906: stage 1 of the fixtures with one attribute of one object replaced.
class BadStageFolder {
public:
    BadStageFolder(int objectId, const std::string& attribute, const std::string& value) {
        std::string pattern = ::testing::TempDir() + "zentrova-stage-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so the path is taken from the buffer
        // afterwards.
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_path = pattern;
        const std::string stage = readText(boardtest::boardFixtureDir() + "/stages/stage_001.tmx");
        // The group captures everything from the object's id up to the opening quote of the value.
        // [^>]* keeps the match inside one tag, and the space before the attribute stops "x" from
        // matching the end of a longer name.
        const std::regex object("(<object id=\"" + std::to_string(objectId) + "\"[^>]* " + attribute +
                                "=\")[^\"]*\"");
        // The two-digit form $01 is needed because a value may start with a digit: "$1" followed
        // by "300000" would be read as group 13.
        const std::string changed = std::regex_replace(stage, object, "$01" + value + "\"");
        // A pattern that matched nothing would leave a good stage, and the case would test
        // nothing.
        EXPECT_NE(changed, stage) << "object " << objectId << " has a " << attribute;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the stage is opened.
        std::ofstream(m_path + "/stage_906.tmx", std::ios::binary) << changed;
    }
    ~BadStageFolder() {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the same folder a second time, or while the other still uses it.
    BadStageFolder(const BadStageFolder&) = delete;
    BadStageFolder& operator=(const BadStageFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Numbers that must never reach Box2D or the layout: the object goes with one line naming the file,
// the object and the attribute, and the stage goes when the object was one it needs.
TEST(GameLayerBadNumbersTest, AnObjectWithANumberBeyondReasonIsRefused) {
    // 1e308 fits a double and 1e39 does not fit a float, whose largest value is about 3.4e38;
    // 300000 is finite but over the limit. -72 is within the limit and so gets a message of its
    // own.
    const std::string beyond = "\" is not a finite number within ±100000; skipped";
    const struct {
        int objectId;
        const char* attribute;
        const char* value;
        bool isBoardMade;
        std::string line;
        std::string stageLine;
    } cases[] = {
        {5, "x", "NaN", true, "group 'enemy' object 1: its \"x" + beyond, ""},
        {6, "width", "inf", true, "group 'enemy' object 2: its \"width" + beyond, ""},
        {7, "y", "1e308", true, "group 'enemy' object 3: its \"y" + beyond, ""},
        {7, "height", "1e39", true, "group 'enemy' object 3: its \"height" + beyond, ""},
        {9, "x", "300000", true, "group 'block' object 1: its \"x" + beyond, ""},
        {6, "width", "-72", true, "group 'enemy' object 2: its width and height must not be negative", ""},
        {2, "height", "-inf", true, "group 'goal' object 1: its \"height" + beyond, ""},
        {4, "x", "nan", false, "group 'enemy' object 0: its \"x" + beyond, "no player car"},
        {1, "height", "1e39", false, "group 'goal' object 0: its \"height" + beyond, "no goal marker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.objectId) + " " + c.attribute + "=" + c.value);
        BadStageFolder folder(c.objectId, c.attribute, c.value);
        BoardEnvironment env(boardtest::boardFixtureDir(), {folder.path(), "stages", "images"});
        engine::LogCapture log;
        GameScene* scene = env.openStage(906, false);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(log.count("stage_906.tmx: " + c.line), 1) << linesOf(log);
        if (!c.isBoardMade) {
            EXPECT_EQ(scene->getGameLayer(), nullptr);
            EXPECT_EQ(log.count("stage_906.tmx: " + c.stageLine), 1);
            continue;
        }
        ASSERT_NE(scene->getGameLayer(), nullptr);
        // Half a second of play shows that the board runs with the refused object left out.
        env.harness().step(30);
    }
}

}  // namespace
