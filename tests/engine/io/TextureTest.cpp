/*
 * Checks how a Texture gets its size and pixels and how TextureCache shares and drops textures.
 * addImage makes one Texture per name; the size comes from the PNG header alone, while the RGBA
 * bytes are decoded by pixels(), kept, and dropped by releasePixels(). copyPixelsTo() writes them
 * into a caller's buffer without keeping them. Textures are reference counted, so one goes only
 * when neither the cache nor a RefPtr holds it, and registered listeners then hear of it.
 */
#include "engine/io/Texture.h"

#include "IoTestSupport.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

static_assert(!std::is_copy_constructible_v<Texture>, "textures are shared, never copied");

using TextureTest = IoFixtureTest;

TEST_F(TextureTest, SizeComesFromTheHeaderWithoutDecoding) {
    Texture* texture = TextureCache::getInstance().addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName(), "atlas.png");
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getPixelsHigh(), 32);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(64, 32));
    EXPECT_FALSE(texture->hasPixels());
}

TEST_F(TextureTest, PixelsAreDecodedAsRgbaOnRequest) {
    Texture* texture = TextureCache::getInstance().addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    EXPECT_TRUE(texture->hasPixels());
    const auto pixel = [&](int x, int y) {
        // Pixels lie row after row, four bytes each: (5, 7) starts at (7 * 64 + 5) * 4 = 1812. The
        // lambda reads through the reference taken above, so it is called only before
        // releasePixels().
        const std::size_t at = (static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4;
        return std::vector<int>{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(5, 7), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(40, 31), (std::vector<int>{0, 0, 255, 128}));
    texture->releasePixels();
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->getPixelsWide(), 64);
    // Releasing drops just the bytes: the size stays, and this call decodes the image again.
    EXPECT_EQ(texture->pixels().size(), 64u * 32u * 4u);
}

TEST_F(TextureTest, AFileThatIsNotAPngHasNoSizeAndOneLogLine) {
    auto files = std::make_shared<MemoryFileSystem>();
    files->addFile("/mem/bad.png", "not a png at all");
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/mem");
    LogCapture capture;
    Texture* texture = TextureCache::getInstance().addImage("bad.png");
    // A file that exists but is not a PNG still gives a Texture, marked invalid. Three questions
    // are then put to it, and together they may log the failure once only.
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isValid());
    EXPECT_EQ(texture->getPixelsWide(), 0);
    EXPECT_TRUE(texture->pixels().empty());
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.count("bad.png: not a PNG"), 1);
}

// The signature and header chunk of a PNG of `width` × `height` RGBA pixels, without any image data:
// all the header read looks at.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end. The 16 bytes are 8 of signature, 4 for the chunk length 13 and 4 for the chunk name.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t side : {width, height}) {
        // PNG stores numbers with the high byte first, so 4096 = 0x1000 goes out as 00 00 10 00.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((side >> shift) & 0xFF));
        }
    }
    // These five bytes complete the 13 of the chunk: 8 bits per channel, colour type 6 for RGBA,
    // then zero for compression, filter and interlace. Four zero bytes fill the checksum's place.
    bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return bytes;
}

// An image beyond the pixel limit is refused from its header, before anything is decoded.
TEST_F(TextureTest, AnImageOfMorePixelsThanTheLimitHasNoSizeAndOneLogLine) {
    auto files = std::make_shared<MemoryFileSystem>();
    // 16384 x 16384 is 268435456 pixels, 16 times the limit, while 4096 x 4096 is exactly 16777216
    // and must pass. Only the width of the second is asked for, as neither file has image data to
    // decode.
    files->addFile("/mem/huge.png", pngHeader(16384, 16384));
    files->addFile("/mem/edge.png", pngHeader(4096, 4096));
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/mem");
    LogCapture capture;
    Texture* huge = TextureCache::getInstance().addImage("huge.png");
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->isValid());
    EXPECT_TRUE(huge->pixels().empty());
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.count("huge.png: 16384 x 16384 pixels, more than the limit of 16777216"), 1);
    Texture* edge = TextureCache::getInstance().addImage("edge.png");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getPixelsWide(), 4096) << "the limit itself is taken";
}

TEST_F(TextureTest, AMissingImageIsNullWithALogLine) {
    LogCapture capture;
    // Unlike a broken file, a missing one gives no Texture at all and leaves no entry in the
    // cache.
    EXPECT_EQ(TextureCache::getInstance().addImage("nothing.png"), nullptr);
    EXPECT_EQ(capture.count("nothing.png: image not found"), 1);
    EXPECT_EQ(TextureCache::getInstance().size(), 0u);
}

