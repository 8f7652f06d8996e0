#pragma once

#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Renderer.h"

// The frames of the twin sheets in tests/fixtures/render/twins (made by make_twins.py there): the same
// trimmed pictures, stored upright in one sheet and turned in the other, drawn one pixel a point at whole
// and in-between positions.
namespace twins {

inline std::string sheet(const char* kind) {
    return std::string(kind) + ".plist";
}

inline engine::FrameSetup frameSetup() {
    engine::FrameSetup setup;
    setup.framePixels = engine::Size(64, 32);
    setup.pointsToPixels = engine::AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 32.0f};
    setup.clearColor = engine::Color4B(10, 20, 30, 255);
    return setup;
}

// Whole pixels, and between them as pieces on a board centred in the frame fall.
inline const std::vector<engine::Vec2> kWholePlaces = {{1, 1}, {12, 3}, {22, 2}, {31, 14}, {44, 9}};
inline const std::vector<engine::Vec2> kEveryPlace = {
    {1, 1}, {12, 3}, {22.5f, 2}, {31, 14.25f}, {44.7f, 9.6f}};

// Draws each frame of `plist` at each place into the frame begun on `renderer`; false when the sheet
// cannot be read.
inline bool drawSheet(engine::Renderer& renderer, const std::string& plist,
                      const std::vector<engine::Vec2>& places = kEveryPlace) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string root = files.getAssetRoot();
    files.setAssetRoot(ZENTROVA_FIXTURE_DIR "/render/twins");
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    const bool added = cache.addSpriteFramesWithFile(plist);
    files.setAssetRoot(root);
    if (!added) {
        return false;
    }
    for (const char* name : {"car.png", "tag.png"}) {
        engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
        if (frame == nullptr) {
            return false;
        }
        engine::QuadBatch batch;
        batch.add(engine::makeFrameQuad(*frame, 1.0f, false, false));
        for (const engine::Vec2 place : places) {
            const engine::Vec2 at = place + engine::Vec2(name[0] == 't' ? 0.0f : 9.0f, 0.0f);
            batch.draw(renderer, engine::AffineTransform{1, 0, 0, 1, at.x, at.y}, frame->getTexture(),
                       engine::Color4B::white());
        }
    }
    cache.removeSpriteFramesFromFile(plist);
    return true;
}

}  // namespace twins
