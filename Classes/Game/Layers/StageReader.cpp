#include "Game/Layers/StageReader.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/ParseNumber.h"
#include "engine/scene/TMXObjectGroup.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

// The board's lines, wherever they are written.
const char* const kLogTag = "GameLayer";
// A stage lies within a few hundred points; a number beyond this is refused before it reaches Box2D.
constexpr float kMaxStageNumber = 100000.0f;

// The groups' names in the file, in the order of StageGroup.
const char* const kGroupNames[] = {"goal", "enemy", "block", "grid"};
static_assert(std::size(kGroupNames) == static_cast<std::size_t>(StageGroup::Grid) + 1);

const char* groupName(StageGroup group) {
    return kGroupNames[static_cast<std::size_t>(group)];
}

// A stage object's name as a whole number that fits an int, blanks allowed around it as around the map's
// numbers (the name comes from an XML attribute, so it holds no NUL).
bool readWholeNumber(const std::string& text, int& out) {
    const engine::ParsedNumber<int> number = engine::parseNumberAmidBlanks<int>(text.c_str());
    if (!number.ok()) {
        return false;
    }
    out = number.value;
    return true;
}

// The first of the object's numbers (y last: the file's height enters it) that must not reach Box2D or
// the layout (not finite, or beyond ±100,000 points), or null.
const char* badNumber(const StageObject& object) {
    const std::pair<const char*, float> numbers[] = {
        {"x", object.x}, {"width", object.width}, {"height", object.height}, {"y", object.y}};
    for (const auto& [attribute, value] : numbers) {
        if (!std::isfinite(value) || std::fabs(value) > kMaxStageNumber) {
            return attribute;
        }
    }
    return nullptr;
}

// Why an object of `group` cannot be used, or empty when it can.
std::string readRectangle(const engine::MapObject& source, float offsetY, StageGroup group,
                          StageObject& object) {
    object.x = source.x;
    object.y = source.y + offsetY;
    object.width = source.width;
    object.height = source.height;
    object.isVisible = source.visible;
    if (const char* bad = badNumber(object)) {
        return std::string("its \"") + bad + "\" is not a finite number within ±" +
               std::to_string(static_cast<int>(kMaxStageNumber));
    }
    if (object.width < 0.0f || object.height < 0.0f) {
        return "its width and height must not be negative";
    }
    // A template cannot be fitted to an empty rectangle; only the goal group reads such sizes.
    if ((!(object.width > 0.0f) || !(object.height > 0.0f)) && group != StageGroup::Goal) {
        return "its width and height must be positive";
    }
    if (group != StageGroup::Block && !readWholeNumber(source.name, object.name)) {
        return "its \"name\" '" + source.name + "' is not a whole number";
    }
    return {};
}

// Why an enemy other than the player's car cannot be used, or empty when it can.
std::string readCar(const engine::MapObject& source, StageObject& object) {
    if (object.name == 0) {
        return {};
    }
    const engine::Value* upndown = source.findProperty("upndown");
    if (!upndown) {
        return "no \"upndown\"";
    }
    if (object.name < 1 || object.name > 5) {
        return "no car type " + std::to_string(object.name) + " (1 to 5)";
    }
    object.isUpDown = upndown->asBool();
    return {};
}

}  // namespace

StageReader::StageReader(const engine::TMXTiledMap& map, std::string file, float offsetY)
    : m_file(std::move(file)), m_offsetY(offsetY) {
    for (std::size_t group = 0; group < kGroupCount; ++group) {
        m_groups[group] = map.getObjectGroup(groupName(static_cast<StageGroup>(group)));
    }
}

bool StageReader::hasRequiredGroups() const {
    for (const StageGroup group : {StageGroup::Goal, StageGroup::Enemy, StageGroup::Grid}) {
        if (!groupOf(group)) {
            engine::logPrint(engine::LogPriority::Error, kLogTag, "%s: no object group '%s'", m_file.c_str(),
                             groupName(group));
            return false;
        }
    }
    return true;
}

std::size_t StageReader::objectCount(StageGroup group) const {
    const engine::TMXObjectGroup* objects = groupOf(group);
    return objects ? objects->getMapObjects().size() : 0;
}

std::size_t StageReader::openGroup(StageGroup group) const {
    if (!groupOf(group) && group == StageGroup::Block) {
        engine::logPrint(engine::LogPriority::Warn, kLogTag,
                         "%s: no object group 'block': the board has no walls", m_file.c_str());
    }
    return objectCount(group);
}

bool StageReader::readObject(StageGroup group, std::size_t index, StageObject& object) const {
    const engine::MapObject& source = groupOf(group)->getMapObjects()[index];
    std::string problem = readRectangle(source, m_offsetY, group, object);
    if (problem.empty() && group == StageGroup::Enemy) {
        problem = readCar(source, object);
    }
    if (!problem.empty()) {
        skipObject(group, index, problem);
        return false;
    }
    return true;
}

void StageReader::skipObject(StageGroup group, std::size_t index, const std::string& why) const {
    engine::logPrint(engine::LogPriority::Error, kLogTag, "%s: group '%s' object %zu: %s; skipped",
                     m_file.c_str(), groupName(group), index, why.c_str());
}
