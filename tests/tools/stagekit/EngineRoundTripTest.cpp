/*
 * Compares two independent readers of the same data: the kit's TmxFile and the engine's map and
 * property list code. Maps are written to memory by the kit, parsed by the engine and compared
 * object by object in expectEngineReadsTheSame. That is done for maps built afresh from each
 * committed stage and for a sample of the files as they stand. The body outlines are read from
 * disk and measured in the board's units.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Value.h"
#include "engine/io/PropertyList.h"
#include "engine/io/TileMapData.h"
#include "stagekit/BodyFiles.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageWriter.h"

// What the stage kit writes, read back through the engine's own readers, as the board will read it.
namespace stagekit {
namespace {

// Pixels for each point: an 80 px cell is 40 points on the board.
constexpr float kContentScale = 2.0f;

// A file that cannot be opened gives an empty text and no error of its own, so callers have to
// notice the difference.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every group of `written` must come back from the engine with the same objects and values.
void expectEngineReadsTheSame(const TmxMap& written, const std::string& what) {
    std::ostringstream text;
    // Goes through a string, so no file is left behind and the name serves only for messages.
    TmxFile::write(written, text);
    const auto loaded = engine::TileMapData::parse(text.str(), what);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const engine::TileMapData& map = loaded.value();
    // Groups and objects are matched by position, so the counts must agree before anything is
    // indexed, and a change of order fails too.
    ASSERT_EQ(map.objectGroups.size(), written.groups.size()) << what;
    for (std::size_t g = 0; g < written.groups.size(); ++g) {
        const TmxGroup& group = written.groups[g];
        EXPECT_EQ(map.objectGroups[g].name, group.name) << what;
        // The engine needs the map's pixel height and the scale to turn file values into board
        // values. The kit's rects must already hold those same numbers.
        const engine::ValueVector objects =
            engine::objectGroupToValueVector(map.objectGroups[g], map.pixelHeight(), kContentScale);
        ASSERT_EQ(objects.size(), group.objects.size()) << what << " " << group.name;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const engine::ValueMap& o = objects[i].asValueMap();
            const TmxObject& w = group.objects[i];
            const std::string where = what + " object " + std::to_string(w.id);
            EXPECT_FLOAT_EQ(o.at("x").asFloat(), w.rect.x) << where;
            EXPECT_FLOAT_EQ(o.at("y").asFloat(), w.rect.y) << where;
            EXPECT_FLOAT_EQ(o.at("width").asFloat(), w.rect.width) << where;
            EXPECT_FLOAT_EQ(o.at("height").asFloat(), w.rect.height) << where;
            // Names hold whole numbers. An object without one is skipped, because stoi throws on
            // an empty text.
            if (!w.name.empty()) {
                EXPECT_EQ(o.at("name").asInt(), std::stoi(w.name)) << where;
            }
            for (const auto& [key, value] : w.properties) {
                // Asserted first, since at would throw on a missing key and the message would not
                // say which object it was.
                ASSERT_EQ(o.count(key), 1u) << where << " " << key;
                EXPECT_EQ(o.at(key).asBool(), TmxFile::readBool(value)) << where << " " << key;
            }
        }
    }
}

// The kit checks stages by the board's reading of a boolean property; both must agree on every text.
TEST(EngineRoundTripTest, TheKitAndTheEngineReadBooleanTextAlike) {
    // Beside the plain values these are near misses of 0 and false: other case, a doubled digit, a
    // space before or after. No fixed answer is written down; the two readers only have to agree.
    const char* const texts[] = {"", "0", "false", "true", "1", "FALSE", "00", " 0", "false ", "no"};
    for (const char* text : texts) {
        EXPECT_EQ(engine::Value(text).asBool(), TmxFile::readBool(text)) << '"' << text << '"';
    }
}

TEST(EngineRoundTripTest, EveryWrittenStageAndHintReadsBackTheSame) {
    const std::string stages = std::string(ZENTROVA_ASSET_DIR) + "/stages/";
    for (int stage = 1; stage <= 200; ++stage) {
        std::string error;
        const auto committed = TmxFile::read(stages + StageWriter::stageFileName(stage), error);
        ASSERT_TRUE(committed.has_value()) << error;
        std::vector<StageProblem> problems;
        const auto read = StageCheck::readPieces(*committed, problems);
        ASSERT_TRUE(read.has_value());
        ASSERT_TRUE(problems.empty());
        // From here on only the puzzle is used. The maps below are built from it again, so the
        // writer is tested and not the committed text.
        Puzzle puzzle = *read;
        expectEngineReadsTheSame(StageWriter::stageMap(puzzle), StageWriter::stageFileName(stage));
        // The hint is built from the solved position, as a separate map with its own group.
        expectEngineReadsTheSame(StageWriter::hintMap(StageWriter::solvedPosition(puzzle)),
                                 StageWriter::hintFileName(stage));
    }
}

TEST(EngineRoundTripTest, CommittedFilesReadTheSameThroughBothReaders) {
    const std::string stages = std::string(ZENTROVA_ASSET_DIR) + "/stages/";
    // Every thirteenth stage, 1, 14 and so on to 196, gives 16 stages and 32 files.
    for (int stage = 1; stage <= 200; stage += 13) {
        for (const std::string& name :
             {StageWriter::stageFileName(stage), StageWriter::hintFileName(stage)}) {
            std::string error;
            const auto ours = TmxFile::read(stages + name, error);
            ASSERT_TRUE(ours.has_value()) << error;
            expectEngineReadsTheSame(*ours, name);
            std::ostringstream rewritten;
            TmxFile::write(*ours, rewritten);
            // Writing back what was read must give the same bytes, so a file edited by hand in
            // another layout fails even if its values are right.
            EXPECT_EQ(rewritten.str(), slurp(stages + name)) << name << " is not what the writer writes";
        }
    }
}

TEST(EngineRoundTripTest, BodiesReadByThePropertyListReaderAreThePictures) {
    for (const BodyOutline& outline : BodyFiles::outlines()) {
        const std::string path = std::string(ZENTROVA_ASSET_DIR) + "/stages/" + outline.fileName;
        const auto read = engine::PropertyList::readString(slurp(path), outline.fileName);
        ASSERT_TRUE(read.ok()) << read.error();
        const engine::ValueMap& root = read.value();
        // The scale is taken from the file, so the conversion below uses the same number that a
        // reader of the file would.
        const float ptm = root.at("metadata").asValueMap().at("ptm_ratio").asFloat();
        EXPECT_FLOAT_EQ(ptm, 32);
        const engine::ValueMap& body = root.at("bodies").asValueMap().at(outline.body).asValueMap();
        EXPECT_EQ(body.at("anchorpoint").asString(), "{0.5,0.5}");
        const engine::ValueVector& fixtures = body.at("fixtures").asValueVector();
        // There must be one fixture before the first is taken.
        ASSERT_EQ(fixtures.size(), 1u);
        const engine::ValueMap& fixture = fixtures[0].asValueMap();
        EXPECT_EQ(fixture.at("fixture_type").asString(), "POLYGON");
        EXPECT_FALSE(fixture.at("isSensor").asBool());
        // All sixteen bits are set, so the mask excludes no category.
        EXPECT_EQ(fixture.at("filter_maskBits").asInt(), 0xffff);
        // The board's conversion at scale 1: (px / ptm_ratio) / content scale, in metres of 32 points.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const engine::Value& polygon : fixture.at("polygons").asValueVector()) {
            EXPECT_LE(polygon.asValueVector().size(), 8u);
            for (const engine::Value& point : polygon.asValueVector()) {
                float px = 0;
                float py = 0;
                ASSERT_EQ(std::sscanf(point.asString().c_str(), "{%f,%f}", &px, &py), 2);
                // For a side of 160 px: 160 / 32 / 2 = 2.5 metres.
                const float x = px / ptm / kContentScale;
                const float y = py / ptm / kContentScale;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        // Times 32 brings metres back to points: 2.5 * 32 = 80, which is half of the 160 px
        // picture. An outline in the wrong unit or scale would miss this.
        EXPECT_FLOAT_EQ((maxX - minX) * 32, outline.widthPixels / kContentScale) << outline.body;
        EXPECT_FLOAT_EQ((maxY - minY) * 32, outline.heightPixels / kContentScale) << outline.body;
    }
}

}  // namespace
}  // namespace stagekit
