#include "engine/io/DecodeAhead.h"

#include "IoTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class DecodeAheadTest : public IoFixtureTest {
protected:
    ~DecodeAheadTest() override {
        DecodeAhead::setEnabled(true);
        DecodeAhead::clear();
    }

    static std::string pathOf(const std::string& name) {
        return FileUtils::getInstance().fullPathForFilename(name);
    }

    // The texture's pixels as it decodes them itself, nothing requested.
    static std::vector<std::uint8_t> decodedByTheTexture(const std::string& name) {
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
        EXPECT_FALSE(DecodeAhead::isRequested(pathOf(name))) << name << " was not taken";
        EXPECT_EQ(texture->getPixelsWide() * texture->getPixelsHigh() * 4, static_cast<int>(ahead.size()));
        EXPECT_EQ(ahead, decodedByTheTexture(name)) << name;
    }
}

TEST_F(DecodeAheadTest, ARequestTwiceDecodesOnceAndAMissingFileStartsNothing) {
    const std::string atlas = pathOf("atlas.png");
    ASSERT_TRUE(DecodeAhead::request(atlas));
    ASSERT_TRUE(DecodeAhead::request(atlas));
    DecodeAhead::finishAll();
    ASSERT_TRUE(DecodeAhead::take(atlas).has_value());
    EXPECT_FALSE(DecodeAhead::take(atlas).has_value());
    EXPECT_FALSE(DecodeAhead::request(pathOf("atlas.png") + ".missing"));
    EXPECT_FALSE(DecodeAhead::isRequested(atlas + ".missing"));
}

TEST_F(DecodeAheadTest, BytesThatDoNotDecodeGiveNothingToTake) {
    const std::string plist = pathOf("atlas.plist");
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

}  // namespace
}  // namespace engine
