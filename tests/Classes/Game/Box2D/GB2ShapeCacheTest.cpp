/*
 * Loads body files into the shared shape cache and checks the Box2D shapes, settings, anchors and
 * log lines that come out. File coordinates are divided by the ptm ratio and the content scale,
 * and polygons are then multiplied by the scale passed to the load. Tests read the result through
 * fixturesOf or attach it to a body with addFixturesToBody. Further tests compare polygonProblem
 * with Box2D's own Set, and run checkBodyFile over whole files. The cache outlives each test, so
 * the fixture class resets it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"
#include "Game/Box2D/GB2ShapeCache.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"

namespace {

class GB2ShapeCacheTest : public ::testing::Test {
protected:
    // Adds the "bodies" folder in front of the board's usual search paths, so a body file there is
    // found before one of the same name elsewhere.
    GB2ShapeCacheTest() : m_env(boardtest::boardFixtureDir(), {"bodies", "stages", "images"}) {
        cache().reset();
    }
    ~GB2ShapeCacheTest() override { cache().reset(); }

    static GB2ShapeCache& cache() { return *GB2ShapeCache::sharedGB2ShapeCache(); }

    // Follows the linked list from the body's first fixture to the last; a name that is not cached
    // gives an empty list. The pointers belong to the cache, so they must not be used after a
    // reset or a reload of the body.
    static std::vector<const FixtureDef*> fixturesOf(const std::string& name) {
        std::vector<const FixtureDef*> fixtures;
        const BodyDef* body = cache().getBodyDef(name);
        for (const FixtureDef* f = body ? body->fixtures.get() : nullptr; f; f = f->next.get()) {
            fixtures.push_back(f);
        }
        return fixtures;
    }

    // Set reorders the points as it builds the hull, so a vertex is searched for and not expected
    // at an index. The comparison is exact, which suits expected values such as 1.5 and 0.5 that a
    // float holds without rounding.
    static bool hasVertex(const b2PolygonShape& polygon, b2Vec2 vertex) {
        for (int i = 0; i < polygon.m_count; ++i) {
            if (polygon.m_vertices[i].x == vertex.x && polygon.m_vertices[i].y == vertex.y) {
                return true;
            }
        }
        return false;
    }

    boardtest::BoardEnvironment m_env;
};

TEST_F(GB2ShapeCacheTest, ConvertsPolygonVerticesWithContentScaleAndPieceScale) {
    ASSERT_TRUE(cache().addShapesWithFile("worked.plist", 1.5f, 1.0f));
    EXPECT_FLOAT_EQ(cache().getPtmRatio(), 32.0f);
    const std::vector<const FixtureDef*> fixtures = fixturesOf("worked");
    ASSERT_EQ(fixtures.size(), 2u) << "the EDGE fixture between the polygon and the circle is skipped";
    ASSERT_EQ(fixtures[0]->shape->GetType(), b2Shape::e_polygon);
    const auto& polygon = static_cast<const b2PolygonShape&>(*fixtures[0]->shape);
    EXPECT_TRUE(hasVertex(polygon, b2Vec2(1.5f, 0.5f)))
        << "(64, 32) px at ptm 32, content scale 2, scale (1.5, 1)";
    EXPECT_TRUE(hasVertex(polygon, b2Vec2(0.0f, 0.0f)));
    // A b2FixtureDef holds a plain pointer to its shape. It has to point at the shape owned by the
    // same entry, or creating the fixture would use the wrong or a dead one.
    EXPECT_EQ(fixtures[0]->fixture.shape, fixtures[0]->shape.get());
}

// The two scales differ in each round, for example 1.5 across and 3.0 up, so a factor from either
// axis would show in the radius or the position. Both stay at their unscaled values while the
// polygon of the same file grows.
TEST_F(GB2ShapeCacheTest, CirclesIgnoreThePieceScale) {
    for (const float scale : {1.0f, 1.5f, 3.0f}) {
        cache().reset();
        ASSERT_TRUE(cache().addShapesWithFile("worked.plist", scale, scale * 2.0f));
        const std::vector<const FixtureDef*> fixtures = fixturesOf("worked");
        ASSERT_EQ(fixtures.size(), 2u);
        ASSERT_EQ(fixtures[1]->shape->GetType(), b2Shape::e_circle);
        const auto& circle = static_cast<const b2CircleShape&>(*fixtures[1]->shape);
        EXPECT_FLOAT_EQ(circle.m_radius, 0.5f) << "scale " << scale;
        EXPECT_FLOAT_EQ(circle.m_p.x, 1.0f);
        EXPECT_FLOAT_EQ(circle.m_p.y, -0.5f);
    }
}

TEST_F(GB2ShapeCacheTest, UnknownFixtureTypeIsSkippedWithADiagnostic) {
    // Starts before the load because the capture has to be in place when the lines are written. An
    // unknown type costs its own fixture, and the load still returns true.
    engine::LogCapture log;
    ASSERT_TRUE(cache().addShapesWithFile("worked.plist", 1.0f, 1.0f));
    EXPECT_EQ(log.count("Unknown fixtureType"), 1);
    EXPECT_EQ(log.count("worked.plist: body 'worked'"), 1);
    EXPECT_EQ(log.count("ptmRatio = 32.000000"), 1);
}

TEST_F(GB2ShapeCacheTest, EachPolygonOfAFixtureBecomesAFixtureWithTheSameSettings) {
    ASSERT_TRUE(cache().addShapesWithFile("three.plist", 1.0f, 1.0f));
    const std::vector<const FixtureDef*> fixtures = fixturesOf("three");
    ASSERT_EQ(fixtures.size(), 3u);
    // A triangle's centroid is the mean of its corners, so x values that add up to 0.5 give 1/6.
    // Unlike the vertex order, which Set may change, the centroid tells which triangle of the file
    // ended up in which place.
    const float expectedCentroidX[] = {1.0f / 6.0f, 5.0f / 6.0f, -1.0f / 6.0f};
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const b2FixtureDef& def = fixtures[i]->fixture;
        SCOPED_TRACE("fixture " + std::to_string(i));
        EXPECT_FLOAT_EQ(def.friction, 0.25f);
        EXPECT_FLOAT_EQ(def.density, 2.0f);
        EXPECT_FLOAT_EQ(def.restitution, 0.5f);
        EXPECT_EQ(def.filter.categoryBits, 2);
        // 65531 is 65535 - 4, every bit but one, which shows that the mask is read from the file
        // and not left at Box2D's default of 65535.
        EXPECT_EQ(def.filter.maskBits, 65531);
        EXPECT_EQ(def.filter.groupIndex, -3);
        EXPECT_TRUE(def.isSensor);
        const auto& polygon = static_cast<const b2PolygonShape&>(*fixtures[i]->shape);
        EXPECT_EQ(polygon.m_count, 3);
        EXPECT_NEAR(polygon.m_centroid.x, expectedCentroidX[i], 1e-5f) << "file order kept";
    }
    const engine::Vec2 anchor = cache().anchorPointForShape("three");
    EXPECT_FLOAT_EQ(anchor.x, 0.25f);
    EXPECT_FLOAT_EQ(anchor.y, 0.75f);
}

TEST_F(GB2ShapeCacheTest, PolygonsBoxTwoDCannotTakeAreSkippedNamingFileAndBody) {
    engine::LogCapture log;
    ASSERT_TRUE(cache().addShapesWithFile("bad.plist", 1.0f, 1.0f));
    const std::vector<const FixtureDef*> fixtures = fixturesOf("bad");
    ASSERT_EQ(fixtures.size(), 2u) << "the triangle and the collinear list, not the 9 points or the line";
    // Both survivors have three vertices: the triangle as it stands, and the collinear list after
    // Set has dropped the points that are not corners of its hull.
    EXPECT_EQ(static_cast<const b2PolygonShape&>(*fixtures[0]->shape).m_count, 3);
    EXPECT_EQ(static_cast<const b2PolygonShape&>(*fixtures[1]->shape).m_count, 3) << "its hull";
    EXPECT_EQ(log.count("bad.plist: body 'bad': polygon 0 of fixture 0 has 9 points"), 1);
    EXPECT_EQ(log.count("bad.plist: body 'bad': polygon 1 of fixture 0 collapses to a line"), 1);
}

TEST_F(GB2ShapeCacheTest, LoadingAFileAgainReplacesItsBodies) {
    ASSERT_TRUE(cache().addShapesWithFile("replaced_a.plist", 1.0f, 1.0f));
    ASSERT_TRUE(cache().addShapesWithFile("worked.plist", 1.0f, 1.0f));
    ASSERT_TRUE(cache().addShapesWithFile("worked.plist", 2.0f, 2.0f));
    // Loading adds to what other files brought in, so the bodies of the first file remain, and the
    // second load of "worked" replaces its entry without adding another. The vertex (64,32) at
    // scale 2 becomes 64 / 32 / 2 * 2 = 2 and 32 / 32 / 2 * 2 = 1.
    EXPECT_EQ(cache().getBodyNames(), (std::vector<std::string>{"only_a", "shared", "worked"}));
    const auto& polygon = static_cast<const b2PolygonShape&>(*fixturesOf("worked")[0]->shape);
    EXPECT_TRUE(hasVertex(polygon, b2Vec2(2.0f, 1.0f))) << "the second load's scale";
    cache().reset();
    EXPECT_TRUE(cache().getBodyNames().empty());
}

// A kept file is not parsed again, yet every load reports its content errors again and checks its
// polygons at the load's own scale.
TEST_F(GB2ShapeCacheTest, KeptFilesReportTheirProblemsOnEveryLoadAndCheckEachScale) {
    for (int load = 0; load < 2; ++load) {
        // A new capture for each load keeps the counts apart, so a problem reported on the first
        // load alone would fail the second round.
        engine::LogCapture log;
        cache().reset();
        ASSERT_TRUE(cache().addShapesWithFile("bad.plist", 1.0f, 1.0f));
        EXPECT_EQ(fixturesOf("bad").size(), 2u) << "load " << load;
        EXPECT_EQ(log.count("bad.plist: body 'bad': polygon 0 of fixture 0 has 9 points"), 1)
            << "load " << load;
        EXPECT_EQ(log.count("bad.plist: body 'bad': polygon 1 of fixture 0 collapses to a line"), 1)
            << "load " << load;
        EXPECT_EQ(log.count("ptmRatio = 32.000000"), 1) << "load " << load;
    }
    // At 0.0001 the polygon's corner at (1, 0.5) shrinks to (0.0001, 0.00005), so its points weld
    // together and it is skipped. The circle ignores the scale and is the one fixture left.
    // Returning to 1.0 shows that the refusal was not kept along with the parsed file.
    const std::pair<float, std::size_t> scales[] = {{1.0f, 2u}, {0.0001f, 1u}, {1.0f, 2u}};
    for (const auto& [scale, fixtureCount] : scales) {
        engine::LogCapture log;
        cache().reset();
        // The round before ended by looking up this very body, so a remembered last result would
        // come back here as a pointer to a destroyed entry.
        EXPECT_EQ(cache().getBodyDef("worked"), nullptr)
            << "forgotten by the reset, even right after a look-up";
        ASSERT_TRUE(cache().addShapesWithFile("worked.plist", scale, scale));
        EXPECT_EQ(fixturesOf("worked").size(), fixtureCount) << "scale " << scale;
        EXPECT_EQ(log.count("closer than Box2D's weld distance"), fixtureCount == 1u ? 1 : 0)
            << "scale " << scale;
    }
}

// The cache keeps what it parsed of a body file across resets; a file whose bytes changed must still
// be read again.
TEST_F(GB2ShapeCacheTest, AChangedBodyFileIsReadAgain) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // Read before the file system is replaced, because the memory file system holds nothing but
    // what is added to it.
    const std::string original = files.getStringFromFile("worked.plist");
    ASSERT_NE(original.find("{64,32}"), std::string::npos);
    std::string changed = original;
    // The new text is as long as the old, 7 characters, so the size of the file does not give the
    // change away.
    changed.replace(changed.find("{64,32}"), 7, "{96,32}");
    // This has to be the path that the lookup builds for "changing.plist": the asset root, the
    // "bodies" search path, then the name.
    const std::string path = files.getAssetRoot() + "bodies/changing.plist";
    auto memory = std::make_shared<engine::MemoryFileSystem>();
    files.setFileSystem(memory);
    // Each version is loaded twice in a row, so a kept parse can be used, and then the bytes
    // change. Going back to the original shows that the changed version is not kept too long
    // either. The expected x is 64 / 32 / 2 = 1 or 96 / 32 / 2 = 1.5.
    const std::vector<std::pair<const std::string*, b2Vec2>> versions = {{&original, b2Vec2(1.0f, 0.5f)},
                                                                         {&original, b2Vec2(1.0f, 0.5f)},
                                                                         {&changed, b2Vec2(1.5f, 0.5f)},
                                                                         {&changed, b2Vec2(1.5f, 0.5f)},
                                                                         {&original, b2Vec2(1.0f, 0.5f)}};
    for (std::size_t i = 0; i < versions.size(); ++i) {
        memory->addFile(path, *versions[i].first);
        cache().reset();
        ASSERT_TRUE(cache().addShapesWithFile("changing.plist", 1.0f, 1.0f)) << "load " << i;
        // Bodies are cached under the name inside the file, so the copy still gives "worked"
        // although the file has another name.
        const std::vector<const FixtureDef*> fixtures = fixturesOf("worked");
        ASSERT_FALSE(fixtures.empty()) << "load " << i;
        EXPECT_TRUE(hasVertex(static_cast<const b2PolygonShape&>(*fixtures[0]->shape), versions[i].second))
            << "load " << i;
    }
    // The file was loaded a moment ago, yet what the cache kept of it must not stand in for a file
    // that no longer exists.
    memory->removeFile(path);
    engine::LogCapture log;
    EXPECT_FALSE(cache().addShapesWithFile("changing.plist", 1.0f, 1.0f)) << "a file that is gone";
    EXPECT_EQ(log.count("changing.plist"), 1);
    // The file system belongs to the shared FileUtils, so the memory one is taken out again before
    // other tests look for files.
    files.setFileSystem(nullptr);
}

TEST_F(GB2ShapeCacheTest, UnreadableFilesFailWithOneLineNamingThem) {
    const char* const files[] = {"missing.plist", "broken.plist", "no_metadata.plist"};
    for (const char* file : files) {
        // Captured for each file, so the count of one covers that file alone.
        engine::LogCapture log;
        EXPECT_FALSE(cache().addShapesWithFile(file, 1.0f, 1.0f)) << file;
        EXPECT_EQ(log.count(file), 1) << file;
    }
    EXPECT_TRUE(cache().getBodyNames().empty());
}

TEST_F(GB2ShapeCacheTest, NamesNotCachedGiveNoFixturesAndTheCentreAsAnchor) {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    b2Body* body = world.CreateBody(&def);
    engine::LogCapture log;
    EXPECT_FALSE(cache().addFixturesToBody(body, "main_player"));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    const engine::Vec2 anchor = cache().anchorPointForShape("main_player");
    EXPECT_FLOAT_EQ(anchor.x, 0.5f);
    EXPECT_FLOAT_EQ(anchor.y, 0.5f);
    EXPECT_FALSE(cache().addFixturesToBody(body, "main_player"));
    // Three calls asked for the name, two for fixtures and one for the anchor, and they share a
    // single report. The reset forgets which names were reported, so the next call logs again and
    // the total becomes 2.
    EXPECT_EQ(log.count("no body 'main_player' is cached"), 1) << "once until the next reset";
    cache().reset();
    cache().anchorPointForShape("main_player");
    EXPECT_EQ(log.count("no body 'main_player' is cached"), 2);
}

// Box2D clones the shape for each new fixture, so a body does not depend on the cached shapes
// after this call. It also puts each new fixture at the head of the body's list, so the walk
// starts with the last one added; the checks inside it hold for any order.
TEST_F(GB2ShapeCacheTest, AddsTheCachedFixturesToABodyInOrder) {
    ASSERT_TRUE(cache().addShapesWithFile("three.plist", 1.0f, 1.0f));
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    ASSERT_TRUE(cache().addFixturesToBody(body, "three"));
    int count = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_TRUE(f->IsSensor());
        EXPECT_NE(f->GetShape(), fixturesOf("three")[0]->shape.get()) << "Box2D copies the shape";
        ++count;
    }
    EXPECT_EQ(count, 3);
}

struct PolygonCase {
    const char* what;
    std::vector<b2Vec2> vertices;
    const char* problem;  // part of the reason, empty when Box2D takes the polygon
    // Left at 0 for a refused polygon, where it is not read.
    int hullCount;        // the points of the shape `Set` makes of an accepted polygon
};

// `Set` wraps the points in their convex hull; only what it cannot make a shape of is refused.
TEST(PolygonProblemTest, AcceptsOnlyWhatBoxTwoDsSetTakes) {
    // Hull counts follow from the corners: the concave list loses (1,0.5), which lies inside the
    // square of the other four, and the crossed one is a square listed out of order. The sliver's
    // area is 0.5 * 1e-7 = 5e-8, below the b2_epsilon of about 1.2e-7 that Box2D requires. Eight
    // points are the most that Box2D takes, nine one too many.
    const PolygonCase cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, "", 3},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, "", 4},
        {"eight points",
         {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}},
         "",
         8},
        {"near points, welded by Set", {{0, 0}, {1, 0}, {1.001f, 0.001f}, {0, 1}}, "", 3},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, "", 3},
        {"concave", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, "", 4},
        {"crossed order", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "", 4},
        {"two points", {{0, 0}, {1, 0}}, "has 2 points", 0},
        {"nine points",
         {{1, 0},
          {0.77f, 0.64f},
          {0.17f, 0.98f},
          {-0.5f, 0.87f},
          {-0.94f, 0.34f},
          {-0.94f, -0.34f},
          {-0.5f, -0.87f},
          {0.17f, -0.98f},
          {0.77f, -0.64f}},
         "has 9 points",
         0},
        {"two once welded", {{0, 0}, {0.001f, 0.001f}, {1, 0}}, "fewer than 3 points", 0},
        {"all on a line", {{0, 0}, {1, 1}, {2, 2}}, "collapses", 0},
        {"a line with its points shuffled", {{1, 0}, {0, 0}, {3, 0}, {2, 0}}, "collapses", 0},
        {"a sliver", {{0, 0}, {1, 0}, {2, 1e-7f}}, "no area", 0},
        {"not a number", {{0, 0}, {1, 0}, {0, std::nanf("")}}, "finite", 0},
    };
    for (const PolygonCase& c : cases) {
        const std::string problem = GB2ShapeCache::polygonProblem(c.vertices);
        // Searching for an empty text succeeds in any string, so an accepted case needs its own
        // branch that demands an empty problem.
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problem, "") << c.what;
            b2PolygonShape shape;
            // Set runs for accepted cases alone, since a refused list could trip an assertion
            // inside Box2D and stop the test program.
            shape.Set(c.vertices.data(), static_cast<int32>(c.vertices.size()));
            EXPECT_EQ(shape.m_count, c.hullCount) << c.what;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
    }
}

// Point lists on a coarse grid, many collinear, repeated or nearly repeated: every one accepted must
// make a shape with Box2D's own Set (whose assertions stop the test otherwise) that has an area.
TEST(PolygonProblemTest, EveryAcceptedPointListMakesAShape) {
    // The fixed seed repeats the same run each time, so a failing round can be found again by its
    // number.
    std::mt19937 random(16);
    std::uniform_int_distribution<int> count(3, b2_maxPolygonVertices);
    std::uniform_int_distribution<int> grid(0, 3);
    std::uniform_int_distribution<int> nudge(0, 2);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<b2Vec2> points(static_cast<std::size_t>(count(random)));
        for (b2Vec2& p : points) {
            // x is a grid step plus 0, 0.001 or 0.002, so 3 and 2 give 1.502. Points on one grid
            // position differ by at most 0.002, close enough for Set to weld them. The order of
            // the draws within this call is unspecified, so another compiler may produce other
            // lists.
            p.Set(0.5f * static_cast<float>(grid(random)) + 0.001f * static_cast<float>(nudge(random)),
                  0.5f * static_cast<float>(grid(random)));
        }
        if (!GB2ShapeCache::polygonProblem(points).empty()) {
            continue;
        }
        ++accepted;
        b2PolygonShape shape;
        shape.Set(points.data(), static_cast<int32>(points.size()));
        b2MassData mass;
        // With density 1 the mass equals the area, so a positive mass proves that the hull is more
        // than a line.
        shape.ComputeMass(&mass, 1.0f);
        EXPECT_GE(shape.m_count, 3) << "round " << round;
        EXPECT_GT(mass.mass, 0.0f) << "round " << round;
    }
    // Without this floor the test would also pass if polygonProblem refused every list.
    EXPECT_GT(accepted, 1000) << "the lists must reach Set";
}

}  // namespace

namespace {

// Runs checkBodyFile over good and bad files and compares the number of bodies and the problem
// lines. A problem does not lower the body count: "bad.plist" still reports 1. The two bodies of
// "main_enemy_9_body.plist" are sound in themselves, but neither has the name the file calls for.
TEST(BodyFileCheckTest, ChecksBodyFilesAsTheBoardLoadsThem) {
    boardtest::BoardEnvironment env(boardtest::boardFixtureDir(), {"bodies", "stages", "images"});
    GB2ShapeCache& cache = *GB2ShapeCache::sharedGB2ShapeCache();
    const struct {
        const char* file;
        int bodies;
        std::vector<std::string> problems;  // parts of each problem line, in order
    } cases[] = {
        {"main_player_body.plist", 1, {}},
        {"main_enemy_5_body.plist", 1, {}},
        {"three.plist", 1, {}},
        {"bad.plist", 1, {"bad.plist: body 'bad': polygon 0", "bad.plist: body 'bad': polygon 1"}},
        {"worked.plist", 1, {"Unknown fixtureType"}},
        {"broken.plist", 0, {"broken.plist: cannot read the body file"}},
        {"main_enemy_9_body.plist", 2, {"no body 'main_enemy_9'"}},
    };
    for (const auto& c : cases) {
        // Starts at a count that no file can have, so the test notices if the call leaves it
        // unset; the broken file must set it to 0.
        int bodies = -1;
        const std::vector<std::string> problems = cache.checkBodyFile(c.file, bodies);
        EXPECT_EQ(bodies, c.bodies) << c.file;
        // Stops the test on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(problems.size(), c.problems.size()) << c.file;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
        }
        EXPECT_TRUE(cache.getBodyNames().empty()) << "the cache is left empty";
    }
}

}  // namespace
