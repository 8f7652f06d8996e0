#pragma once

#include <cstddef>
#include <string>

namespace engine {
class TMXObjectGroup;
class TMXTiledMap;
}  // namespace engine

/// The object groups of a stage file that the board builds from.
enum class StageGroup {
    Goal,   ///< "goal": the goal marker (named 1) and the body lengths (named 2, others)
    Enemy,  ///< "enemy": the player car (named 0) and the cars of types 1 to 5
    Block,  ///< "block": the walls; a stage may have none
    Grid,   ///< "grid": the hidden cells, named by their number
};

/// One usable object of a stage file: a rectangle in board points, y already moved by the board offset.
struct StageObject {
    float x = 0.0f;         ///< left edge, in points
    float y = 0.0f;         ///< bottom edge, in points
    float width = 0.0f;     ///< in points, not negative (positive but in the goal group)
    float height = 0.0f;    ///< in points, not negative (positive but in the goal group)
    int name = 0;           ///< the object's name as a whole number; 0 for blocks, which need none
    bool isUpDown = false;  ///< the "upndown" property of a car of types 1 to 5
    bool isVisible = true;  ///< the object's visibility ("visible", or its own when it has none)
};

/// Reads the stage file's objects for the board: each one checked (finite and within ±100,000 points,
/// a usable size, a whole-number name, a car's type and "upndown"), and one log line naming the file,
/// the group and the object for each one skipped. The map must outlive the reader.
class StageReader {
public:
    /// A reader of `map`, read from `file`, whose objects move up by `offsetY` points.
    StageReader(const engine::TMXTiledMap& map, std::string file, float offsetY);

    /// True when the groups "goal", "enemy" and "grid" are there; else false, with one line naming the
    /// first one missing.
    [[nodiscard]] bool hasRequiredGroups() const;
    /// Objects in the group, usable or not; 0 when there is no such group.
    std::size_t objectCount(StageGroup group) const;
    /// Calls `use(index, object)` with each usable object of `group`, in file order; a missing "block"
    /// group gets a warning line, since the board then has no walls.
    template <typename Use>
    void forEachObject(StageGroup group, Use&& use) const {
        const std::size_t count = openGroup(group);
        for (std::size_t i = 0; i < count; ++i) {
            StageObject object;
            if (readObject(group, i, object)) {
                use(i, object);
            }
        }
    }
    /// One log line for an object of `group` that the board skips, and why.
    void skipObject(StageGroup group, std::size_t index, const std::string& why) const;

    /// The stage file's name, as log lines give it.
    const std::string& getFile() const { return m_file; }

private:
    static constexpr std::size_t kGroupCount = 4;

    const engine::TMXObjectGroup* groupOf(StageGroup group) const {
        return m_groups[static_cast<std::size_t>(group)];
    }
    /// Objects in `group`; 0, with the warning of a missing "block" group, when there is no such group.
    std::size_t openGroup(StageGroup group) const;
    /// Reads object `index` of `group`; false, with its line, when it cannot be used.
    bool readObject(StageGroup group, std::size_t index, StageObject& object) const;

    const engine::TMXObjectGroup* m_groups[kGroupCount] = {};  // the map's, null when missing
    std::string m_file;
    float m_offsetY = 0.0f;
};
