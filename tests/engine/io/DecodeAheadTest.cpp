/*
 * Exercises decoding pictures ahead of their use: request() accepts or refuses a file at once, the
 * decode runs on a worker, and the pixels can be taken one time, by a texture or through take().
 * The fixture's DecodeAhead is the current one, where Texture looks for pixels before decoding a
 * file itself. Calls must come from the main thread, and others are refused with a log line.
 * Further tests cover damaged and oversized pictures, a system without threads to give, and the
 * director's own instance.
 */
#include "engine/io/DecodeAhead.h"

#include "IoTestSupport.h"
#include "TempDirectory.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"
#include "engine/io/Texture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Each test has a decode ahead of its own, the current one (there is no director).
class DecodeAheadTest : public IoFixtureTest {
protected:
    // The member is built before SetUp runs and has made itself the current one by then. An
    // instance still alive from elsewhere would make this check fail.
    void SetUp() override {
        IoFixtureTest::SetUp();
        ASSERT_EQ(DecodeAhead::current(), &ahead);
    }

    static std::string pathOf(const std::string& name) {
        return FileUtils::getInstance().fullPathForFilename(name);
    }

    // The texture's pixels as it decodes them itself, nothing requested.
    std::vector<std::uint8_t> decodedByTheTexture(const std::string& name) const {
        // With a request pending, the texture would take those pixels, and a comparison with them
        // would prove nothing.
        EXPECT_FALSE(ahead.isRequested(pathOf(name)));
        return Texture::createWithFile(name, pathOf(name))->pixels();
    }

    // gtest builds a new fixture object for each test, so no request passes from one test to the
    // next.
    DecodeAhead ahead;
};

TEST_F(DecodeAheadTest, ATextureTakesThePixelsDecodedAheadForItsFile) {
    for (const char* name : {"atlas.png", "atlas_modern.png", "font.png"}) {
        ASSERT_TRUE(ahead.request(pathOf(name))) << name;
    }
    // Taken in another order than requested, while the workers may still run.
    for (const char* name : {"font.png", "atlas.png", "atlas_modern.png"}) {
        RefPtr<Texture> texture = Texture::createWithFile(name, pathOf(name));
        const std::vector<std::uint8_t> taken = texture->pixels();
        EXPECT_FALSE(ahead.isRequested(pathOf(name))) << name << " was not taken";
        EXPECT_FALSE(taken.empty()) << name;
        // The request is used up by now, so this second texture decodes the file itself and gives
        // an independent result to compare with.
        EXPECT_EQ(taken, decodedByTheTexture(name)) << name;
    }
}

TEST_F(DecodeAheadTest, ARequestTwiceDecodesOnceAndAMissingFileStartsNothing) {
    const std::string atlas = pathOf("atlas.png");
    ASSERT_TRUE(ahead.request(atlas));
    // A file already requested answers true again, but there is one result: the first take() below
    // uses it up and the second finds nothing.
    ASSERT_TRUE(ahead.request(atlas));
    ahead.finishAll();
    ASSERT_TRUE(ahead.take(atlas).has_value());
    EXPECT_FALSE(ahead.take(atlas).has_value());
    EXPECT_FALSE(ahead.request(atlas + ".missing"));
    EXPECT_FALSE(ahead.isRequested(atlas + ".missing"));
}

