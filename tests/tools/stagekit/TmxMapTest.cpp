/*
 * Checks TmxFile and the TmxMap it produces using map text held in strings, so the only file
 * access is one attempt at a missing path. Parsing turns pixels measured down from the map's top
 * into points measured up from its bottom, and writing has to undo that for a round trip to match.
 * Failures come back as an empty optional plus a message in the caller's error string. ASSERT
 * checks precede most dereferences and indexing, because they end the test where EXPECT would run
 * on.
 */
#include "stagekit/TmxMap.h"

#include <gtest/gtest.h>

#include <sstream>

namespace stagekit {
namespace {

// Mixes both spellings of an object's type, class on the car and type on the player. The player
// also has no width or height, and the grid group has no objects.
const char* const kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="10" height="12" tilewidth="64" tileheight="80">
 <objectgroup id="1" name="enemy">
  <object id="7" name="3" class="car" x="64" y="96" width="64" height="128">
   <properties><property name="upndown" type="bool" value="false"/></properties>
  </object>
  <object id="8" name="0" type="player" x="0" y="0"/>
 </objectgroup>
 <objectgroup id="2" name="grid"/>
</map>)";

TEST(TmxMapTest, ConvertsFilePixelsToMapPoints) {
    std::string error;
    const auto map = TmxFile::parse(kMap, error);
    ASSERT_TRUE(map.has_value()) << error;
    ASSERT_EQ(map->groups.size(), 2u);
    const TmxGroup* enemy = map->group("enemy");
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->objects.size(), 2u);
    // Refers into map, which therefore has to outlive it.
    const TmxObject& car = enemy->objects[0];
    // 960 px high: y = (960 - 96 - 128) / 2.
    EXPECT_EQ(car.id, 7);
    EXPECT_EQ(car.name, "3");
    EXPECT_FLOAT_EQ(car.rect.x, 32);
    EXPECT_FLOAT_EQ(car.rect.y, 368);
    EXPECT_FLOAT_EQ(car.rect.width, 32);
    EXPECT_FLOAT_EQ(car.rect.height, 64);
    EXPECT_EQ(car.properties.at("upndown"), "false");
    EXPECT_EQ(car.type, "car") << "newer Tiled writes class";
    EXPECT_EQ(enemy->objects[1].type, "player");
    EXPECT_FLOAT_EQ(enemy->objects[1].rect.width, 0);
    // With no height given, y = (960 - 0 - 0) / 2 = 480, the map's top edge.
    EXPECT_FLOAT_EQ(enemy->objects[1].rect.y, 480);
    // A group that exists but is empty is still found; only an absent name such as goal gives
    // null.
    EXPECT_TRUE(map->group("grid")->objects.empty());
    EXPECT_EQ(map->group("goal"), nullptr);
}

TEST(TmxMapTest, WriteThenParseGivesTheSameObjects) {
    TmxMap map;
    // Negative y values lie below the map's bottom edge and must survive the trip, as must a zero
    // height and an empty type.
    map.groups.push_back(
        {"goal", {{1, "1", "goal", {160, -210, 40, 40}, {}, {}}, {2, "2", "", {160, -210, 40, 0}, {}, {}}}});
    map.groups.push_back({"enemy", {{3, "0", "player", {162.5f, -172, 36, 80}, {{"upndown", "true"}}, {}}}});
    std::ostringstream text;
    TmxFile::write(map, text);
    EXPECT_NE(text.str().find("type=\"player\""), std::string::npos);
    EXPECT_EQ(text.str().find("class="), std::string::npos);
    // One above the highest id in use, 3, so an object added later cannot clash.
    EXPECT_NE(text.str().find("nextobjectid=\"4\""), std::string::npos);
    std::string error;
    const auto back = TmxFile::parse(text.str(), error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->groups.size(), 2u);
    // Groups and objects are compared by index, so their order must be kept too.
    for (std::size_t g = 0; g < map.groups.size(); ++g) {
        EXPECT_EQ(back->groups[g].name, map.groups[g].name);
        ASSERT_EQ(back->groups[g].objects.size(), map.groups[g].objects.size());
        for (std::size_t i = 0; i < map.groups[g].objects.size(); ++i) {
            const TmxObject& a = map.groups[g].objects[i];
            const TmxObject& b = back->groups[g].objects[i];
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.type, b.type);
            EXPECT_FLOAT_EQ(a.rect.x, b.rect.x);
            EXPECT_FLOAT_EQ(a.rect.y, b.rect.y);
            EXPECT_FLOAT_EQ(a.rect.width, b.rect.width);
            EXPECT_FLOAT_EQ(a.rect.height, b.rect.height);
            EXPECT_EQ(a.properties, b.properties);
        }
    }
}

TEST(TmxMapTest, RejectsWhatIsNotAMap) {
    const std::pair<const char*, const char*> cases[] = {
        {"<map", "not well-formed"},
        {"<tileset/>", "no <map>"},
        {"<map width=\"8\"/>", "no size"},
        {"", "the file is empty"},
        {" \n\t", "the file is empty"},
        {"{ \"type\": \"map\", \"width\": 8 }", "JSON maps are not read: save as TMX"},
        {"\n[1]", "JSON maps are not read: save as TMX"},
    };
    for (const auto& [text, expected] : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search
        // below.
        std::string error;
        EXPECT_FALSE(TmxFile::parse(text, error).has_value()) << text;
        // Looks for a fragment, which leaves the parser free to add detail around it.
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(TmxFile::read("no/such/stage.tmx", error).has_value());
    EXPECT_NE(error.find("no/such/stage.tmx"), std::string::npos);
}

// The board finds object groups inside group layers, and template instances are kept as such.
TEST(TmxMapTest, GroupLayersAreLookedIntoAndTemplatesNamed) {
    const char* const text = R"(<map width="8" height="14" tilewidth="80" tileheight="80">
 <group id="9" name="lot">
  <objectgroup id="1" name="goal"><object id="1" name="1" x="0" y="0" width="80" height="80"/></objectgroup>
  <group id="10" name="inner"><objectgroup id="2" name="enemy">
   <object id="4" template="car.tx" x="80" y="160"/>
  </objectgroup></group>
 </group>
 <objectgroup id="3" name="block"/>
</map>)";
    std::string error;
    const auto map = TmxFile::parse(text, error);
    ASSERT_TRUE(map.has_value()) << error;
    // Group layers add no entries of their own: goal, the doubly nested enemy and block form one
    // flat list in document order.
    ASSERT_EQ(map->groups.size(), 3u);
    EXPECT_EQ(map->groups[0].name, "goal");
    ASSERT_NE(map->group("enemy"), nullptr);
    ASSERT_EQ(map->group("enemy")->objects.size(), 1u);
    EXPECT_EQ(map->group("enemy")->objects[0].templateFile, "car.tx");
    EXPECT_EQ(map->groups[2].name, "block");
}

TEST(TmxMapTest, BooleansReadAsTheBoardReadsThem) {
    // Anything but false and 0 counts as true here, even a word like yes.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"false", false}, {"0", false},
                                                  {"1", true},    {"yes", true},    {"", true}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(TmxFile::readBool(text), value) << text;
    }
}

}  // namespace
}  // namespace stagekit
