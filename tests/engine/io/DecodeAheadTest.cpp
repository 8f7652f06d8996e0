/*
 * Checks that pictures can be decoded by workers before a texture asks for them, and that each
 * result is handed over once. A request starts a decode at once or, while a target is set, waits
 * until startWaiting has asked that target for memory. The result is then collected with take, for
 * pixels in memory of their own, or with takeInPlace, for pixels in the lent memory. Requests,
 * target and on/off switch are static state that all tests share, so the fixture resets them after
 * each one.
 */
#include "engine/io/DecodeAhead.h"

#include "IoTestSupport.h"
#include "TempDirectory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Lends zeroed memory of its own (unless it refuses) and keeps it by path.
class VectorTarget : public DecodeAheadTarget {
public:
    // Lends four bytes a pixel, or null to refuse. A map does not move its entries, so a lent
    // pointer stays valid while other paths are added; a second loan for the same path may move or
    // wipe the first.
    std::uint8_t* lend(const std::string& fullPath, int width, int height) override {
        if (refuses) {
            return nullptr;
        }
        std::vector<std::uint8_t>& memory = lent[fullPath];
        // Both sides are widened before multiplying, so a large picture cannot overflow an int.
        memory.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
        return memory.data();
    }

    bool refuses = false;
    std::map<std::string, std::vector<std::uint8_t>> lent;
};

class DecodeAheadTest : public IoFixtureTest {
protected:
    ~DecodeAheadTest() override {
        // A target is a local of the test body and is gone by the time this runs, so it is unset
        // first, before the other calls. Clearing then drops whatever the test left untaken, which
        // would otherwise show up in the next one.
        DecodeAhead::setTarget(nullptr);
        DecodeAhead::setEnabled(true);
        DecodeAhead::clear();
    }

    static std::string pathOf(const std::string& name) {
        return FileUtils::getInstance().fullPathForFilename(name);
    }

    // The texture's pixels as it decodes them itself, nothing requested.
    static std::vector<std::uint8_t> decodedByTheTexture(const std::string& name) {
        // A pending request would make the texture use the pixels decoded ahead, and the
        // comparison would then check them against themselves.
        EXPECT_FALSE(DecodeAhead::isRequested(pathOf(name)));
        return Texture::createWithFile(name, pathOf(name))->pixels();
    }
};

TEST_F(DecodeAheadTest, ATextureTakesThePixelsDecodedAheadForItsFile) {
    for (const char* name : {"atlas.png", "atlas_modern.png", "font.png"}) {
        ASSERT_TRUE(DecodeAhead::request(pathOf(name))) << name;
    }
    // Taken in another order than requested, while the workers may still run.
    for (const char* name : {"font.png", "atlas.png", "atlas_modern.png"}) {
        const auto texture = Texture::createWithFile(name, pathOf(name));
        const std::vector<std::uint8_t> ahead = texture->pixels();
        // That the request is gone is the proof that the texture used the decode made ahead. Equal
        // pixels alone would not show it, since the texture can also decode for itself.
        EXPECT_FALSE(DecodeAhead::isRequested(pathOf(name))) << name << " was not taken";
        EXPECT_EQ(texture->getPixelsWide() * texture->getPixelsHigh() * 4, static_cast<int>(ahead.size()));
        EXPECT_EQ(ahead, decodedByTheTexture(name)) << name;
    }
}

TEST_F(DecodeAheadTest, ARequestTwiceDecodesOnceAndAMissingFileStartsNothing) {
    const std::string atlas = pathOf("atlas.png");
    ASSERT_TRUE(DecodeAhead::request(atlas));
    // The second request also reports true but adds nothing: one take empties it, and the next
    // finds nothing.
    ASSERT_TRUE(DecodeAhead::request(atlas));
    DecodeAhead::finishAll();
    ASSERT_TRUE(DecodeAhead::take(atlas).has_value());
    EXPECT_FALSE(DecodeAhead::take(atlas).has_value());
    // A file that is not there is refused at the request itself and leaves no entry behind.
    EXPECT_FALSE(DecodeAhead::request(pathOf("atlas.png") + ".missing"));
    EXPECT_FALSE(DecodeAhead::isRequested(atlas + ".missing"));
}

TEST_F(DecodeAheadTest, BytesThatDoNotDecodeGiveNothingToTake) {
    const std::string plist = pathOf("atlas.plist");
    // The file exists, so the request is accepted. That its bytes are no picture shows only at
    // take, which gives nothing and still ends the request.
    ASSERT_TRUE(DecodeAhead::request(plist));
    EXPECT_FALSE(DecodeAhead::take(plist).has_value());
    EXPECT_FALSE(DecodeAhead::isRequested(plist));
}

TEST_F(DecodeAheadTest, RequestsStartNothingWhileTurnedOff) {
    DecodeAhead::setEnabled(false);
    EXPECT_FALSE(DecodeAhead::request(pathOf("atlas.png")));
    EXPECT_FALSE(DecodeAhead::isRequested(pathOf("atlas.png")));
    DecodeAhead::setEnabled(true);
    EXPECT_TRUE(DecodeAhead::request(pathOf("atlas.png")));
}

TEST_F(DecodeAheadTest, FinishedListsTheDecodesDoneAndNotTaken) {
    const std::string atlas = pathOf("atlas.png");
    EXPECT_TRUE(DecodeAhead::finished().empty());
    ASSERT_TRUE(DecodeAhead::request(atlas));
    // Waits for the workers. Without it the list would depend on how far they had got.
    DecodeAhead::finishAll();
    EXPECT_EQ(DecodeAhead::finished(), std::vector<std::string>{atlas});
    ASSERT_TRUE(DecodeAhead::take(atlas).has_value());
    EXPECT_TRUE(DecodeAhead::finished().empty());
}

