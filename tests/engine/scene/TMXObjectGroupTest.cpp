/*
 * Checks the two views an object group gives of its objects, the typed list and the value maps
 * derived from it, along with lookups by name and by property.
 */
#include "engine/scene/TMXObjectGroup.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The conversion flips y and divides by the scale: (64 - 16 - 4) / 2 = 22, while an x of 10
// becomes 5.
MapObject objectNamed(const std::string& name, float x) {
    TileObjectData object;
    object.name = name;
    object.x = x;
    object.y = 16;
    object.width = 8;
    object.height = 4;
    object.properties["upndown"] = Value("true");
    return tileObjectToMapObject(object, 64, 2.0f);
}

TEST(TMXObjectGroupTest, ValueMapsAreMadeOnceFromTheTypedObjects) {
    const RefPtr<TMXObjectGroup> group = TMXObjectGroup::create(
        "enemy", {objectNamed("0", 4), objectNamed("3", 10)}, ValueMap{{"layer", Value("cars")}});
    ASSERT_EQ(group->getMapObjects().size(), 2u);
    EXPECT_EQ(group->getMapObjects()[1].x, 5.0f);
    EXPECT_EQ(group->getMapObjects()[1].y, 22.0f);

    const ValueVector& objects = group->getObjects();
    ASSERT_EQ(objects.size(), 2u);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i].asValueMap(), mapObjectToValueMap(group->getMapObjects()[i]));
    }
    EXPECT_EQ(objects[0].asValueMap().at("x").asFloat(), 2.0f);
    EXPECT_TRUE(objects[0].asValueMap().at("upndown").asBool());
    // The same address shows that the list is kept after the first call, so a reference taken
    // earlier still refers to the current list.
    EXPECT_EQ(&group->getObjects(), &objects) << "kept, not made again";
    EXPECT_EQ(group->getObjects().size(), 2u);

    EXPECT_EQ(group->getObject("3").at("x").asFloat(), 5.0f);
    // A name that no object has gives an empty map, and a missing property gives a null value, so
    // callers have to test for these.
    EXPECT_TRUE(group->getObject("7").empty());
    EXPECT_EQ(group->getProperty("layer").asString(), "cars");
    EXPECT_TRUE(group->getProperty("none").isNull());
}

TEST(TMXObjectGroupTest, AnEmptyGroupHasNoObjectsEitherWay) {
    const RefPtr<TMXObjectGroup> group = TMXObjectGroup::create("grid", {}, {});
    EXPECT_TRUE(group->getMapObjects().empty());
    EXPECT_TRUE(group->getObjects().empty());
    EXPECT_TRUE(group->getObject("1").empty());
}

}  // namespace
}  // namespace engine
