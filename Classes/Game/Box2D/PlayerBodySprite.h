#pragma once

#include "Game/Box2D/PhysicsSprite.h"

/// The player car: picture "main_player.png", body "main_player", always moving up and down.
class PlayerBodySprite : public PhysicsSprite {
public:
    PlayerBodySprite() = default;

    /// Makes the picture at `position` (points) with the scale; false when the frame is missing.
    bool init(engine::Vec2 position, float scaleX, float scaleY);

    void createBody(int kind) override;
    /// A dynamic body.
    void select() override;

    bool getMoveUp() const override { return m_moveUp; }
    void setMoveUp(bool moveUp) override { m_moveUp = moveUp; }
    bool getMoveDown() const override { return m_moveDown; }
    void setMoveDown(bool moveDown) override { m_moveDown = moveDown; }
    bool isVertical() const override { return true; }

private:
    bool m_moveUp = false;
    bool m_moveDown = false;
};
