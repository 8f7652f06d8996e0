/*
 * Feeds a small hand-written stage map to StageReader and checks what it hands on, what it skips
 * and what it logs about the skipped parts. The map text is written to a temporary file and loaded
 * by the engine, so the reader sees a real TMXTiledMap. A visit collects the objects passed to the
 * callback in comparable records, while a LogCapture gathers the warnings of the same visit. The
 * board environment comes first in each test, before the map is loaded.
 */
#include "Game/Layers/StageReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/TMXObjectGroup.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

// Goals, cars and cells of every kind the reader keeps or skips, and no block group.
const char* const kStage = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="8" height="3" tilewidth="80" tileheight="80">
 <objectgroup id="1" name="goal">
  <object id="1" name="1" x="320" y="580" width="80" height="80"/>
  <object id="2" name="2" x="320" y="660" width="80" height="0"/>
  <object id="3" name="two" x="320" y="580" width="0" height="80"/>
 </objectgroup>
 <objectgroup id="2" name="enemy">
  <object id="4" name="0" x="324" y="104" width="72" height="160"/>
  <object id="5" name="3" x="240" y="428" width="160" height="72">
   <properties><property name="upndown" type="bool" value="true"/></properties>
  </object>
  <object id="6" name="2" x="164" y="184" width="72" height="160"/>
  <object id="7" name="7" x="480" y="264" width="80" height="80">
   <properties><property name="upndown" type="bool" value="false"/></properties>
  </object>
  <object id="8" name="1" x="480" y="264" width="0" height="80">
   <properties><property name="upndown" type="bool" value="false"/></properties>
  </object>
 </objectgroup>
 <objectgroup id="3" name="grid">
  <object id="9" name="4" x="0" y="0" width="80" height="80" visible="0"/>
 </objectgroup>
</map>
)";

// A stage written to a temporary file and read as a map; the file goes with it.
class MapFile {
public:
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // create() opens the same path.
    MapFile(const std::string& name, const std::string& text) : m_path(::testing::TempDir() + name) {
        std::ofstream(m_path, std::ios::binary) << text;
        m_map = engine::TMXTiledMap::create(m_path);
    }
    // Removes the file but does not delete the map, which this class merely points to.
    ~MapFile() { std::remove(m_path.c_str()); }
    // A copy would remove the same file a second time, perhaps while the first object is still in
    // use.
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;

    engine::TMXTiledMap* map() const { return m_map; }

private:
    std::string m_path;
    engine::TMXTiledMap* m_map = nullptr;
};

// Leaves out the rectangle, which has a test of its own.
struct Seen {
    std::size_t index;
    int name;
    bool isUpDown;
    bool isVisible;
    bool operator==(const Seen& other) const {
        return index == other.index && name == other.name && isUpDown == other.isUpDown &&
               isVisible == other.isVisible;
    }
};

std::vector<Seen> seenIn(const StageReader& reader, StageGroup group) {
    std::vector<Seen> seen;
    // The visit finishes before forEachObject returns, so the callback may fill the local vector
    // by reference.
    reader.forEachObject(group, [&seen](std::size_t index, const StageObject& object) {
        seen.push_back({index, object.name, object.isUpDown, object.isVisible});
    });
    return seen;
}

