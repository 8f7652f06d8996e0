// Body files of any shape, through the board's loader into Box2D bodies: cached shapes or logged
// skips, never a crash, and every polygon that reaches Box2D is one it can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "Game/Box2D/GB2ShapeCache.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"

namespace {

void installMemoryFiles(const std::shared_ptr<engine::MemoryFileSystem>& memory) {
    static bool installed = false;
    if (!installed) {
        auto& files = engine::FileUtils::getInstance();
        files.setFileSystem(memory);
        files.setAssetRoot("/fuzz");
        installed = true;
    }
}

// Box2D takes a polygon only with 3 to 8 points, convex, with a positive area; a shape breaking that
// here got past the loader's checks.
void checkShape(const b2Shape& shape) {
    if (shape.GetType() != b2Shape::e_polygon) {
        return;
    }
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    if (polygon.m_count < 3 || polygon.m_count > b2_maxPolygonVertices || !polygon.Validate()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::setLogToStderr(false);
    static const auto memory = std::make_shared<engine::MemoryFileSystem>();
    installMemoryFiles(memory);
    memory->addFile("/fuzz/body.plist", std::string(reinterpret_cast<const char*>(data), size));

    GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
    cache->reset();
    // The board loads the player's body at full size and the enemies' at a smaller scale.
    if (!cache->addShapesWithFile("body.plist", 1.0f, 0.75f)) {
        return 0;
    }
    b2World world(b2Vec2(0.0f, 0.0f));
    for (const std::string& name : cache->getBodyNames()) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        b2Body* body = world.CreateBody(&def);
        (void)cache->addFixturesToBody(body, name);
        (void)cache->anchorPointForShape(name);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            checkShape(*fixture->GetShape());
        }
    }
    world.Step(1.0f / 60.0f, 8, 3);
    return 0;
}