TEST_F(DecodeAheadTest, BytesThatAreNotAPictureStartNothingAndACutPictureGivesNothingToTake) {
    const std::string plist = pathOf("atlas.plist");
    EXPECT_FALSE(ahead.request(plist));
    EXPECT_FALSE(ahead.isRequested(plist));
    // The picture's header and the start of its rows only: it is requested, its decode fails.
    std::ifstream whole(pathOf("atlas.png"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>()};
    testsupport::TempDirectory folder;
    const std::string cut = folder.file("cut.png");
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // request() opens it.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    ASSERT_TRUE(ahead.request(cut));
    // The header was enough for request() to answer true, so the failure first shows here. The
    // failed take uses up the request all the same.
    EXPECT_FALSE(ahead.take(cut).has_value());
    EXPECT_FALSE(ahead.isRequested(cut));
}

TEST_F(DecodeAheadTest, RequestsStartNothingWhileTurnedOff) {
    ahead.setEnabled(false);
    EXPECT_FALSE(ahead.request(pathOf("atlas.png")));
    EXPECT_FALSE(ahead.isRequested(pathOf("atlas.png")));
    ahead.setEnabled(true);
    EXPECT_TRUE(ahead.request(pathOf("atlas.png")));
}

TEST_F(DecodeAheadTest, FinishedListsTheDecodesDoneAndNotTaken) {
    const std::string atlas = pathOf("atlas.png");
    EXPECT_TRUE(ahead.finished().empty());
    ASSERT_TRUE(ahead.request(atlas));
    // finished() lists a decode once it is done; without this wait the next check would depend on
    // how fast the worker is.
    ahead.finishAll();
    EXPECT_EQ(ahead.finished(), std::vector<std::string>{atlas});
    ASSERT_TRUE(ahead.take(atlas).has_value());
    EXPECT_TRUE(ahead.finished().empty());
}

TEST_F(DecodeAheadTest, DecodesNotTakenAreDroppedOnClearAndWaitedForWhenItGoes) {
    ASSERT_TRUE(ahead.request(pathOf("atlas.png")));
    ahead.clear();
    EXPECT_FALSE(ahead.isRequested(pathOf("atlas.png")));
    EXPECT_FALSE(ahead.take(pathOf("atlas.png")).has_value());
    // One that goes with its workers still running waits for them (ASan and TSan see it otherwise).
    DecodeAhead other;
    // A second instance does not replace the current one while the first is alive.
    EXPECT_EQ(DecodeAhead::current(), &ahead);
    ASSERT_TRUE(other.request(pathOf("atlas.png")));
    ASSERT_TRUE(other.request(pathOf("font.png")));
}

TEST_F(DecodeAheadTest, WithNoThreadToBeHadThePictureIsDecodedOnTheCallingThread) {
    const std::string atlas = pathOf("atlas.png");
    LogCapture log;
    // The constructor takes the function that starts workers. This one throws as std::thread does
    // when the system has no thread left, and request() must catch it and decode the picture
    // itself.
    DecodeAhead threadless([](std::function<void()>) -> std::thread {
        throw std::system_error(EAGAIN, std::generic_category(), "thread start");
    });
    ASSERT_TRUE(threadless.request(atlas));
    // Done before the request returned: nothing to wait for.
    EXPECT_EQ(threadless.finished(), std::vector<std::string>{atlas});
    EXPECT_EQ(log.count("no worker thread"), 1);
    std::optional<DecodeAhead::Pixels> taken = threadless.take(atlas);
    ASSERT_TRUE(taken.has_value());
    // The current instance is still `ahead`, which has no request for this file, so the texture
    // decodes it on its own.
    EXPECT_EQ(taken->rgba, decodedByTheTexture("atlas.png"));
}

TEST_F(DecodeAheadTest, CallsFromAnotherThreadAreRefusedWithOneLineEach) {
    const std::string atlas = pathOf("atlas.png");
    ASSERT_TRUE(ahead.request(atlas));
    LogCapture log;
    // The thread is joined at once, so these calls never overlap with the main thread's: they are
    // refused for where they come from. A refused call gives its empty answer, so isRequested()
    // says false here although the picture is requested.
    std::thread([&] {
        EXPECT_FALSE(ahead.request(pathOf("font.png")));
        EXPECT_FALSE(ahead.take(atlas).has_value());
        EXPECT_TRUE(ahead.finished().empty());
        EXPECT_FALSE(ahead.isRequested(atlas));
        ahead.setEnabled(false);
        ahead.finishAll();
        ahead.clear();
    }).join();
    for (const char* call :
         {"request", "take", "finished", "isRequested", "setEnabled", "finishAll", "clear"}) {
        EXPECT_EQ(log.count(std::string(call) + " refused: called from a thread other than the main one"), 1)
            << call;
    }
    // Nothing of it changed: the request is still there and requests are still on.
    EXPECT_TRUE(ahead.isRequested(atlas));
    EXPECT_TRUE(ahead.request(pathOf("font.png")));
    // The finishAll() above was refused, so take() itself has to wait if the decode is still
    // running.
    EXPECT_TRUE(ahead.take(atlas).has_value());
}

// The signature and header of a PNG of `width` × `height` pixels, and no image data.
std::string pngHeaderOfSize(std::uint32_t width, std::uint32_t height) {
    // The explicit length keeps the zero bytes; without it the string would end at the first of
    // them.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t side : {width, height}) {
        // PNG stores a side as four bytes, highest first: 4097 becomes 00 00 10 01.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((side >> shift) & 0xFF));
        }
    }
    // Zeros fill the place of the chunk's checksum. The sizes at the limit are accepted all the
    // same, so request() does not depend on it.
    return bytes + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

TEST_F(DecodeAheadTest, PicturesPastTheReadLimitsAreNotRequested) {
    testsupport::TempDirectory folder;
    // The limit is on the product of the sides: 4096 × 4096 and 16777216 × 1 are both 16777216
    // pixels and pass, while one more row or column of 4096 does not.
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        bool isRequested;
    };
    // Both sides of the pixel limit, in each direction, and past anything memory could hold.
    const Case cases[] = {
        {"square_at_limit.png", 4096, 4096, true},  {"wide_past_limit.png", 4097, 4096, false},
        {"high_past_limit.png", 4096, 4097, false}, {"thin_at_limit.png", 16777216, 1, true},
        {"huge.png", 16384, 16384, false},          {"enormous.png", 60000, 60000, false}};
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        std::ofstream(path, std::ios::binary) << pngHeaderOfSize(c.width, c.height);
        // These files have no rows to decode, so the test looks at whether they are accepted and
        // takes nothing.
        EXPECT_EQ(ahead.request(path), c.isRequested) << c.name;
        EXPECT_EQ(ahead.isRequested(path), c.isRequested) << c.name;
    }
    // A file past the byte limit is not read at all (it is sparse: nothing of it is on disk).
    const std::string large = folder.file("large.png");
    std::ofstream(large, std::ios::binary) << pngHeaderOfSize(16, 16);
    // The header still says 16 × 16, well within the pixel limit, so the one byte too many is what
    // gets the file refused. Exactly at the limit, as below, it is accepted.
    std::filesystem::resize_file(large, limits::kImageFileBytes + 1);
    EXPECT_FALSE(ahead.request(large));
    const std::string atLimit = folder.file("at_limit.png");
    std::ofstream(atLimit, std::ios::binary) << pngHeaderOfSize(16, 16);
    std::filesystem::resize_file(atLimit, limits::kImageFileBytes);
    EXPECT_TRUE(ahead.request(atLimit));
}

TEST(DecodeAheadOwner, TheDirectorsDecodeAheadIsTheCurrentOneAndGoesWithIt) {
    // A director left by another test would still own a current instance, so it goes first.
    Director::destroyInstance();
    ASSERT_EQ(DecodeAhead::current(), nullptr);
    Director* director = Director::getInstance();
    EXPECT_EQ(DecodeAhead::current(), &director->getDecodeAhead());
    // Destroying the director must also clear the current pointer, or later textures would look
    // into an instance that is gone.
    Director::destroyInstance();
    EXPECT_EQ(DecodeAhead::current(), nullptr);
}

}  // namespace
}  // namespace engine
