/*
 * Writes body files with chosen sizes and numbers to a temporary folder and checks what the shape
 * cache accepts, skips or refuses. Each case describes its file in a BodyFileShape, bodyFileText
 * turns that into plist text, and the fixture's write stores it for addShapesWithFile. A count
 * past its limit rejects the whole file, while an unusable number costs one fixture or one body
 * and the load still succeeds. The cache is shared by the process, so it is reset around each test
 * and between cases, and each log capture starts after the file is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BoardTestSupport.h"
#include "Game/Box2D/GB2ShapeCache.h"
#include "engine/base/Log.h"

namespace {

// What a generated body file holds; every number is text so that a case can put any in.
struct BodyFileShape {
    int bodies = 1;
    int polygons = 1;
    int points = 4;
    std::string friction = "0.5";
    // The default is the point at angle zero of the circle in polygonOf, so an unchanged first
    // point completes that polygon.
    std::string firstPoint = "{0,0}";
    std::string anchor = "{0.5,0.5}";
    std::string radius;  // a CIRCLE fixture of this radius after the polygons when not empty
};

std::string fixtureSettings(const std::string& friction) {
    return "<key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key><integer>65535</"
           "integer>"
           "<key>filter_groupIndex</key><integer>0</integer><key>friction</key><real>" +
           friction +
           "</real><key>density</key><real>1</real><key>restitution</key><real>0</real>"
           "<key>isSensor</key><false/>";
}

// The given first point stands for i = 0 and the loop adds the rest anticlockwise. With 4 points
// they are (-32,32), (-64,0) and (-32,-32), after the default (0,0).
std::string polygonOf(int points, const std::string& firstPoint) {
    // A convex fan of `points` points on a circle of 32 pixels.
    std::string text = "<array><string>" + firstPoint + "</string>";
    for (int i = 1; i < points; ++i) {
        const double angle = 6.283185307 * i / points;
        text += "<string>{" + std::to_string(32.0 * std::cos(angle) - 32.0) + "," +
                std::to_string(32.0 * std::sin(angle)) + "}</string>";
    }
    return text + "</array>";
}

// Every body gets the same content: one POLYGON fixture that holds all the polygons, then the
// optional CIRCLE fixture. That order makes the circle fixture 1 in the messages.
std::string bodyFileText(const BodyFileShape& shape) {
    std::string text =
        "<plist><dict><key>metadata</key><dict><key>ptm_ratio</key><real>32</real></dict><key>bodies</"
        "key><dict>";
    for (int b = 0; b < shape.bodies; ++b) {
        text += "<key>body_" + std::to_string(b) + "</key><dict><key>anchorpoint</key><string>" +
                shape.anchor + "</string><key>fixtures</key><array><dict>" + fixtureSettings(shape.friction) +
                "<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>";
        for (int p = 0; p < shape.polygons; ++p) {
            text += polygonOf(shape.points, shape.firstPoint);
        }
        text += "</array></dict>";
        if (!shape.radius.empty()) {
            // The circle keeps a valid friction whatever the case sets, so a bad friction is
            // reported for fixture 0 alone.
            text += "<dict>" + fixtureSettings("0.5") +
                    "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</"
                    "key><real>" +
                    shape.radius + "</real><key>position</key><string>{0,0}</string></dict></dict>";
        }
        text += "</array></dict>";
    }
    return text + "</dict></dict></plist>";
}

BodyFileShape counted(int bodies, int polygons, int points) {
    BodyFileShape shape;
    shape.bodies = bodies;
    shape.polygons = polygons;
    shape.points = points;
    return shape;
}

class GB2ShapeCacheLimitsTest : public ::testing::Test {
protected:
    GB2ShapeCacheLimitsTest() {
        std::string pattern = ::testing::TempDir() + "zentrova-bodies-XXXXXX";
        // mkdtemp creates the folder and writes its real name over the X characters, so m_folder
        // has to be copied from pattern after this call.
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        cache().reset();
    }
    ~GB2ShapeCacheLimitsTest() override {
        cache().reset();
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, since an
        // exception leaving a destructor would end the program.
        std::filesystem::remove_all(m_folder, ignored);
    }

    static GB2ShapeCache& cache() { return *GB2ShapeCache::sharedGB2ShapeCache(); }

    std::string write(const std::string& name, const BodyFileShape& shape) {
        const std::string path = m_folder + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. An existing file of that name is overwritten, which lets
        // the cases share one name.
        std::ofstream(path, std::ios::binary) << bodyFileText(shape);
        return path;
    }

    boardtest::BoardEnvironment m_env;
    std::string m_folder;
};

TEST_F(GB2ShapeCacheLimitsTest, AFileWithinEveryLimitLoadsWhole) {
    BodyFileShape shape;
    shape.bodies = static_cast<int>(GB2ShapeCache::kMaxBodies);
    // Each polygon becomes a fixture of its own, so 255 polygons and the circle make exactly the
    // 256 pieces allowed.
    shape.polygons = static_cast<int>(GB2ShapeCache::kMaxPieces) - 1;
    shape.radius = "16";
    engine::LogCapture log;
    ASSERT_TRUE(cache().addShapesWithFile(write("full.plist", shape), 1.0f, 1.0f));
    EXPECT_EQ(cache().getBodyNames().size(), GB2ShapeCache::kMaxBodies);
    int fixtures = 0;
    for (const FixtureDef* f = cache().getBodyDef("body_0")->fixtures.get(); f; f = f->next.get()) {
        ++fixtures;
    }
    EXPECT_EQ(fixtures, static_cast<int>(GB2ShapeCache::kMaxPieces));
    EXPECT_EQ(log.count("GB2ShapeCache"), 0);
}

// Past a count limit the whole file goes, with one line and before any of it is converted.
TEST_F(GB2ShapeCacheLimitsTest, AFilePastACountLimitIsRefusedWithOneLine) {
    // Each case is one past its limit. The 257 pieces are one fixture's polygons, so the limit
    // counts what the fixtures turn into. A polygon of 65 points refuses the file, unlike one of 9
    // points, which is merely skipped as too large for Box2D.
    const struct {
        BodyFileShape shape;
        std::string line;
    } cases[] = {
        {counted(65, 1, 4), "65 bodies, more than the limit of 64"},
        {counted(1, 257, 4), "body 'body_0': 257 fixtures and polygons, more than the limit of 256"},
        {counted(1, 1, 65), "body 'body_0': a polygon of 65 points, more than the limit of 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        cache().reset();
        const std::string file = write("counted.plist", c.shape);
        engine::LogCapture log;
        EXPECT_FALSE(cache().addShapesWithFile(file, 1.0f, 1.0f));
        EXPECT_TRUE(cache().getBodyNames().empty());
        // A single record means that not even the ptm line is logged for a refused file.
        ASSERT_EQ(log.records().size(), 1u);
        EXPECT_EQ(log.count(file + ": " + c.line + "; the file is refused"), 1);
    }
}

// A number that is not finite or lies beyond ±100,000 never reaches Box2D: its fixture or body goes
// with one line naming the file, the body and the attribute.
TEST_F(GB2ShapeCacheLimitsTest, ANumberBeyondReasonSkipsItsPieceWithOneLine) {
    const std::string beyond = " is not a finite number within ±100000; skipped";
    BodyFileShape nanFriction;
    nanFriction.friction = "nan";
    BodyFileShape infinitePoint;
    // 1e39 is above the largest float, about 3.4e38, so this point fails while its text is read
    // and gets a different message from farPoint.
    infinitePoint.firstPoint = "{1e39,0}";
    BodyFileShape farPoint;
    // The limit applies to the number in the file: 200000 pixels at ptm 32 and content scale 2
    // would be 3125 in the world, well within 100000.
    farPoint.firstPoint = "{0,-200000}";
    BodyFileShape farAnchor;
    farAnchor.anchor = "{200000,0.5}";
    BodyFileShape infiniteRadius;
    infiniteRadius.radius = "inf";
    const struct {
        BodyFileShape shape;
        std::string line;
        // False for the bad anchor alone, which belongs to the body and takes all of it away. In
        // the other cases the body stays cached, even when its one fixture was skipped.
        bool isBodyCached;
    } cases[] = {
        {nanFriction, "fixture 0: \"friction\", \"density\" or \"restitution\"" + beyond, true},
        // A point string does not take a number beyond a float.
        {infinitePoint, "polygon 0 of fixture 0 a point is not of the form {x,y}; skipped", true},
        {farPoint, "polygon 0 of fixture 0: a point" + beyond, true},
        {farAnchor, "its \"anchorpoint\"" + beyond, false},
        {infiniteRadius, "CIRCLE fixture 1: \"radius\" or \"position\"" + beyond, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        cache().reset();
        const std::string file = write("numbers.plist", c.shape);
        engine::LogCapture log;
        EXPECT_TRUE(cache().addShapesWithFile(file, 1.0f, 1.0f));
        EXPECT_EQ(log.count("GB2ShapeCache"), 0) << "the tag is not in the message";
        EXPECT_EQ(log.count(file + ": body 'body_0': " + c.line), 1);
        EXPECT_EQ(log.records().size(), 2u) << "the ptm line and the one problem";
        EXPECT_EQ(cache().getBodyDef("body_0") != nullptr, c.isBodyCached);
    }
}

}  // namespace
