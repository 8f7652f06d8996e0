/*
 * Loads sprite atlases into SpriteFrameCache and checks the frames, their textures and the log
 * lines that come of it. addSpriteFramesWithFile reads a plist in one of several layouts, keeps
 * its frames by name and shares the atlas texture with TextureCache; getSpriteFrameByName then
 * hands out raw pointers. The caches and FileUtils are singletons, so tests with their own files
 * install a MemoryFileSystem and an asset root before the first load. A LogCapture is made just
 * before the calls whose log lines are counted.
 */
#include "engine/io/SpriteFrameCache.h"

#include "IoTestSupport.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/GeometryStrings.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using SpriteFrameCacheTest = IoFixtureTest;

TEST_F(SpriteFrameCacheTest, ReadsTheClassicFormWithATrimmedAndARotatedFrame) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache.size(), 2u);

    SpriteFrame* button = cache.getSpriteFrameByName("button.png");
    ASSERT_NE(button, nullptr);
    // The button was trimmed from 32 x 16 to 28 x 12: the rect holds what lies in the atlas, the
    // original size keeps the full picture, and the offset records where the trimmed part sits in
    // it.
    EXPECT_EQ(button->getRectInPixels(), Rect(2, 3, 28, 12));
    EXPECT_FALSE(button->isRotated());
    EXPECT_EQ(button->getOffsetInPixels(), Vec2(1, -1));
    EXPECT_EQ(button->getOriginalSizeInPixels(), Size(32, 16));
    ASSERT_NE(button->getTexture(), nullptr);
    EXPECT_EQ(button->getTexture()->getName(), "atlas.png");

    SpriteFrame* car = cache.getSpriteFrameByName("car.png");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->isRotated());
    // The rect of a rotated frame keeps the picture's own width and height, 30 x 20, as the
    // original size shows; the flag alone tells that it lies turned in the atlas.
    EXPECT_EQ(car->getRectInPixels(), Rect(32, 0, 30, 20));
    EXPECT_EQ(car->getOriginalSizeInPixels(), Size(30, 20));
    // Pointers are compared, not names: both frames and TextureCache must share one Texture.
    EXPECT_EQ(car->getTexture(), button->getTexture());
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("atlas.png"), button->getTexture());
}

TEST_F(SpriteFrameCacheTest, ReadsTheNewerFormWithAliasesAndFallsBackToThePlistNameForTheTexture) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas_modern.plist"));
    SpriteFrame* pause = cache.getSpriteFrameByName("pause_bg.png");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getRectInPixels(), Rect(40, 4, 20, 24));
    EXPECT_TRUE(pause->isRotated());
    EXPECT_EQ(pause->getOffsetInPixels(), Vec2(-2, 3));
    EXPECT_EQ(pause->getOriginalSizeInPixels(), Size(24, 30));
    EXPECT_EQ(pause->getTexture()->getName(), "atlas_modern.png");
    // An alias leads to the same frame object, not to a copy.
    EXPECT_EQ(cache.getSpriteFrameByName("pause_bg_copy.png"), pause);
    EXPECT_TRUE(cache.hasSpriteFrame("pause_bg_copy.png"));
    EXPECT_FALSE(cache.getSpriteFrameByName("dot.png")->isRotated());
}

TEST_F(SpriteFrameCacheTest, AMissingFrameIsNullWithOneLineNamingIt) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
    LogCapture capture;
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("main_nothing.png"), nullptr);
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].message, "frame 'main_nothing.png' not found");
    // hasSpriteFrame must stay silent: the count is still 1 afterwards, so a caller can probe for
    // a frame without filling the log.
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasSpriteFrame("main_nothing.png"));
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(SpriteFrameCacheTest, RemovingAFileForgetsOnlyItsFrames) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas_modern.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    // Two frames from each atlas make 4. Adding atlas.plist a second time adds nothing, and the
    // alias pause_bg_copy.png is not counted although it can be looked up.
    EXPECT_EQ(cache.size(), 4u);
    cache.removeSpriteFramesFromFile("atlas_modern.plist");
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache.hasSpriteFrame("pause_bg.png"));
    EXPECT_FALSE(cache.hasSpriteFrame("pause_bg_copy.png"));
    EXPECT_TRUE(cache.hasSpriteFrame("car.png"));
    // Removal must also forget that the file was loaded, or this second load could be skipped and
    // the frame would stay missing.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas_modern.plist"));
    EXPECT_TRUE(cache.hasSpriteFrame("pause_bg.png"));
    cache.removeSpriteFrames();
    EXPECT_EQ(cache.size(), 0u);
}

