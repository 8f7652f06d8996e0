#pragma once

#include "engine/base/Value.h"
#include "engine/io/LoadResult.h"

#include <string>

namespace engine {

/// Reads XML property lists (dict, array, string, integer, real, true, false, date, data) into values.
/// Integers that do not fit an int become doubles; dates stay text; data is base64-decoded into a string
/// of bytes.
class PropertyList {
public:
    /// Reads the file `name` through `FileUtils`; its root must be a dictionary.
    static LoadResult<ValueMap> readFile(const std::string& name);
    /// Parses `text`; `sourceName` names it in the error. Its root must be a dictionary.
    static LoadResult<ValueMap> readString(const std::string& text, const std::string& sourceName = "<text>");
    /// Parses `text` whose root may be any value.
    static LoadResult<Value> readValue(const std::string& text, const std::string& sourceName = "<text>");
};

}  // namespace engine
