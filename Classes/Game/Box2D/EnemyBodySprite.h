#pragma once

#include <string>

#include "Game/Box2D/PhysicsSprite.h"

/// An obstructing car (types 1 to 4) or a piece that never moves (type 5, also every block): picture
/// "main_enemy_N.png", body "main_enemy_N".
class EnemyBodySprite : public PhysicsSprite {
public:
    EnemyBodySprite() = default;

    /// Makes the picture of `type` at `position` (points) with the scale; false when the frame is missing.
    bool init(engine::Vec2 position, int type, bool isUpDown, float scaleX, float scaleY);

    void createBody(int kind) override;
    /// A dynamic body, or a static one for type 5 (it can be picked but never moves).
    void select() override;

    bool getMoveUp() const override { return m_moveUp; }
    void setMoveUp(bool moveUp) override { m_moveUp = moveUp; }
    bool getMoveDown() const override { return m_moveDown; }
    void setMoveDown(bool moveDown) override { m_moveDown = moveDown; }
    bool isVertical() const override { return m_isUpDown; }

    /// True for a car that moves along the vertical axis.
    virtual bool getIsUpDown() const { return m_isUpDown; }
    virtual void setIsUpDown(bool isUpDown) { m_isUpDown = isUpDown; }
    /// The cached body name, "main_enemy_N".
    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    /// The piece type, 1 to 5.
    int getType() const { return m_type; }

private:
    int m_type = 0;
    bool m_moveUp = false;
    bool m_moveDown = false;
    bool m_isUpDown = false;
    std::string m_name;
};