// The cache remembers its last look-up; every change of the frames must be seen by the next one.
TEST_F(SpriteFrameCacheTest, LookUpsRightAfterAChangeSeeTheChange) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    // This look-up makes car.png the remembered name and the next one repeats it, so the first and
    // the remembered answer are both covered before anything changes.
    SpriteFrame* first = cache.getSpriteFrameByName("car.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("car.png"), first);

    RefPtr<SpriteFrame> replacement = SpriteFrame::createWithTexture(RefPtr<Texture>(first->getTexture()));
    cache.addSpriteFrame(replacement, "car.png");
    EXPECT_EQ(cache.getSpriteFrameByName("car.png"), replacement.get()) << "replaced under the same name";

    cache.removeSpriteFrameByName("car.png");
    // The capture covers the three look-ups that are meant to fail, and each must log its own
    // line; a remembered miss that stayed silent would bring the count below 3.
    LogCapture log;
    EXPECT_EQ(cache.getSpriteFrameByName("car.png"), nullptr) << "removed by name";

    cache.removeSpriteFramesFromFile("atlas.plist");
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    // A successful look-up right before the removal leaves car.png as the last name asked for, the
    // state in which a stale pointer could be returned.
    ASSERT_NE(cache.getSpriteFrameByName("car.png"), nullptr);
    cache.removeSpriteFramesFromFile("atlas.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("car.png"), nullptr) << "removed with its atlas";

    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    ASSERT_NE(cache.getSpriteFrameByName("car.png"), nullptr);
    cache.removeSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameByName("car.png"), nullptr) << "all removed";
    EXPECT_EQ(log.count("frame 'car.png' not found"), 3);
}

TEST_F(SpriteFrameCacheTest, RemovingAnAtlasKeepsFramesAnotherAtlasReplaced) {
    auto files = std::make_shared<MemoryFileSystem>();
    // One byte is enough for an image here, as no test step asks for its size or pixels.
    files->addFile("/mem/a.png", std::string("x"));
    const std::string frame = "<key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    files->addFile("/mem/first.plist", "<plist><dict><key>frames</key><dict>" + frame +
                                           "</dict><key>metadata</key><dict><key>textureFileName</key>"
                                           "<string>a.png</string></dict></dict></plist>");
    files->addFile("/mem/second.plist", "<plist><dict><key>frames</key><dict>" + frame +
                                            "</dict><key>metadata</key><dict><key>textureFileName</key>"
                                            "<string>a.png</string></dict></dict></plist>");
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/mem");
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("first.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("second.plist"));
    // Both atlases define f.png over the same texture, and loading the second made the frame its
    // own. Removing the first must therefore leave the name alone; only the record of which file a
    // frame came from can tell them apart.
    cache.removeSpriteFramesFromFile("first.plist");
    EXPECT_TRUE(cache.hasSpriteFrame("f.png"));
    cache.removeSpriteFramesFromFile("second.plist");
    EXPECT_FALSE(cache.hasSpriteFrame("f.png"));
}

TEST_F(SpriteFrameCacheTest, FramesKeepTheirTextureAliveAfterTheCachesForgetIt) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
    // The look-up gives a raw pointer, so the RefPtr must take its share before the cache is
    // emptied. The frame in turn holds the texture, whose width is still readable after both
    // caches let go.
    RefPtr<SpriteFrame> frame(SpriteFrameCache::getInstance().getSpriteFrameByName("car.png"));
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
}

TEST_F(SpriteFrameCacheTest, ReadsTheOldestFormWithNumbersInsteadOfRectStrings) {
    auto files = std::make_shared<MemoryFileSystem>();
    files->addFile("/mem/old.png", std::string("x"));
    // The frame is written as separate number keys and there is no metadata, so the texture name
    // has to come from the plist: old.plist gives old.png.
    files->addFile(
        "/mem/old.plist",
        std::string(
            "<plist><dict><key>frames</key><dict><key>f.png</key><dict>"
            "<key>x</key><integer>4</integer><key>y</key><integer>6</integer>"
            "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
            "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>"
            "<key>originalWidth</key><integer>14</integer><key>originalHeight</key><integer>16</integer>"
            "</dict></dict></dict></plist>"));
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/mem");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("old.plist"));
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName("f.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRectInPixels(), Rect(4, 6, 10, 12));
    EXPECT_EQ(frame->getOffsetInPixels(), Vec2(1.5f, -1));
    EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(14, 16));
    EXPECT_EQ(frame->getTexture()->getName(), "old.png");
}

