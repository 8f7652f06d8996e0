#include "Game/Box2D/PhysicsSprite.h"

#include <cassert>
#include <cstdint>

#include "Game/Box2D/GB2ShapeCache.h"
#include "Game/Box2D/PhysicsScale.h"

PhysicsSprite::~PhysicsSprite() = default;

void PhysicsSprite::setBodyType(int kind) {
    switch (kind) {
        case 0:
            m_bodyType = b2_staticBody;
            break;
        case 2:
            m_bodyType = b2_kinematicBody;
            break;
        default:
            m_bodyType = b2_dynamicBody;
            break;
    }
}

bool PhysicsSprite::LoadBody(const std::string& name) {
    assert(m_world && m_sprite && "LoadBody needs a world and a picture");
    assert(!m_body && "LoadBody over a live body: destroyBody first");
    if (m_body) {
        return false;
    }
    GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
    // A body without fixtures would pass through every wall; the board refuses such a stage.
    if (!cache->getBodyDef(name)) {
        m_body = nullptr;
        return false;
    }
    b2BodyDef def;
    def.type = m_bodyType;
    const engine::Vec2 position = m_sprite->getPosition();
    def.position.Set(position.x / kPointsPerMeter, position.y / kPointsPerMeter);
    // Box2D 2.4's library has no SetUserData; the picture goes in through the definition.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(static_cast<engine::Node*>(m_sprite.get()));
    m_body = m_world->CreateBody(&def);
    m_body->SetFixedRotation(true);
    cache->addFixturesToBody(m_body, name);
    m_sprite->setAnchorPoint(cache->anchorPointForShape(name));
    return true;
}

void PhysicsSprite::destroyBody() {
    if (m_body) {
        m_world->DestroyBody(m_body);
        m_body = nullptr;
    }
}

bool PhysicsSprite::initSprite(const std::string& frameName, engine::Vec2 position, float scaleX,
                               float scaleY) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) {
        return false;
    }
    m_sprite = engine::RefPtr<engine::Sprite>(sprite);
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    sprite->setPosition(position);
    return true;
}

void PhysicsSprite::makeBody(int kind, const std::string& name) {
    setBodyType(kind);
    if (!LoadBody(name)) {
        return;
    }
    // No SetTransform to the body's position with angle 0: the body was just made there with angle 0,
    // and setting the same transform again only re-tests every fixture against the broad phase.
    m_body->SetFixedRotation(true);
    m_body->SetBullet(true);
}
