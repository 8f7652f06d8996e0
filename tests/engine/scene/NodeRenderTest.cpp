#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/base/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/scene/TransitionFade.h"

namespace engine {
namespace {

class NodeRenderTest : public RenderFixture {};

TEST_F(NodeRenderTest, SpriteTakesTheOriginalSizeInPoints) {
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->getContentSize(), Size(4, 4));
    EXPECT_EQ(trimmed->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->getContentSize(), Size(4, 2));
    EXPECT_EQ(turned->getSpriteFrameName(), "turned.png");
}

// A sprite keeps the name it was asked for by, whatever becomes of the frame cache, and loses it when
// given a frame without one.
TEST_F(NodeRenderTest, SpriteFrameNamesFollowHowTheFrameWasGiven) {
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("trim.png"));
    ASSERT_TRUE(sprite);
    RefPtr<SpriteFrame> turned(SpriteFrameCache::getInstance().getSpriteFrameByName("turned.png"));
    ASSERT_TRUE(turned);
    SpriteFrameCache::getInstance().removeSpriteFrames();
    EXPECT_EQ(sprite->getSpriteFrameName(), "trim.png");
    ValueMap description;
    sprite->describe(description);
    EXPECT_EQ(description.at("frame").asString(), "trim.png");

    sprite->setSpriteFrame(turned.get(), "a name of more than fifteen characters.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "a name of more than fifteen characters.png");
    sprite->setSpriteFrame(turned.get());
    EXPECT_EQ(sprite->getSpriteFrameName(), "");
    sprite->setSpriteFrame(turned.get(), "");
    EXPECT_EQ(sprite->getSpriteFrameName(), "");
    description.clear();
    sprite->describe(description);
    EXPECT_EQ(description.count("frame"), 0u);
}

TEST_F(NodeRenderTest, MissingFrameFailsCreationWithALogLineNamingIt) {
    LogCapture log;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_GE(log.count("no_such_frame.png"), 1);
    EXPECT_EQ(Sprite::create("no_such_image.png"), nullptr);
}

TEST_F(NodeRenderTest, FramesAreDrawnUprightAtTheirTrimOffset) {
    Sprite* red = Sprite::createWithSpriteFrameName("red.png");
    red->setPosition(10, 10);
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    turned->setPosition(30, 10);
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trim.png");
    trimmed->setPosition(50, 10);
    m_scene->addChild(red);
    m_scene->addChild(turned);
    m_scene->addChild(trimmed);

    const Image image = render();
    EXPECT_EQ(at(image, Vec2(10, 10)), kRed);
    EXPECT_EQ(at(image, Vec2(8.5f, 11.5f)), kRed);
    EXPECT_EQ(at(image, Vec2(12.5f, 10)), kClear);
    // The rotated frame is green on its left half, blue on its right, 4 × 2 points.
    EXPECT_EQ(at(image, Vec2(28.5f, 10)), kGreen);
    EXPECT_EQ(at(image, Vec2(31.5f, 10)), kBlue);
    EXPECT_EQ(at(image, Vec2(30, 11.5f)), kClear);
    // The 2 × 2 trimmed part sits 1 point right and 1 down of the sprite's centre.
    EXPECT_EQ(at(image, Vec2(51, 9)), kWhite);
    EXPECT_EQ(at(image, Vec2(49, 11)), kClear);
}

TEST_F(NodeRenderTest, TintAndOpacityMultiplyThePicture) {
    Sprite* tinted = Sprite::createWithSpriteFrameName("red.png");
    tinted->setPosition(10, 10);
    tinted->setColor(Color3B(166, 166, 166));
    Sprite* faded = Sprite::createWithSpriteFrameName("red.png");
    faded->setPosition(20, 10);
    faded->setOpacity(128);
    Sprite* hidden = Sprite::createWithSpriteFrameName("red.png");
    hidden->setPosition(30, 10);
    hidden->setVisible(false);
    m_scene->addChild(tinted);
    m_scene->addChild(faded);
    m_scene->addChild(hidden);

    const Image image = render();
    EXPECT_EQ(at(image, Vec2(10, 10)), (Pixel{166, 0, 0, 255}));
    const Pixel half = at(image, Vec2(20, 10));
    EXPECT_NEAR(half[0], 128, 2);
    EXPECT_EQ(half[1], 0);
    EXPECT_EQ(at(image, Vec2(30, 10)), kClear);
}

TEST_F(NodeRenderTest, RotatedChildOfAScaledParentIsDrawnWhereTheTreeSays) {
    Node* parent = Node::create();
    parent->setPosition(20, 40);
    parent->setScaleX(2.0f);
    Sprite* child = Sprite::createWithSpriteFrameName("turned.png");
    child->setPosition(5, 0);
    child->setRotation(90.0f);
    parent->addChild(child);
    m_scene->addChild(parent);

    // In the child's space the picture is 4 × 2 points, green on x < 2 and blue on x > 2.
    const Vec2 green = child->convertToWorldSpace(Vec2(1, 1));
    const Vec2 blue = child->convertToWorldSpace(Vec2(3, 1));
    // Worked by hand: the centre lands at (20 + 2 × 5, 40); a clockwise quarter turn sends the picture's
    // left to the top, and the parent's x scale doubles the picture's height across.
    EXPECT_NEAR(green.x, 30.0f, 1e-4f);
    EXPECT_NEAR(green.y, 41.0f, 1e-4f);
    EXPECT_NEAR(blue.x, 30.0f, 1e-4f);
    EXPECT_NEAR(blue.y, 39.0f, 1e-4f);

    const Image image = render();
    EXPECT_EQ(at(image, green), kGreen);
    EXPECT_EQ(at(image, blue), kBlue);
    EXPECT_EQ(at(image, Vec2(31.5f, 41.5f)), kGreen);  // 4 points wide after the parent's scale
    EXPECT_EQ(at(image, Vec2(30, 42.5f)), kClear);     // 4 points tall, not 8
    EXPECT_EQ(at(image, Vec2(33, 40)), kClear);
}

TEST_F(NodeRenderTest, NegativeZChildrenDrawBelowTheirParentOthersAbove) {
    // The parent's white part covers local (2..4, 0..2), i.e. world x 10 to 12, y 8 to 10.
    Sprite* parent = Sprite::createWithSpriteFrameName("trim.png");
    parent->setPosition(10, 10);
    Sprite* below = Sprite::createWithSpriteFrameName("red.png");
    below->setPosition(2, 2);
    parent->addChild(below, -1);
    LayerColor* above = LayerColor::create(Color4B(0, 0, 255, 255), 1, 1);
    above->setPosition(3, 0);
    parent->addChild(above, 1);
    m_scene->addChild(parent);

    const Image image = render();
    EXPECT_EQ(at(image, Vec2(10.5f, 9.5f)), kWhite);  // the parent over the child below it
    EXPECT_EQ(at(image, Vec2(9, 11)), kRed);          // the child below, where the parent is clear
    EXPECT_EQ(at(image, Vec2(11.5f, 8.5f)), kBlue);   // the child above over the parent
}

TEST_F(NodeRenderTest, LabelDrawsItsGlyphsAndSizesFromThem) {
    Label* label = Label::createWithBMFont("font.fnt", "AB");
    ASSERT_TRUE(label);
    // Pen: A advances 5, the A-B kerning takes 1 back, B advances 4: 8 pixels wide, one line of 8.
    EXPECT_EQ(label->getContentSize(), Size(4, 4));
    label->setPosition(10, 30);
    label->setColor(Color3B(0, 255, 0));
    m_scene->addChild(label);

    const Image image = render();
    // Glyphs start 2 pixels below the line's top: rows of y 28 to 31 points.
    EXPECT_EQ(at(image, Vec2(9, 29.5f)), kGreen);   // A
    EXPECT_EQ(at(image, Vec2(11, 29.5f)), kGreen);  // B, kerned against A
    EXPECT_EQ(at(image, Vec2(11.8f, 29.5f)), kClear);
    EXPECT_EQ(at(image, Vec2(9, 31.5f)), kClear);

    label->setString("BA");
    EXPECT_EQ(label->getString(), "BA");
    EXPECT_EQ(label->getContentSize(), Size(4.5f, 4));
    ValueMap description;
    label->describe(description);
    EXPECT_EQ(description["text"].asString(), "BA");
}

TEST_F(NodeRenderTest, LabelOfAMissingFontIsNull) {
    LogCapture log;
    EXPECT_EQ(Label::createWithBMFont("no_such_font.fnt", "x"), nullptr);
    EXPECT_EQ(Label::createWithBMFont("no_such_font.fnt", "y"), nullptr);
    EXPECT_EQ(log.count("no_such_font.fnt"), 1)
        << "a font is read and reported once, however many labels ask";
}

TEST_F(NodeRenderTest, TileMapDrawsItsLayerAndConvertsObjects) {
    TMXTiledMap* map = TMXTiledMap::create("map.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    EXPECT_EQ(map->getContentSize(), Size(12, 8));
    EXPECT_EQ(map->getProperty("kind").asString(), "probe");
    TMXObjectGroup* grid = map->getObjectGroup("grid");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->getObjects().size(), 2u);
    const ValueMap& cell = grid->getObjects()[0].asValueMap();
    EXPECT_EQ(cell.at("x").asFloat(), 4.0f);
    EXPECT_EQ(cell.at("y").asFloat(), 4.0f);
    EXPECT_EQ(cell.at("width").asFloat(), 4.0f);
    EXPECT_EQ(cell.at("height").asFloat(), 4.0f);
    EXPECT_EQ(cell.at("row").asString(), "0");
    EXPECT_EQ(grid->getObject("other").at("y").asFloat(), 0.0f);
    EXPECT_EQ(map->getObjectGroup("enemy"), nullptr);
    TMXLayer* ground = map->getLayer("ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->getTileGIDAt(1, 1), 1u);

    map->setPosition(0, 48);
    m_scene->addChild(map);
    const Image image = render();
    // Top row: tile 1 (red | yellow), tile 2 (green), nothing.
    EXPECT_EQ(at(image, Vec2(1, 54)), kRed);
    EXPECT_EQ(at(image, Vec2(3, 54)), kYellow);
    EXPECT_EQ(at(image, Vec2(6, 54)), kGreen);
    EXPECT_EQ(at(image, Vec2(10, 54)), kClear);
    // Bottom row: tile 2, tile 1 flipped horizontally (yellow | red), tile 1.
    EXPECT_EQ(at(image, Vec2(2, 50)), kGreen);
    EXPECT_EQ(at(image, Vec2(5, 50)), kYellow);
    EXPECT_EQ(at(image, Vec2(7, 50)), kRed);
    EXPECT_EQ(at(image, Vec2(9, 50)), kRed);
    EXPECT_EQ(at(image, Vec2(11, 50)), kYellow);
}

TEST_F(NodeRenderTest, TextureRectShowsAPartOfTheTextureUntrimmed) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    // The stored region's bottom half (blue), 2 × 2 points from (4, 2) of the sheet.
    sprite->setTextureRect(Rect(4, 2, 2, 2));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_FALSE(sprite->getSpriteFrame()->isRotated());
    sprite->setPosition(10, 10);
    m_scene->addChild(sprite);
    const Image image = render();
    EXPECT_EQ(at(image, Vec2(10, 10)), kBlue);
    EXPECT_EQ(at(image, Vec2(11.5f, 10)), kClear);
}

TEST_F(NodeRenderTest, FadeTransitionDrawsTheBlackOverlayOverTheOutgoingScene) {
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255));
    m_scene->addChild(white);
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next));
    m_harness->step(1);
    m_harness->advance(0.25);  // a quarter through: the white is half covered by black
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, m_scene);
    m_scene = running;
    const Pixel quarter = at(render(), Vec2(32, 32));
    EXPECT_GT(quarter[0], 60);
    EXPECT_LT(quarter[0], 200);
    EXPECT_EQ(quarter[0], quarter[2]);
    m_harness->advance(0.5);  // three quarters: the blue scene half shown
    const Pixel threeQuarters = at(render(), Vec2(32, 32));
    EXPECT_EQ(threeQuarters[0], 0);
    EXPECT_GT(threeQuarters[2], 60);
    EXPECT_LT(threeQuarters[2], 200);
}

TEST_F(NodeRenderTest, TheSameSceneRendersToTheSamePngBytes) {
    LayerColor* background = LayerColor::create(Color4B(20, 40, 60, 255));
    m_scene->addChild(background, -10);
    Node* parent = Node::create();
    parent->setPosition(32, 32);
    parent->setScale(1.5f);
    parent->setRotation(17.0f);
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    sprite->setRotation(-33.0f);
    sprite->setOpacity(200);
    parent->addChild(sprite);
    Label* label = Label::createWithBMFont("font.fnt", "ABBA", TextAlignment::Center);
    label->setPosition(5, 12);
    parent->addChild(label);
    m_scene->addChild(parent);
    TMXTiledMap* map = TMXTiledMap::create("map.tmx");
    map->setScaleY(0.7f);
    m_scene->addChild(map);

    const std::vector<uint8_t> first = encodePng(render());
    const std::vector<uint8_t> second = encodePng(render());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace engine