TEST_F(DecodeAheadTest, DecodesNotTakenAreDroppedOnClear) {
    ASSERT_TRUE(DecodeAhead::request(pathOf("atlas.png")));
    DecodeAhead::clear();
    EXPECT_FALSE(DecodeAhead::isRequested(pathOf("atlas.png")));
    EXPECT_FALSE(DecodeAhead::take(pathOf("atlas.png")).has_value());
}

TEST_F(DecodeAheadTest, RequestsWaitForTheTargetAndAreDecodedIntoTheMemoryItLends) {
    const std::string atlas = pathOf("atlas.png");
    const std::string plist = pathOf("atlas.plist");
    VectorTarget target;
    DecodeAhead::setTarget(&target);
    ASSERT_TRUE(DecodeAhead::request(atlas));
    ASSERT_TRUE(DecodeAhead::request(plist));
    // Finishing covers only decodes that have started. With a target set, both requests are still
    // waiting, so nothing is done yet.
    DecodeAhead::finishAll();
    EXPECT_TRUE(DecodeAhead::finished().empty()) << "started before the target lent anything";
    DecodeAhead::startWaiting();
    // Bytes that are no picture get no loan.
    ASSERT_EQ(target.lent.size(), 1u);
    // take does not hand out pixels that live in lent memory, and it leaves the request in place.
    // Only takeInPlace ends it, and once that returns true the lent bytes are complete.
    EXPECT_FALSE(DecodeAhead::take(atlas).has_value());
    EXPECT_TRUE(DecodeAhead::isRequested(atlas));
    EXPECT_TRUE(DecodeAhead::takeInPlace(atlas));
    EXPECT_FALSE(DecodeAhead::isRequested(atlas));
    EXPECT_EQ(target.lent[atlas], decodedByTheTexture("atlas.png"));
    EXPECT_FALSE(DecodeAhead::takeInPlace(plist));
    EXPECT_FALSE(DecodeAhead::take(plist).has_value());
    EXPECT_FALSE(DecodeAhead::isRequested(plist));
}

TEST_F(DecodeAheadTest, ALentDecodeThatFailsSaysSo) {
    // The picture's header and the start of its rows only: a loan is made, the decode cannot fill it.
    std::ifstream whole(pathOf("atlas.png"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>()};
    testsupport::TempDirectory folder;
    const std::string cut = folder.file("cut.png");
    // The temporary stream closes at the end of this statement, so the shortened file is on disk
    // before it is requested.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    VectorTarget target;
    DecodeAhead::setTarget(&target);
    ASSERT_TRUE(DecodeAhead::request(cut));
    DecodeAhead::startWaiting();
    ASSERT_EQ(target.lent.size(), 1u);
    // False after a loan means that the lent memory does not hold the picture. The request is
    // over, so there is nothing left to take either.
    EXPECT_FALSE(DecodeAhead::takeInPlace(cut));
    EXPECT_FALSE(DecodeAhead::isRequested(cut));
}

TEST_F(DecodeAheadTest, WithoutALoanOrATargetTheDecodeHasMemoryOfItsOwn) {
    const std::string atlas = pathOf("atlas.png");
    const std::string font = pathOf("font.png");
    VectorTarget target;
    target.refuses = true;
    DecodeAhead::setTarget(&target);
    ASSERT_TRUE(DecodeAhead::request(atlas));
    DecodeAhead::startWaiting();
    // After a refused loan the decode runs in its own memory. takeInPlace says no but keeps the
    // request, so the caller can go on to take the pixels.
    EXPECT_FALSE(DecodeAhead::takeInPlace(atlas));
    std::optional<DecodeAhead::Pixels> refused = DecodeAhead::take(atlas);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->rgba, decodedByTheTexture("atlas.png"));

    // One taken while waiting is forgotten, for the caller to decode; one still waiting when the target
    // goes waits for the next, or starts when requested again with none.
    target.refuses = false;
    ASSERT_TRUE(DecodeAhead::request(font));
    ASSERT_TRUE(DecodeAhead::request(atlas));
    // atlas has not been started, so there is nothing to give, and asking for it cancels the wait.
    // font is untouched and goes on waiting.
    EXPECT_FALSE(DecodeAhead::take(atlas).has_value());
    EXPECT_FALSE(DecodeAhead::isRequested(atlas));
    VectorTarget other;
    DecodeAhead::setTarget(&other);
    DecodeAhead::startWaiting();
    // The first target refused its one loan before touching its map, and was replaced before font
    // was started, so it never lent anything. font went to the new target instead.
    EXPECT_TRUE(target.lent.empty());
    ASSERT_TRUE(DecodeAhead::takeInPlace(font));
    EXPECT_EQ(other.lent[font], decodedByTheTexture("font.png"));
    ASSERT_TRUE(DecodeAhead::request(atlas));
    DecodeAhead::setTarget(nullptr);
    // Removing the target does not start what was waiting for it, so there is nothing to finish.
    // The repeated request below is what starts the decode, in memory of its own.
    DecodeAhead::finishAll();
    EXPECT_TRUE(DecodeAhead::finished().empty());
    ASSERT_TRUE(DecodeAhead::request(atlas));
    std::optional<DecodeAhead::Pixels> started = DecodeAhead::take(atlas);
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->rgba, decodedByTheTexture("atlas.png"));
}

}  // namespace
}  // namespace engine