TEST(StageReaderTest, HandsOnTheUsableObjectsAndNamesEachSkippedOne) {
    boardtest::BoardEnvironment environment;
    const MapFile file("zentrova_stage_reader.tmx", kStage);
    ASSERT_NE(file.map(), nullptr);
    const engine::TMXTiledMap* map = file.map();
    // The offset of 100 has no effect on the expectations here, because Seen holds no coordinates.
    const StageReader reader(*map, "stage_x.tmx", 100.0f);
    engine::LogCapture log;
    EXPECT_TRUE(reader.hasRequiredGroups());
    // The count is of objects in the group, skipped ones included: 5 cars are counted though the
    // visit below hands on 2. A missing group counts as 0.
    EXPECT_EQ(reader.objectCount(StageGroup::Enemy), 5u);
    EXPECT_EQ(reader.objectCount(StageGroup::Block), 0u);

    // Object numbers in the messages start at 0, so "object 2" is the third. The goal with height
    // 0 is kept, whereas a car with width 0 is skipped. The car named 0 passes without "upndown"
    // and reads as false, but the one named 2 is skipped for lacking it. An invisible cell is
    // still handed on, with its flag false.
    const struct {
        StageGroup group;
        std::vector<Seen> seen;
        std::vector<std::string> lines;
    } cases[] = {
        {StageGroup::Goal,
         {{0, 1, false, true}, {1, 2, false, true}},
         {"stage_x.tmx: group 'goal' object 2: its \"name\" 'two' is not a whole number; skipped"}},
        {StageGroup::Enemy,
         {{0, 0, false, true}, {1, 3, true, true}},
         {"stage_x.tmx: group 'enemy' object 2: no \"upndown\"; skipped",
          "stage_x.tmx: group 'enemy' object 3: no car type 7 (1 to 5); skipped",
          "stage_x.tmx: group 'enemy' object 4: its width and height must be positive; skipped"}},
        {StageGroup::Block, {}, {"stage_x.tmx: no object group 'block': the board has no walls"}},
        {StageGroup::Grid, {{0, 4, false, false}}, {}},
    };
    for (const auto& c : cases) {
        // Drops lines left by the calls above or by the previous case, so that the comparison
        // covers this visit alone.
        log.clear();
        // The visit itself writes the log lines, so it has to run before the records are read.
        EXPECT_EQ(seenIn(reader, c.group), c.seen) << static_cast<int>(c.group);
        std::vector<std::string> lines;
        for (const engine::LogRecord& record : log.records()) {
            EXPECT_EQ(record.tag, "GameLayer");
            lines.push_back(record.message);
        }
        EXPECT_EQ(lines, c.lines) << static_cast<int>(c.group);
    }
}

TEST(StageReaderTest, RectanglesAreTheMapsMovedUpByTheOffset) {
    boardtest::BoardEnvironment environment;
    const MapFile file("zentrova_stage_reader_offset.tmx", kStage);
    ASSERT_NE(file.map(), nullptr);
    const engine::TMXTiledMap* map = file.map();
    // The expected values come from the loaded map object and not from the XML numbers, so however
    // the loader converts y does not matter here.
    const engine::MapObject& source = map->getObjectGroup("enemy")->getMapObjects()[1];
    const StageReader reader(*map, "stage_x.tmx", 37.5f);
    int calls = 0;
    reader.forEachObject(StageGroup::Enemy, [&](std::size_t index, const StageObject& object) {
        if (index == 1) {
            ++calls;
            EXPECT_EQ(object.x, source.x);
            EXPECT_EQ(object.y, source.y + 37.5f);
            EXPECT_EQ(object.width, source.width);
            EXPECT_EQ(object.height, source.height);
        }
    });
    // Without this count the test would pass with nothing compared if object 1 were skipped.
    EXPECT_EQ(calls, 1);
}

TEST(StageReaderTest, AMissingGroupTheBoardNeedsIsNamed) {
    boardtest::BoardEnvironment environment;
    std::string stage = kStage;
    // The 11 characters are exactly those of name="grid", quotes included. The replacement may be
    // longer, but the count must follow the searched text if that changes.
    stage.replace(stage.find("name=\"grid\""), 11, "name=\"cells\"");
    const MapFile file("zentrova_stage_reader_nogrid.tmx", stage);
    ASSERT_NE(file.map(), nullptr);
    const engine::TMXTiledMap* map = file.map();
    engine::LogCapture log;
    EXPECT_FALSE(StageReader(*map, "stage_y.tmx", 0.0f).hasRequiredGroups());
    // The block group is missing from this stage too, so a single record also shows that
    // hasRequiredGroups() does not complain about it.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].message, "stage_y.tmx: no object group 'grid'");
}

}  // namespace
