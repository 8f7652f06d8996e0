/*
 * Builds the run report as one JSON object and saves it as text. toJson gathers the stored frames,
 * scenes, settings, calls and extras; toJsonValue converts engine values by recursion, and
 * callsToJson uses it for the arguments of recorded calls. writeFile saves exactly what toJson
 * returns.
 */
#include "RunReport.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace desktop {
namespace {

nlohmann::json toJsonValue(const engine::Value& value) {
    using Type = engine::Value::Type;
    switch (value.getType()) {
        case Type::Null:
            return nullptr;
        case Type::Bool:
            return value.asBool();
        case Type::Int:
            return value.asInt();
        case Type::Double:
            return value.asDouble();
        case Type::String:
            return value.asString();
        case Type::Map: {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, item] : value.asValueMap()) {
                object[key] = toJsonValue(item);
            }
            return object;
        }
        case Type::Vector: {
            nlohmann::json array = nlohmann::json::array();
            for (const engine::Value& item : value.asValueVector()) {
                array.push_back(toJsonValue(item));
            }
            return array;
        }
    }
    // Reached only by a type that none of the cases handles; it is written as null.
    return nullptr;
}

nlohmann::json callsToJson(const std::vector<RecordedCall>& calls) {
    nlohmann::json array = nlohmann::json::array();
    for (const RecordedCall& call : calls) {
        // Both inner pairs start with a string, so the JSON library takes the list as an object
        // with the keys `call` and `args`, not as an array.
        array.push_back({{"call", call.name}, {"args", toJsonValue(engine::Value(call.arguments))}});
    }
    return array;
}

}  // namespace

void RunReport::setExtra(const std::string& key, engine::Value value) {
    m_extra[key] = std::move(value);
}

std::string RunReport::toJson() const {
    nlohmann::json report = nlohmann::json::object();
    report["frames"] = m_frames;
    report["scenes"] = m_scenes;
    report["settings"] = toJsonValue(engine::Value(m_settings));
    report["audio"] = callsToJson(m_audio);
    report["host"] = callsToJson(m_host);
    // Extras go in last, so an extra named like a key set above, such as `audio`, replaces that
    // key's value.
    for (const auto& [key, value] : m_extra) {
        report[key] = toJsonValue(value);
    }
    return report.dump(2) + "\n";
}

bool RunReport::writeFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << toJson();
    // A failed open or write leaves the stream in a failed state, so this one check after the
    // flush covers both.
    if (!out.flush()) {
        engine::logPrint(engine::LogPriority::Error, "host", "report '%s': cannot be written", path.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
