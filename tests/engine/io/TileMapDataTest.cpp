/*
 * Checks TileMapData, which reads TMX maps from files with loadFile or from text with parse, and
 * the functions that convert its objects for use. XML attributes first become map, tileset, layer
 * and object data; an object then becomes a MapObject or a ValueMap, scaled and with y counted
 * from the map's bottom, and mapObjectToValueMap ties the two forms together. The map.tmx fixture
 * serves the tests of whole files, while mapWith and layerWith build small maps around a single
 * detail. Broken input comes back as an error that begins with the source's name.
 */
#include "engine/io/TileMapData.h"

#include "IoTestSupport.h"
#include "engine/io/FileSystem.h"

#include <gtest/gtest.h>

#include <zlib.h>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

using TileMapDataTest = IoFixtureTest;

// Gives the tiles that each layer of map.tmx must hold: 10 x 15 = 150 cells numbered 1, 2, 3, 4
// over and over. The fourth, which would be 4, is tile 2 with the horizontal flip flag instead, so
// that the flag is seen to pass through each encoding.
std::vector<std::uint32_t> expectedGids() {
    std::vector<std::uint32_t> gids;
    for (std::uint32_t i = 0; i < 150; ++i) {
        gids.push_back(i % 4 + 1);
    }
    gids[3] = 2 | kTileFlippedHorizontally;
    return gids;
}