TEST_F(TextureTest, TexturesMadeFromPixelsNeedNoFile) {
    RefPtr<Texture> texture = Texture::createWithPixels("solid", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(texture->isValid());
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(2, 1));
    EXPECT_EQ(texture->pixels()[7], 8);
}

TEST_F(TextureTest, PixelsAreWrittenIntoAGivenBufferWithoutBeingKept) {
    Texture* file = TextureCache::getInstance().addImage("atlas.png");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> written(64 * 32 * 4, 0xAB);
    ASSERT_TRUE(file->copyPixelsTo(written.data(), written.size()));
    // This has to be asked before the next line, where pixels() decodes the image and keeps it.
    EXPECT_FALSE(file->hasPixels());
    EXPECT_EQ(written, file->pixels());
    // Pixels held (here those just decoded) are copied.
    std::vector<std::uint8_t> again(written.size());
    ASSERT_TRUE(file->copyPixelsTo(again.data(), again.size()));
    EXPECT_EQ(again, written);
    // The buffer is one pixel, 4 bytes, too small and is refused.
    EXPECT_FALSE(file->copyPixelsTo(again.data(), again.size() - 4));

    RefPtr<Texture> made = Texture::createWithPixels("solid", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<std::uint8_t> copied(8);
    ASSERT_TRUE(made->copyPixelsTo(copied.data(), copied.size()));
    EXPECT_EQ(copied, made->pixels());
}

TEST_F(TextureTest, APngThatDoesNotDecodeIsWrittenNowhereWithOneLogLine) {
    // A valid header whose image data is missing.
    auto files = std::make_shared<MemoryFileSystem>();
    files->addFile("/mem/cut.png", pngHeader(4, 2));
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/mem");
    LogCapture capture;
    Texture* texture = TextureCache::getInstance().addImage("cut.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->isValid());
    std::vector<std::uint8_t> rgba(4 * 2 * 4);
    EXPECT_FALSE(texture->copyPixelsTo(rgba.data(), rgba.size()));
    EXPECT_FALSE(texture->copyPixelsTo(rgba.data(), rgba.size()));
    EXPECT_TRUE(texture->pixels().empty());
    // Two tries to copy and one call of pixels() fail, yet the reason is logged once.
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(TextureTest, TheCacheMakesEachTextureOnceAndRemovesByName) {
    TextureCache& cache = TextureCache::getInstance();
    Texture* first = cache.addImage("atlas.png");
    EXPECT_EQ(cache.addImage("atlas.png"), first);
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), first);
    EXPECT_EQ(cache.getTextureForKey("font.png"), nullptr);
    cache.removeTextureForKey("atlas.png");
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), nullptr);
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureTest, RemovingUnusedTexturesKeepsTheOnesStillHeld) {
    TextureCache& cache = TextureCache::getInstance();
    RefPtr<Texture> held(cache.addImage("atlas.png"));
    cache.addImage("font.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), held.get());
    EXPECT_EQ(cache.getTextureForKey("font.png"), nullptr);
    // Counted after font.png has gone, so an unchanged number shows that emptying the cache
    // destroyed nothing: held is then the last owner, hence the reference count of 1.
    const long alive = Ref::liveCount();
    cache.removeAllTextures();
    EXPECT_EQ(Ref::liveCount(), alive);
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

struct ReleaseRecorder : TextureReleaseListener {
    // The texture is on its way out during this call, so its name is copied and no reference to it
    // is kept.
    void textureReleased(const Texture& texture) override { released.push_back(texture.getName()); }
    std::vector<std::string> released;
};

TEST_F(TextureTest, ReleaseListenersHearOfEveryTextureThatGoesUntilRemoved) {
    ReleaseRecorder recorder;
    // The listener is a pointer to a local object and has to be taken off before recorder goes out
    // of scope. The checks in between are EXPECT, not ASSERT, so none of them returns early and
    // skips the removal.
    Texture::addReleaseListener(&recorder);
    TextureCache& cache = TextureCache::getInstance();
    RefPtr<Texture> held(cache.addImage("atlas.png"));
    cache.addImage("font.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(recorder.released, std::vector<std::string>{"font.png"});
    cache.removeAllTextures();
    // atlas.png outlives the emptied cache through held and is reported only when this last
    // reference goes, hence second in the list.
    held.reset();
    EXPECT_EQ(recorder.released, (std::vector<std::string>{"font.png", "atlas.png"}));
    Texture::removeReleaseListener(&recorder);
    // The RefPtr returned here is a temporary, so the texture dies at the end of the statement,
    // and the removed listener must not hear of it.
    Texture::createWithPixels("gone", 1, 1, {0, 0, 0, 0});
    EXPECT_EQ(recorder.released.size(), 2u);
}

}  // namespace
}  // namespace engine
