#pragma once

#include "engine/scene/Sprite.h"

/// One resting place of the grid: a hidden picture whose bounding box is the cell's rectangle.
class CellSprite : public engine::Sprite {
public:
    /// A cell showing "main_enemy_5.png", autoreleased; null when the frame is missing.
    static CellSprite* create();

    bool init() override;

    /// The cell's number from the stage file (0 until set).
    virtual int getId() const { return m_id; }
    virtual void setId(int id) { m_id = id; }

protected:
    CellSprite() = default;

private:
    int m_id = 0;
};
