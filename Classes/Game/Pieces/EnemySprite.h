#pragma once

#include <string>

#include "engine/scene/Sprite.h"

/// Template from which the board measures an obstructing car: fitted to the stage object, then read
/// back (position, scale, axis); never shown or kept.
class EnemySprite : public engine::Sprite {
public:
    /// A template showing `frameName` and named after it, moving up and down when `isUpDown`;
    /// autoreleased, null when the frame is missing.
    static EnemySprite* create(std::string frameName, bool isUpDown);

    using Sprite::init;
    bool init(std::string frameName, bool isUpDown);

    /// True for a car that moves along the vertical axis.
    virtual bool getIsUpDown() const { return m_isUpDown; }
    virtual void setIsUpDown(bool isUpDown) { m_isUpDown = isUpDown; }

protected:
    EnemySprite() = default;

private:
    bool m_isUpDown = false;
};
