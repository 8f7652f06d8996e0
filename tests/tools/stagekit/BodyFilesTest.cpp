/*
 * Checks the collision outlines twice: as BodyFiles generates them and as they are committed among
 * the stage assets. Both texts go through expectBodyFile, which parses the plist and measures the
 * polygons against the picture sizes in kSizes. The committed text must also equal the generated
 * one byte for byte, so the generator and the assets have to change together.
 */
#include "stagekit/BodyFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace stagekit {
namespace {

// The value that follows a key in a plist dictionary.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* key) {
    // A plist dictionary lists each key and then its value as siblings, so the value is the node
    // after the matching key. Only direct children are searched, so an equal key in a nested
    // dictionary is not found by mistake.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.text().as_string()) == key) {
            return k.next_sibling();
        }
    }
    // An empty node can still be asked for children or text, so a missing key in a chain of
    // lookups ends in a failed expectation and not in a crash.
    return {};
}

// A text that does not match fails the test but still returns a point, with 0 for each number that
// was not read.
std::pair<float, float> parsePoint(const std::string& text) {
    float x = 0;
    float y = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "{%f,%f}", &x, &y), 2) << text;
    return {x, y};
}

struct SizeCase {
    const char* file;
    const char* body;
    float width;  // px of the full-resolution picture
    float height;
};

// GoogleTest finds this by argument type and prints the file name for the parameter in place of
// its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.file;
}

// The long sides are whole cells of 80 px: 160 is two cells and 240 is three.
const SizeCase kSizes[] = {
    {"main_player_body.plist", "main_player", 72, 160},
    {"main_enemy_1_body.plist", "main_enemy_1", 72, 160},
    {"main_enemy_2_body.plist", "main_enemy_2", 72, 240},
    {"main_enemy_3_body.plist", "main_enemy_3", 160, 72},
    {"main_enemy_4_body.plist", "main_enemy_4", 240, 72},
    {"main_enemy_5_body.plist", "main_enemy_5", 80, 80},
};

class BodyFileTest : public ::testing::TestWithParam<SizeCase> {};

void expectBodyFile(const std::string& text, const SizeCase& c) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node metadata = valueOf(root, "metadata");
    EXPECT_STREQ(valueOf(metadata, "ptm_ratio").name(), "real");
    EXPECT_FLOAT_EQ(valueOf(metadata, "ptm_ratio").text().as_float(), 32);
    EXPECT_EQ(valueOf(metadata, "format").text().as_int(), 1);
    const pugi::xml_node body = valueOf(valueOf(root, "bodies"), c.body);
    ASSERT_TRUE(body) << "no body " << c.body;
    EXPECT_STREQ(valueOf(body, "anchorpoint").text().as_string(), "{0.5,0.5}");
    const pugi::xml_node fixtures = valueOf(body, "fixtures");
    int fixtureCount = 0;
    for (const pugi::xml_node fixture : fixtures.children("dict")) {
        ++fixtureCount;
        EXPECT_STREQ(valueOf(fixture, "fixture_type").text().as_string(), "POLYGON");
        for (const char* key : {"filter_categoryBits", "filter_maskBits", "filter_groupIndex"}) {
            EXPECT_STREQ(valueOf(fixture, key).name(), "integer") << key;
        }
        for (const char* key : {"friction", "density", "restitution"}) {
            EXPECT_STREQ(valueOf(fixture, key).name(), "real") << key;
        }
        EXPECT_STREQ(valueOf(fixture, "isSensor").name(), "false");
        // The limits start far outside any picture, so the first point replaces them all.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const pugi::xml_node polygon : valueOf(fixture, "polygons").children("array")) {
            std::vector<std::pair<float, float>> points;
            for (const pugi::xml_node point : polygon.children("string")) {
                points.push_back(parsePoint(point.text().as_string()));
            }
            ASSERT_GE(points.size(), 3u);
            EXPECT_LE(points.size(), 8u);
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto& a = points[i];
                const auto& b = points[(i + 1) % points.size()];
                const auto& n = points[(i + 2) % points.size()];
                // The cross product of two edges that follow each other is positive for a left
                // turn. For (0,0), (1,0), (1,1) it is 1 * 1 - 0 * 0 = 1. Three points in a line
                // give 0 and fail as well. The modulo closes the outline, so the corners at its
                // last and first points are tested too.
                const float cross =
                    (b.first - a.first) * (n.second - b.second) - (b.second - a.second) * (n.first - b.first);
                EXPECT_GT(cross, 0) << "not convex and counter-clockwise at point " << i + 1;
                minX = std::min(minX, a.first);
                maxX = std::max(maxX, a.first);
                minY = std::min(minY, a.second);
                maxY = std::max(maxY, a.second);
            }
        }
        // The outline spans the picture exactly, centred on the anchor.
        EXPECT_FLOAT_EQ(maxX - minX, c.width);
        EXPECT_FLOAT_EQ(maxY - minY, c.height);
        // Opposite limits cancel when the outline is centred: a width of 72 runs from -36 to 36.
        EXPECT_FLOAT_EQ(minX + maxX, 0);
        EXPECT_FLOAT_EQ(minY + maxY, 0);
    }
    // With no fixtures the loop above would check nothing and pass, so the count is tested as
    // well.
    EXPECT_EQ(fixtureCount, 1);
}

TEST_P(BodyFileTest, MatchesThePictureSize) {
    for (const BodyOutline& outline : BodyFiles::outlines()) {
        if (outline.fileName == GetParam().file) {
            expectBodyFile(BodyFiles::plist(outline), GetParam());
            return;
        }
    }
    ADD_FAILURE() << "no outline for " << GetParam().file;
}

TEST_P(BodyFileTest, CommittedFileIsTheGeneratedOne) {
    // Binary mode keeps line endings as they are on disk, which the exact comparison below depends
    // on.
    std::ifstream in(std::string(ZENTROVA_ASSET_DIR) + "/stages/" + GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().file << " is not in assets/stages";
    std::stringstream text;
    text << in.rdbuf();
    // The structure is checked first, so a wrong size or turn is named before the plain text
    // comparison fails.
    expectBodyFile(text.str(), GetParam());
    for (const BodyOutline& outline : BodyFiles::outlines()) {
        if (outline.fileName == GetParam().file) {
            EXPECT_EQ(text.str(), BodyFiles::plist(outline)) << "run scripts/make-stages --from-pools";
        }
    }
}

// Test names may hold only letters, digits and underscores, so the body name is used; the file
// name has a dot.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyFileTest, ::testing::ValuesIn(kSizes), [](const auto& info) {
    std::string name = info.param.body;
    return name;
});

}  // namespace
}  // namespace stagekit