TEST_F(TileMapDataTest, ReadsMapAttributesAndBothTilesets) {
    const LoadResult<TileMapData> result = TileMapData::loadFile("map.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const TileMapData& map = result.value();
    EXPECT_EQ(map.orientation, "orthogonal");
    EXPECT_EQ(map.width, 10);
    EXPECT_EQ(map.height, 15);
    EXPECT_EQ(map.tileWidth, 64);
    EXPECT_EQ(map.tileHeight, 64);
    // 15 rows of 64 pixels.
    EXPECT_EQ(map.pixelHeight(), 960);
    EXPECT_EQ(map.properties.at("author"), Value("fixture"));
    ASSERT_EQ(map.tilesets.size(), 2u);
    EXPECT_EQ(map.tilesets[0].name, "embedded");
    EXPECT_EQ(map.tilesets[0].imageSource, "tiles.png");
    EXPECT_EQ(map.tilesets[0].imageWidth, 128);
    // imageSource is the name as written, imagePath the place it leads to. It is empty here, while
    // the tileset read from memory files further down gets a full path.
    EXPECT_EQ(map.tilesets[0].imagePath, "");
    const TilesetData& external = map.tilesets[1];
    // The map itself gives the first id and the source of this tileset; its name, tile size,
    // spacing and image come from tiles.tsx.
    EXPECT_EQ(external.firstGid, 5u);
    EXPECT_EQ(external.source, "tiles.tsx");
    EXPECT_EQ(external.name, "external");
    EXPECT_EQ(external.tileWidth, 32);
    EXPECT_EQ(external.spacing, 2);
    EXPECT_EQ(external.margin, 1);
    EXPECT_EQ(external.tileCount, 16);
    EXPECT_EQ(external.columns, 4);
    EXPECT_EQ(external.imageSource, "external.png");
    EXPECT_EQ(external.properties.at("origin"), Value("tsx"));
}

TEST_F(TileMapDataTest, EveryLayerEncodingGivesTheSameTiles) {
    const LoadResult<TileMapData> result = TileMapData::loadFile("map.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const char* names[] = {"csv", "base64", "zlib", "gzip", "zstd", "xml"};
    // The number of layers is asserted as well, because look-ups by name alone would not notice an
    // extra one.
    ASSERT_EQ(result.value().layers.size(), std::size(names));
    for (const char* name : names) {
        const TileLayerData* layer = result.value().findLayer(name);
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(layer->width, 10);
        EXPECT_EQ(layer->height, 15);
        EXPECT_EQ(layer->gids, expectedGids()) << name;
    }
    // The loop has already asserted that this layer exists, so the pointer needs no check of its
    // own.
    const TileLayerData* plain = result.value().findLayer("base64");
    EXPECT_FALSE(plain->visible);
    EXPECT_FLOAT_EQ(plain->opacity, 0.5f);
    EXPECT_FLOAT_EQ(plain->offsetX, 4.0f);
    EXPECT_FLOAT_EQ(plain->offsetY, -2.0f);
    EXPECT_EQ(plain->properties.at("kind"), Value("plain"));
    // gids keep the flip flag, so code that wants the bare tile id has to mask it; that turns the
    // flagged fourth cell back into 2.
    EXPECT_EQ(plain->gids[3] & kTileGidMask, 2u);
}

TEST_F(TileMapDataTest, ReadsObjectsWithAttributeAndTextProperties) {
    const LoadResult<TileMapData> result = TileMapData::loadFile("map.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const ObjectGroupData* enemy = result.value().findObjectGroup("enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->properties.at("layer"), Value("cars"));
    ASSERT_EQ(enemy->objects.size(), 2u);
    const TileObjectData& car = enemy->objects[0];
    EXPECT_EQ(car.id, 2);
    EXPECT_EQ(car.name, "3");
    EXPECT_EQ(car.type, "car");
    EXPECT_FLOAT_EQ(car.rotation, 90.0f);
    EXPECT_TRUE(car.visible);
    // Properties stay text whatever they mean: this one is the string false, which becomes a truth
    // value only when read with asBool(). The note below keeps the line break of its text.
    EXPECT_EQ(car.properties.at("upndown"), Value("false"));
    EXPECT_EQ(car.properties.at("note"), Value("first line\nsecond line"));
    const TileObjectData& player = enemy->objects[1];
    EXPECT_EQ(player.type, "player");
    EXPECT_FALSE(player.visible);
    EXPECT_EQ(result.value().findObjectGroup("nothing"), nullptr);
}

TEST_F(TileMapDataTest, ObjectsConvertToPointsWithYUpFromTheMapBottom) {
    const LoadResult<TileMapData> result = TileMapData::loadFile("map.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const TileMapData& map = result.value();
    // The height of the whole map is passed along because y is turned over: TMX counts down from
    // the top to the object's upper edge, the result counts up from the bottom to its lower edge.
    // Backwards from the expected numbers, 368 * 2 + 128 = 864 leaves 96 of the 960 pixels above
    // the object.
    const ValueVector goal = objectGroupToValueVector(*map.findObjectGroup("goal"), map.pixelHeight(), 2.0f);
    ASSERT_EQ(goal.size(), 1u);
    const ValueMap& object = goal[0].asValueMap();
    EXPECT_FLOAT_EQ(object.at("x").asFloat(), 32.0f);
    EXPECT_FLOAT_EQ(object.at("y").asFloat(), 368.0f);
    EXPECT_FLOAT_EQ(object.at("width").asFloat(), 32.0f);
    EXPECT_FLOAT_EQ(object.at("height").asFloat(), 64.0f);
    // The name is text in the map and converts on reading, so a numeric name can serve as a
    // number.
    EXPECT_EQ(object.at("name").asInt(), 1);

    const ValueVector enemies =
        objectGroupToValueVector(*map.findObjectGroup("enemy"), map.pixelHeight(), 2.0f);
    // The property is text, so asBool() has to judge it by content; being non-empty must not be
    // enough to make it true.
    EXPECT_FALSE(enemies[0].asValueMap().at("upndown").asBool());
    EXPECT_TRUE(enemies[1].asValueMap().at("upndown").asBool());
    EXPECT_EQ(enemies[1].asValueMap().at("name").asInt(), 0);
    const ValueVector blocks =
        objectGroupToValueVector(*map.findObjectGroup("block"), map.pixelHeight(), 2.0f);
    // A custom "visible" property wins over the object's own visibility.
    EXPECT_FALSE(blocks[0].asValueMap().at("visible").asBool());
    EXPECT_FLOAT_EQ(blocks[0].asValueMap().at("y").asFloat(), 464.0f);
}

// The typed objects the game reads carry exactly what their value maps carry.
TEST_F(TileMapDataTest, MapObjectsHoldWhatTheirValueMapsHold) {
    const LoadResult<TileMapData> result = TileMapData::loadFile("map.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const TileMapData& map = result.value();
    // Counts the objects compared, so that the test cannot pass by never entering the loops. goal
    // and block hold one object each and enemy holds two, which makes 4.
    int compared = 0;
    for (const ObjectGroupData& group : map.objectGroups) {
        for (const TileObjectData& object : group.objects) {
            // Each object goes both ways, straight to a value map and through the typed MapObject,
            // and the two maps must be equal. The fields are then compared exactly, without a
            // float tolerance, so both ways must arrive at the very same numbers.
            const MapObject typed = tileObjectToMapObject(object, map.pixelHeight(), 2.0f);
            const ValueMap values = tileObjectToValueMap(object, map.pixelHeight(), 2.0f);
            EXPECT_EQ(mapObjectToValueMap(typed), values) << group.name;
            EXPECT_EQ(typed.x, values.at("x").asFloat());
            EXPECT_EQ(typed.y, values.at("y").asFloat());
            EXPECT_EQ(typed.width, values.at("width").asFloat());
            EXPECT_EQ(typed.height, values.at("height").asFloat());
            EXPECT_EQ(typed.name, values.at("name").asString());
            EXPECT_EQ(typed.type, values.at("type").asString());
            EXPECT_EQ(typed.id, values.at("id").asInt());
            EXPECT_EQ(typed.rotation, values.at("rotation").asFloat());
            EXPECT_EQ(typed.visible, values.at("visible").asBool());
            // The custom properties travel along unconverted, beside the fields that may have been
            // taken from them.
            EXPECT_EQ(typed.properties, object.properties);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 4);

    const MapObject goal =
        tileObjectToMapObject(map.findObjectGroup("goal")->objects[0], map.pixelHeight(), 2.0f);
    EXPECT_EQ(goal.x, 32.0f);
    EXPECT_EQ(goal.y, 368.0f);
    EXPECT_EQ(goal.width, 32.0f);
    EXPECT_EQ(goal.height, 64.0f);
    EXPECT_FALSE(goal.isTile);
    // An absent property is a null pointer, so it must be checked before it is read, as is done
    // for the car below.
    EXPECT_EQ(goal.findProperty("upndown"), nullptr);
    const std::vector<TileObjectData>& cars = map.findObjectGroup("enemy")->objects;
    const MapObject car = tileObjectToMapObject(cars[0], map.pixelHeight(), 2.0f);
    ASSERT_NE(car.findProperty("upndown"), nullptr);
    EXPECT_FALSE(car.findProperty("upndown")->asBool());
    EXPECT_EQ(car.rotation, 90.0f);
    const MapObject player = tileObjectToMapObject(cars[1], map.pixelHeight(), 2.0f);
    EXPECT_TRUE(player.findProperty("upndown")->asBool());
    EXPECT_FALSE(player.visible) << "the object's own visibility without a property";
    const MapObject block =
        tileObjectToMapObject(map.findObjectGroup("block")->objects[0], map.pixelHeight(), 2.0f);
    EXPECT_FALSE(block.visible) << "the custom property wins over the object's visibility";
}

// A custom property named like a field replaces it, converted as the value map's reader converts text,
// and the value map still holds the property's text.
TEST(TileObjectConversionTest, ACustomPropertyOfAFieldsNameWins) {
    // With a map height of 960 and a scale of 2 this object converts to x 32, y (960 - 96 - 128) /
    // 2 = 368, width 32 and height 64. The rows below check what a property changes from that.
    TileObjectData object;
    object.id = 4;
    object.name = "3";
    object.type = "car";
    object.x = 64;
    object.y = 96;
    object.width = 64;
    object.height = 128;
    using Check = bool (*)(const MapObject&);
    // Property values are taken as they are: an x of 12 stays 12 and is not halved. y still
    // follows from the object's own height, so a height of abc, which reads as 0, leaves y at 368
    // and not at (960 - 96) / 2 = 432. Of the texts tried for visible, 0 and false turn it off,
    // while empty text and no leave it on. A gid property also makes the object a tile. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    const std::tuple<const char*, const char*, Check> cases[] = {
        {"x", "12", [](const MapObject& o) { return o.x == 12.0f && o.y == 368.0f; }},
        {"y", "-3.5", [](const MapObject& o) { return o.y == -3.5f; }},
        {"width", "2.5", [](const MapObject& o) { return o.width == 2.5f && o.y == 368.0f; }},
        {"height", "abc", [](const MapObject& o) { return o.height == 0.0f && o.y == 368.0f; }},
        {"name", "0", [](const MapObject& o) { return o.name == "0"; }},
        {"type", "wall", [](const MapObject& o) { return o.type == "wall"; }},
        {"id", "9", [](const MapObject& o) { return o.id == 9; }},
        {"rotation", "45", [](const MapObject& o) { return o.rotation == 45.0f; }},
        {"visible", "0", [](const MapObject& o) { return !o.visible; }},
        {"visible", "false", [](const MapObject& o) { return !o.visible; }},
        {"visible", "", [](const MapObject& o) { return o.visible; }},
        {"visible", "no", [](const MapObject& o) { return o.visible; }},
        {"gid", "5", [](const MapObject& o) { return o.isTile && o.gid == 5; }},
        {"upndown", "true", [](const MapObject& o) { return o.x == 32.0f && o.name == "3" && o.visible; }},
    };
    for (const auto& [key, text, check] : cases) {
        // Each row gets its own copy of the object, so the properties of earlier rows do not pile
        // up.
        TileObjectData withProperty = object;
        withProperty.properties[key] = Value(std::string(text));
        const MapObject typed = tileObjectToMapObject(withProperty, 960, 2.0f);
        EXPECT_TRUE(check(typed)) << key << " = '" << text << "'";
        const ValueMap values = tileObjectToValueMap(withProperty, 960, 2.0f);
        EXPECT_EQ(values.at(key), Value(std::string(text))) << key;
        // The field cannot give the text back once abc has become 0, so mapObjectToValueMap must
        // take it from the properties that the MapObject carries.
        EXPECT_EQ(mapObjectToValueMap(typed), values) << key;
    }
}

TEST(TileObjectConversionTest, TileObjectsKeepTheirIdWithoutFlags) {
    TileObjectData object;
    // The flip flag is combined with the id, as TMX stores it, and the conversion masks it off to
    // leave 2. An id of 0 means no tile, so for a default object the value map has no gid key at
    // all.
    object.gid = 2 | kTileFlippedHorizontally;
    const MapObject typed = tileObjectToMapObject(object, 64, 2.0f);
    EXPECT_TRUE(typed.isTile);
    EXPECT_EQ(typed.gid, 2);
    EXPECT_EQ(mapObjectToValueMap(typed).at("gid"), Value(2));
    EXPECT_EQ(mapObjectToValueMap(tileObjectToMapObject(TileObjectData{}, 64, 2.0f)).count("gid"), 0u);
}

TEST(TileObjectConversionTest, FollowsTheFormulaForEveryScale) {
    TileObjectData object;
    object.x = 64;
    object.y = 96;
    object.width = 64;
    object.height = 128;
    // A row holds the map height, the scale and the expected x, y, width and height. y is (map
    // height - 96 - 128) / scale: 736 / 2 = 368, then 736 / 1 = 736, and in a map of 224 pixels
    // the object stands right on the bottom edge, which gives 0.
    const std::tuple<int, float, float, float, float, float> cases[] = {
        {960, 2.0f, 32.0f, 368.0f, 32.0f, 64.0f},
        {960, 1.0f, 64.0f, 736.0f, 64.0f, 128.0f},
        {224, 2.0f, 32.0f, 0.0f, 32.0f, 64.0f},
    };
    for (const auto& [height, scale, x, y, w, h] : cases) {
        const ValueMap map = tileObjectToValueMap(object, height, scale);
        EXPECT_FLOAT_EQ(map.at("x").asFloat(), x);
        EXPECT_FLOAT_EQ(map.at("y").asFloat(), y);
        EXPECT_FLOAT_EQ(map.at("width").asFloat(), w);
        EXPECT_FLOAT_EQ(map.at("height").asFloat(), h);
    }
}

// Wraps layers in a map of 2 x 2 tiles of 8 pixels. size is placed ahead of the tile attributes
// and may bring further ones, such as infinite or a tilewidth of its own. Of a repeated attribute
// the first counts, so the 8 that follows is then passed over.
std::string mapWith(const std::string& layers, const std::string& size = R"(width="2" height="2")") {
    return R"(<?xml version="1.0"?><map orientation="orthogonal" )" + size +
           R"( tilewidth="8" tileheight="8">)" + layers + "</map>";
}

// A 2 x 2 layer needs four tile ids of 4 bytes each, which is where the expected 16 bytes in the
// errors below come from.
std::string layerWith(const std::string& data) {
    return R"(<layer name="l" width="2" height="2">)" + data + "</layer>";
}

// Encodes bytes as base64 so that compressed layer data can be made on the spot. Three bytes are
// joined to 24 bits and cut into four digits of 6 bits; three zero bytes give AAAA.
std::string base64Of(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t i = 0;
    // Written as i + 2 < size() because size() - 2 is unsigned and would wrap around for fewer
    // than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += {digits[(n >> 18) & 63], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
    }
    // One or two bytes left over are filled up with zero bits, and the digits that carry no data
    // become equals signs. A lone 0xFF is shifted to 0xFF0000, whose first two digits are 63 and
    // 48, so the text is /w==.
    if (bytes.size() - i == 1) {
        const std::uint32_t n = bytes[i] << 16;
        text += {digits[(n >> 18) & 63], digits[(n >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += {digits[(n >> 18) & 63], digits[(n >> 12) & 63], digits[(n >> 6) & 63], '='};
    }
    return text;
}

// Packs size zero bytes with zlib and encodes the result. Equal bytes shrink to a small part of
// their length, so a short text unpacks to far more than a 2 x 2 layer can hold.
std::string zlibBombOf(std::size_t size) {
    const std::vector<std::uint8_t> zeros(size, 0);
    // compress2 takes length as the room available and sets it to the bytes written. The buffer
    // therefore starts at compressBound and is cut down afterwards, or the unused rest would be
    // encoded too.
    uLongf length = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<std::uint8_t> packed(length);
    compress2(packed.data(), &length, zeros.data(), static_cast<uLong>(zeros.size()), 9);
    packed.resize(length);
    return base64Of(packed);
}

TEST(TileMapMalformedTest, EachBrokenMapGivesAClearError) {
    // 100000 x 100000 tiles and 3 tiles of 1000000000 pixels both go beyond a 32-bit int, so the
    // size has to be refused before such a product is relied on. 600 x 500 = 300000 cells exceed
    // 262144; that layer's data is empty, so the cells must be counted before the values are, or
    // too few CSV values would be reported. AAAA decodes to 3 bytes where 16 are needed. The gzip
    // row is given a zlib stream, which has a different header.
    const std::pair<std::string, const char*> cases[] = {
        {mapWith("").substr(0, 40), "XML error"},
        {"<tileset/>", "root element is <tileset>, not <map>"},
        {R"(<map width="2" tilewidth="8" tileheight="8"/>)", "<map> lacks 'height'"},
        {mapWith("", R"(width="two" height="2")"), "'width' = 'two' is not an integer"},
        {mapWith("", R"(width="100000" height="100000")"), "map is too large"},
        {mapWith("", R"(width="2" height="2" infinite="1")"), "infinite maps are not supported"},
        {mapWith("", R"(width="3" height="2" tilewidth="1000000000")"), "map is too large"},
        {mapWith(R"(<layer name="wide" width="600" height="500"><data encoding="csv"></data></layer>)",
                 R"(width="600" height="500")"),
         "layer 'wide': the tile layers hold more than 262144 cells together"},
        {mapWith(layerWith(R"(<data encoding="base64">@@@@</data>)")), "layer 'l': bad base64 data"},
        {mapWith(layerWith(R"(<data encoding="base64">AAAA</data>)")),
         "layer data holds 3 bytes, expected 16"},
        {mapWith(
             layerWith(R"(<data encoding="base64" compression="zlib">)" + zlibBombOf(1 << 20) + "</data>")),
         "decompressed data is larger than the layer"},
        {mapWith(layerWith(R"(<data encoding="base64" compression="zlib">AAAAAAAA</data>)")),
         "zlib data is corrupt"},
        {mapWith(layerWith(R"(<data encoding="base64" compression="gzip">)" + zlibBombOf(64) + "</data>")),
         "gzip data is corrupt"},
        {mapWith(layerWith(R"(<data encoding="base64" compression="lzma">AAAA</data>)")),
         "unknown compression 'lzma'"},
        {mapWith(layerWith(R"(<data encoding="csv">1,2,3</data>)")), "fewer CSV values"},
        {mapWith(layerWith(R"(<data encoding="csv">1,2,3,4,5</data>)")), "more CSV values"},
        {mapWith(layerWith(R"(<data encoding="csv">1,x,3,4</data>)")), "is not a tile id"},
        {mapWith(layerWith(R"(<data encoding="csv">1,-2,3,4</data>)")), "is not a tile id"},
        {mapWith(layerWith(R"(<data encoding="hex">00</data>)")), "unknown encoding 'hex'"},
        {mapWith(layerWith("")), "layer 'l' has no <data>"},
        {mapWith(R"(<layer name="big" width="3" height="2"><data encoding="csv">1,1,1,1,1,1</data></layer>)"),
         "size exceeds the map's"},
        {mapWith(R"(<tileset firstgid="1" source="missing.tsx"/>)"), "tileset 'missing.tsx' not found"},
        {mapWith(R"(<tileset firstgid="0" name="t"/>)"), "'firstgid' must be at least 1"},
        {mapWith(R"(<objectgroup name="g"><object id="1" x="ten" y="0"/></objectgroup>)"),
         "<object> 'x' = 'ten' is not a number"},
        {mapWith(
             R"(<objectgroup name="g"><object id="1"><properties><property value="1"/></properties></object></objectgroup>)"),
         "<property> lacks 'name'"},
    };
    for (const auto& [text, reason] : cases) {
        const LoadResult<TileMapData> result = TileMapData::parse(text, "broken.tmx");
        ASSERT_FALSE(result.ok()) << text;
        // rfind from position 0 can match only at the start, so this asserts that the message
        // opens with the source's name.
        EXPECT_EQ(result.error().rfind("broken.tmx: ", 0), 0u) << result.error();
        EXPECT_NE(result.error().find(reason), std::string::npos) << reason << " <- " << result.error();
    }
}

// Each attribute of an object is read whatever the order Tiled wrote them in; "class" (Tiled 1.9) is the
// type when "type" is absent, and attributes the reader does not know are passed over.
TEST(TileMapObjectTest, AttributesAreReadInAnyOrder) {
    const std::string objects =
        R"(<objectgroup name="g">)"
        R"(<object id="3" name="a" type="car" x="1" y="2" width="3" height="4"/>)"
        R"(<object height="4" width="3" y="2" x="1" type="car" name="a" id="3"/>)"
        R"(<object id="5" class="wall" visible="0" rotation="90" gid="7" x="-8" locked="1" y="0"/>)"
        R"(<object id="6" type="car" class="wall" template="t.tx"/>)"
        R"(</objectgroup>)";
    const LoadResult<TileMapData> result = TileMapData::parse(mapWith(objects), "objects.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    // read refers into result, which has to stay alive while it is used. at(0) throws when the
    // group is absent, so a lost group fails the test instead of reading past the end.
    const std::vector<TileObjectData>& read = result.value().objectGroups.at(0).objects;
    ASSERT_EQ(read.size(), 4u);
    // The first two elements are the same object with its attributes written forwards and
    // backwards, so they must come out alike. Neither has visible or gid, which leaves the
    // defaults true and 0.
    for (const TileObjectData* object : {&read[0], &read[1]}) {
        EXPECT_EQ(object->id, 3);
        EXPECT_EQ(object->name, "a");
        EXPECT_EQ(object->type, "car");
        EXPECT_EQ(object->x, 1.0f);
        EXPECT_EQ(object->y, 2.0f);
        EXPECT_EQ(object->width, 3.0f);
        EXPECT_EQ(object->height, 4.0f);
        EXPECT_TRUE(object->visible);
        EXPECT_EQ(object->gid, 0u);
    }
    EXPECT_EQ(read[2].type, "wall");
    EXPECT_FALSE(read[2].visible);
    EXPECT_EQ(read[2].rotation, 90.0f);
    EXPECT_EQ(read[2].gid, 7u);
    EXPECT_EQ(read[2].x, -8.0f);
    EXPECT_EQ(read[3].type, "car") << "type wins over class";
}

// The reader keeps the first of a repeated attribute, as pugixml's search by name finds it; absent text
// is empty, absent numbers keep their defaults, and a bad id names the attribute.
TEST(TileMapObjectTest, TheFirstOfARepeatedAttributeCounts) {
    const std::string objects =
        R"(<objectgroup name="g">)"
        R"(<object id="1" x="4" x="5" name="first" name="second" visible="1" visible="0"/>)"
        R"(<object/>)"
        R"(</objectgroup>)";
    const LoadResult<TileMapData> result = TileMapData::parse(mapWith(objects), "repeated.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const std::vector<TileObjectData>& read = result.value().objectGroups.at(0).objects;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].x, 4.0f);
    EXPECT_EQ(read[0].name, "first");
    EXPECT_TRUE(read[0].visible);
    // The second object has no attributes at all and is still accepted, so a missing id is not an
    // error; it reads as 0.
    EXPECT_EQ(read[1].id, 0);
    EXPECT_EQ(read[1].name, "");
    EXPECT_EQ(read[1].type, "");
    EXPECT_EQ(read[1].x, 0.0f);
    EXPECT_EQ(read[1].width, 0.0f);
    EXPECT_TRUE(read[1].visible);

    // The id is written with blanks around it, yet the message quotes 1x alone: the blanks are cut
    // off before the text is reported.
    const LoadResult<TileMapData> bad =
        TileMapData::parse(mapWith(R"(<objectgroup name="g"><object id=" 1x "/></objectgroup>)"), "bad.tmx");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("<object> 'id' = '1x' is not an integer"), std::string::npos) << bad.error();
}

// A property's attributes may come in any order beside ones the reader does not know; its text is the
// "value" attribute, else the element's text; a name given twice keeps the later property.
TEST(TileMapObjectTest, PropertiesAreReadWhateverTheirAttributeOrder) {
    const std::string objects = R"(<objectgroup name="g"><object id="1"><properties>)"
                                R"(<property type="bool" value="true" name="upndown"/>)"
                                R"(<property name="visible" type="bool" value="0"/>)"
                                R"(<property value="" name="empty"/>)"
                                R"(<property name="note" note="x">some text</property>)"
                                R"(<property name="twice" value="first"/>)"
                                R"(<property name="twice" value="second" value="third"/>)"
                                R"(<comment/>)"
                                R"(</properties></object></objectgroup>)";
    const LoadResult<TileMapData> result = TileMapData::parse(mapWith(objects), "properties.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    const ValueMap& properties = result.value().objectGroups.at(0).objects.at(0).properties;
    // twice checks two rules at once: the later property replaces the value first, and inside that
    // later one the first of its two value attributes counts, so second remains. Comparing whole
    // maps also shows that the unknown comment element and the extra note attribute add nothing.
    const ValueMap expected = {{"upndown", Value("true")},
                               {"visible", Value("0")},
                               {"empty", Value("")},
                               {"note", Value("some text")},
                               {"twice", Value("second")}};
    EXPECT_EQ(properties, expected);
}

// Whole numbers take a short way past strtof; every spelling must still read as strtof reads it.
TEST(TileMapNumberTest, ObjectNumbersReadAsStrtofReadsThem) {
    // Plain whole numbers are mixed with spellings that need more care: leading zeros, signs,
    // fractions, exponents, hexadecimal, blanks on either side and inf.
    const char* const accepted[] = {"0",    "7",  "-7",   "324",   "999999", "1000000", "-1234567",
                                    "0012", "-0", "12.5", "-0.25", "1e3",    "2E-2",    "0x10",
                                    " 5",   "6 ", "+8",   "3.",    ".5",     "inf"};
    for (const char* text : accepted) {
        const std::string object = std::string(R"(<objectgroup name="g"><object id="1" x=")") + text +
                                   R"(" y="0" width="1" height="1"/></objectgroup>)";
        const LoadResult<TileMapData> result = TileMapData::parse(mapWith(object), "numbers.tmx");
        ASSERT_TRUE(result.ok()) << text << ": " << result.error();
        const float x = result.value().objectGroups.at(0).objects.at(0).x;
        const float expected = std::strtof(text, nullptr);
        if (std::isinf(expected)) {
            EXPECT_TRUE(std::isinf(x)) << text;
        } else {
            EXPECT_EQ(x, expected) << text;
            // -0 compares equal to 0, so only the sign bit shows whether the minus was kept.
            EXPECT_EQ(std::signbit(x), std::signbit(expected)) << text;
        }
    }
    // Text left over after the number is refused, although strtof itself would stop there and
    // return what it had, 12 for 12abc. Empty text is refused too, unlike an absent attribute,
    // which takes its default.
    for (const char* text : {"", "-", "12abc", "1-2", "five", "1,5"}) {
        const std::string object =
            std::string(R"(<objectgroup name="g"><object id="1" x=")") + text + R"(" y="0"/></objectgroup>)";
        EXPECT_FALSE(TileMapData::parse(mapWith(object), "numbers.tmx").ok()) << "'" << text << "'";
    }
}

// Whole numbers of up to nine digits take a short way past strtoll; every spelling must still read as
// strtoll reads it, and what does not fit an int is refused.
TEST(TileMapNumberTest, ObjectIdsReadAsStrtollReadsThem) {
    // 123456789 has nine digits and 1234567890 has ten, so the two lie on either side of the short
    // way's limit. 2147483647 and -2147483648 are the ends of a 32-bit int. The 13 digits of
    // 0000000000042 show that length alone does not make a number too large.
    const char* const accepted[] = {"0",          "7",          "-7",          "123456789",    "-123456789",
                                    "1234567890", "2147483647", "-2147483648", "0012",         "-0",
                                    " 5",         "6 ",         "+8",          "0000000000042"};
    for (const char* text : accepted) {
        const std::string object =
            std::string(R"(<objectgroup name="g"><object id=")") + text + R"(" x="0" y="0"/></objectgroup>)";
        const LoadResult<TileMapData> result = TileMapData::parse(mapWith(object), "ids.tmx");
        ASSERT_TRUE(result.ok()) << text << ": " << result.error();
        EXPECT_EQ(result.value().objectGroups.at(0).objects.at(0).id, std::strtoll(text, nullptr, 10))
            << text;
    }
    // 2147483648 and -2147483649 lie one past each end and must be refused, not wrapped around.
    // The twenty nines do not fit a long long either; strtoll clamps such a number to its largest
    // value, which is still too large for an int.
    for (const char* text :
         {"", "-", "2147483648", "-2147483649", "99999999999999999999", "1.5", "5x", "x5"}) {
        const std::string object =
            std::string(R"(<objectgroup name="g"><object id=")") + text + R"(" x="0" y="0"/></objectgroup>)";
        const LoadResult<TileMapData> result = TileMapData::parse(mapWith(object), "ids.tmx");
        ASSERT_FALSE(result.ok()) << "'" << text << "'";
        EXPECT_NE(result.error().find("is not an integer"), std::string::npos) << result.error();
    }
}

TEST(TileMapMalformedTest, ZstdBombIsRefusedToo) {
    // A zstd frame of 1 MiB of zeros, made once with the zstd tool.
    const std::string text = mapWith(layerWith(
        R"(<data encoding="base64" compression="zstd">KLUv/QRoTAAACAABAPz/ORACAgAQAAIAEAACABAAAgAQAAIAEAACABAAAwAQAPE+FuE=</data>)"));
    const LoadResult<TileMapData> result = TileMapData::parse(text, "bomb.tmx");
    ASSERT_FALSE(result.ok());
    // The layer takes 16 bytes and the frame unpacks to 1048576, so it must be refused for its
    // size, with the same reason as the zlib data above.
    EXPECT_NE(result.error().find("larger than the layer"), std::string::npos) << result.error();
}

TEST_F(TileMapDataTest, ExternalTilesetsAreReadThroughTheFileSystemHookAndStayInsideTheRoot) {
    auto files = std::make_shared<MemoryFileSystem>();
    // A source is relative to the file that names it: from /game/stages, ../sets/t.tsx leads to
    // /game/sets/t.tsx, and from there ../images/t.png leads to /game/images/t.png.
    files->addFile("/game/stages/s.tmx", mapWith(R"(<tileset firstgid="1" source="../sets/t.tsx"/>)"));
    files->addFile("/game/sets/t.tsx",
                   std::string(R"(<tileset name="memory" tilewidth="8" tileheight="8">)"
                               R"(<image source="../images/t.png" width="8" height="8"/></tileset>)"));
    files->addFile("/game/images/t.png", std::string("png"));
    // This file exists, and ../../outside.tsx from /game/stages leads right to it. The failure
    // expected below therefore comes from its place outside the asset root, not from its absence.
    files->addFile("/outside.tsx", std::string(R"(<tileset name="outside"/>)"));
    files->addFile("/game/stages/escape.tmx",
                   mapWith(R"(<tileset firstgid="1" source="../../outside.tsx"/>)"));
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/game");
    // stages is searched below the asset root, which lets loadFile find s.tmx and escape.tmx by
    // their bare names.
    FileUtils::getInstance().setSearchPaths({"stages"});
    const LoadResult<TileMapData> result = TileMapData::loadFile("s.tmx");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value().tilesets.at(0).name, "memory");
    // The source keeps the text of the tileset, while the path beside it is resolved and free of
    // the two dots.
    EXPECT_EQ(result.value().tilesets.at(0).imageSource, "../images/t.png");
    EXPECT_EQ(result.value().tilesets.at(0).imagePath, "/game/images/t.png");
    const LoadResult<TileMapData> escape = TileMapData::loadFile("escape.tmx");
    ASSERT_FALSE(escape.ok());
    EXPECT_NE(escape.error().find("not found"), std::string::npos) << escape.error();
}

TEST_F(TileMapDataTest, AMissingMapIsAFailureNamingIt) {
    const LoadResult<TileMapData> result = TileMapData::loadFile("stage_999.tmx");
    ASSERT_FALSE(result.ok());
    // The whole message is compared, so the name in it must be the one asked for and not a
    // resolved path.
    EXPECT_EQ(result.error(), "stage_999.tmx: file not found or unreadable");
}

}  // namespace
}  // namespace engine
