/*
 * Paints the demo's pictures in code and hands them out as sprites and buttons. The first request
 * for a picture runs a shading function over its pixels and stores the result in the shared sprite
 * frame cache under a fixed name, and later requests reuse that frame. Colour is set on the sprite
 * rather than in the pixels, so one white car picture serves cars of different colours. Titles are
 * different: they depend on a font file and may come back null.
 */
#include "DemoArt.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/Texture.h"
#include "engine/scene/Label.h"

namespace desktop {
namespace {

using Shade = std::function<engine::Color4B(int x, int y)>;

// Registers a frame of `width` × `height` pixels painted by `shade`, once.
engine::SpriteFrame* paintedFrame(const std::string& name, int width, int height, const Shade& shade) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    // The name alone decides whether to paint. A second call with the same name but another size
    // or `shade` gets the first picture back, so each picture needs its own name.
    if (!cache.hasSpriteFrame(name)) {
        std::vector<std::uint8_t> pixels;
        pixels.reserve(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const engine::Color4B c = shade(x, y);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        cache.addSpriteFrame(engine::SpriteFrame::createWithTexture(
                                 engine::Texture::createWithPixels(name, width, height, std::move(pixels))),
                             name);
    }
    return cache.getSpriteFrameByName(name);
}

// Inside a rectangle with corners rounded by `radius`.
bool insideRounded(int x, int y, int width, int height, int radius) {
    // Moves the point to the nearest corner-circle centre, or leaves a coordinate alone on the
    // straight stretches, then compares squared distances. For 64 × 128 with radius 14, (2, 3) is
    // measured from (14, 14): 144 + 121 = 265 exceeds 196, so it is outside. Coordinates beyond
    // the rectangle also come out as outside.
    const int cx = x < radius ? radius : (x >= width - radius ? width - radius - 1 : x);
    const int cy = y < radius ? radius : (y >= height - radius ? height - radius - 1 : y);
    const int dx = x - cx;
    const int dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

engine::Sprite* DemoArt::createCar(engine::Color3B color) {
    // White body with dark windows; the node's colour tints the body.
    engine::SpriteFrame* frame = paintedFrame("demo_car.png", 64, 128, [](int x, int y) {
        if (!insideRounded(x, y, 64, 128, 14)) {
            return engine::Color4B(0, 0, 0, 0);
        }
        const bool isWindshield = y >= 30 && y < 50 && x >= 10 && x < 54;
        const bool isRearWindow = y >= 96 && y < 110 && x >= 12 && x < 52;
        if (isWindshield || isRearWindow) {
            return engine::Color4B(40, 48, 64, 255);
        }
        const bool isLight = y < 8 && (x < 18 || x >= 46);
        return isLight ? engine::Color4B(255, 250, 200, 255) : engine::Color4B(255, 255, 255, 255);
    });
    engine::Sprite* car = engine::Sprite::createWithSpriteFrame(frame);
    car->setColor(color);
    return car;
}

engine::MenuItemSprite* DemoArt::createButton(engine::MenuCallback callback) {
    engine::SpriteFrame* frame = paintedFrame("demo_button.png", 200, 72, [](int x, int y) {
        if (!insideRounded(x, y, 200, 72, 24)) {
            return engine::Color4B(0, 0, 0, 0);
        }
        // The same shape moved in by 4 pixels and made 8 smaller each way leaves a 4-pixel border.
        // Shifted coordinates may be negative here, which `insideRounded` handles.
        const bool isEdge = !insideRounded(x - 4, y - 4, 192, 64, 20);
        // A triangle pointing right: at x = 84 it reaches 17 rows either side of row 36, and at x
        // = 119 just row 36 is left.
        const bool isArrow = x >= 84 && x < 120 && std::abs(y - 36) * 2 < 120 - x;
        if (isArrow) {
            return engine::Color4B(255, 255, 255, 255);
        }
        return isEdge ? engine::Color4B(250, 200, 40, 255) : engine::Color4B(230, 120, 20, 255);
    });
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrame(frame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrame(frame);
    pressed->setColor(engine::Color3B(166, 166, 166));
    return engine::MenuItemSprite::create(normal, pressed, std::move(callback));
}

engine::Node* DemoArt::createTitle(const std::string& text) {
    // Without the font file there is no title, so callers must check for null.
    if (!engine::FileUtils::getInstance().isFileExist("main_font.fnt")) {
        return nullptr;
    }
    return engine::Label::createWithBMFont("main_font.fnt", text, engine::TextAlignment::Center);
}

}  // namespace desktop
