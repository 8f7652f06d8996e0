#pragma once

#include <string>

#include <box2d/box2d.h>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

/// A piece of the board: its picture node (a child of the board) paired with its body in the board's
/// world. The body is remade whenever the piece turns static or dynamic; whoever remakes it destroys the
/// previous one first (`destroyBody`).
class PhysicsSprite {
public:
    virtual ~PhysicsSprite();
    PhysicsSprite(const PhysicsSprite&) = delete;
    PhysicsSprite& operator=(const PhysicsSprite&) = delete;

    /// The world new bodies are made in (not owned).
    void setWorld(b2World* world) { m_world = world; }
    /// The type of the next body: 0 static, 1 dynamic, 2 kinematic, anything else dynamic.
    void setBodyType(int kind);
    /// The type the next body gets.
    b2BodyType getBodyType() const { return m_bodyType; }
    /// Makes a new body at the picture's position (÷ 32) with the fixtures of the cached body `name`, and
    /// moves the picture's anchor to the cached anchor point. When `name` is not cached no body is made:
    /// false, and the piece has no body. The piece must have none yet (`destroyBody` first): over a live
    /// body it asserts, then makes none and returns false, the live body kept.
    bool LoadBody(const std::string& name);
    /// Destroys the current body in the world (nothing without one).
    void destroyBody();

    /// Makes a body of `kind` (see `setBodyType`) with this piece's outline.
    virtual void createBody(int kind) = 0;
    /// Makes the body the piece has while it is dragged.
    virtual void select() = 0;

    /// Whether the piece may move toward larger coordinates along its axis.
    virtual bool getMoveUp() const = 0;
    virtual void setMoveUp(bool moveUp) = 0;
    /// Whether the piece may move toward smaller coordinates along its axis.
    virtual bool getMoveDown() const = 0;
    virtual void setMoveDown(bool moveDown) = 0;
    /// True for a piece that moves along the vertical axis.
    virtual bool isVertical() const = 0;

    /// The picture node (kept alive by this object as well as by the board).
    engine::Sprite* getSprite() const { return m_sprite.get(); }
    /// The current body, or null.
    b2Body* getBody() const { return m_body; }

protected:
    PhysicsSprite() = default;

    /// Makes the picture from the frame `frameName` at `position` with the scale; false without the frame.
    bool initSprite(const std::string& frameName, engine::Vec2 position, float scaleX, float scaleY);
    /// The body-making steps shared by `createBody` and `select`: `setBodyType(kind)`, then the body
    /// (none when `name` is not cached).
    void makeBody(int kind, const std::string& name);

private:
    engine::RefPtr<engine::Sprite> m_sprite;
    b2Body* m_body = nullptr;
    b2World* m_world = nullptr;
    b2BodyType m_bodyType = b2_staticBody;
};