// Builds an atlas with the single frame f.png from the body given. With metadata left empty no
// texture is named, so the plist's own name decides.
std::string atlasWith(const std::string& frameBody, const std::string& metadata = "") {
    return "<plist><dict><key>frames</key><dict><key>f.png</key><dict>" + frameBody +
           "</dict></dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

TEST_F(SpriteFrameCacheTest, MalformedAtlasesAddNothingAndLogTheReason) {
    auto files = std::make_shared<MemoryFileSystem>();
    // bad.png exists so that rows without a texture name cannot fail for want of an image instead
    // of for the reason they are meant to show.
    files->addFile("/mem/bad.png", std::string("x"));
    FileUtils::getInstance().setFileSystem(files);
    FileUtils::getInstance().setAssetRoot("/mem");
    // The texts are held as std::string because atlasWith returns temporaries, which a const char*
    // would outlive. In the first rectangle {3} lacks the height; the last two rows have a good
    // rectangle but a bad offset or an absent texture.
    const std::pair<std::string, const char*> cases[] = {
        {"<plist><dict><key>frames</key>", "XML error"},
        {"<plist><dict><key>metadata</key><dict/></dict></plist>", "no 'frames' dictionary"},
        {atlasWith("<key>rotated</key><true/>"), "frame 'f.png' has neither 'frame' nor 'textureRect'"},
        {atlasWith("<key>frame</key><string>{{1,2},{3}}</string>"), "frame 'f.png' has a malformed 'frame'"},
        {atlasWith("<key>frame</key><string>{{a,b},{c,d}}</string>"), "malformed 'frame'"},
        {atlasWith("<key>textureRect</key><string>{{0,0},{4,4}}</string><key>spriteOffset</key><string>{x}</"
                   "string>"),
         "malformed 'spriteOffset'"},
        {atlasWith("<key>frame</key><string>{{0,0},{4,4}}</string>",
                   "<key>textureFileName</key><string>absent.png</string>"),
         "texture 'absent.png' not found"},
    };
    for (const auto& [text, reason] : cases) {
        // Each round puts new text under the same path, so a failed load must leave no record that
        // would keep bad.plist from being read again.
        files->addFile("/mem/bad.plist", text);
        LogCapture capture;
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("bad.plist")) << text;
        ASSERT_EQ(capture.records().size(), 1u) << text;
        EXPECT_NE(capture.records()[0].message.find("bad.plist"), std::string::npos)
            << capture.records()[0].message;
        EXPECT_NE(capture.records()[0].message.find(reason), std::string::npos)
            << capture.records()[0].message;
        EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
    }
}

TEST(GeometryStringsTest, ParsesPointsSizesAndRects) {
    EXPECT_EQ(pointFromString("{1,2}"), Vec2(1, 2));
    EXPECT_EQ(pointFromString(" { -0.5 , 3e1 } "), Vec2(-0.5f, 30));
    EXPECT_EQ(sizeFromString("{40,60}"), Size(40, 60));
    EXPECT_EQ(rectFromString("{{2,3},{40,60}}"), Rect(2, 3, 40, 60));
    // The list covers too few and too many numbers, missing and surplus braces, a missing comma
    // and letters. nan is refused as well, which keeps out a coordinate that would compare unequal
    // to itself.
    const char* malformed[] = {"",     "{}",     "{1}",   "{1,2,3}", "1,2",
                               "{1,2", "{1,2}}", "{a,b}", "{1 2}",   "{1,nan}"};
    for (const char* text : malformed) {
        EXPECT_FALSE(pointFromString(text).has_value()) << text;
    }
    EXPECT_FALSE(rectFromString("{{1,2},{3}}").has_value());
    EXPECT_FALSE(rectFromString("{1,2}").has_value());
}

}  // namespace
}  // namespace engine
