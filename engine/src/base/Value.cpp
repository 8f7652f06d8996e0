/*
 * Holds one dynamically typed value, with a type tag that says which field counts, and converts it
 * on reading. Numeric reads other than an Int's own go through asDouble, which yields 0 for types
 * with no numeric reading. Maps and vectors sit behind owning pointers and are copied deeply. The
 * const container accessors leave the value alone, while the non-const ones turn it into the
 * container asked for.
 */
#include "engine/base/Value.h"

#include "engine/base/ParseNumber.h"

#include <cstring>
#include <limits>
#include <sstream>

namespace engine {

namespace {
// Handed out by reference when a value holds no such container, so reading a missing map or vector
// needs no check.
const ValueMap kEmptyMap;
const ValueVector kEmptyVector;

// The number at the front of `text` after any blanks, as strtod reads it; 0 when there is none.
double numberIn(const std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && isNumberBlank(text[first])) {
        ++first;
    }
    return parseNumberPrefix<double>(std::string_view(text).substr(first)).value;
}
// Doubles beyond an int's range (from hand-edited files) clamp to its ends instead of overflowing;
// NaN reads as 0.
int truncateToInt(double value) {
    if (!(value == value)) {
        return 0;
    }
    // Casting an out-of-range double to int is undefined, so the ends are tested first: 3e9 gives
    // 2147483647, while -2.7 passes both tests and becomes -2.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

}  // namespace

Value::Value(ValueMap v) : m_type(Type::Map), m_map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(ValueVector v) : m_type(Type::Vector), m_vector(std::make_unique<ValueVector>(std::move(v))) {}

Value::Value(const Value& other)
    : m_type(other.m_type),
      m_bool(other.m_bool),
      m_int(other.m_int),
      m_double(other.m_double),
      m_string(other.m_string),
      m_map(other.m_map ? std::make_unique<ValueMap>(*other.m_map) : nullptr),
      m_vector(other.m_vector ? std::make_unique<ValueVector>(*other.m_vector) : nullptr) {}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copying before anything is replaced keeps the value intact if the copy throws, and lets
        // other be an element inside this value's own map or vector.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::asBool() const {
    switch (m_type) {
        case Type::Bool:
            return m_bool;
        case Type::Int:
            return m_int != 0;
        case Type::Double:
            return m_double != 0.0;
        case Type::String:
            // Only "0" and "false" are false, the rule the stage kit writes and checks by; compared by
            // length first, as every stage object asks.
            switch (m_string.size()) {
                case 1:
                    return m_string[0] != '0';
                case 5:
                    return std::memcmp(m_string.data(), "false", 5) != 0;
                default:
                    // Any other length is true, the empty string and "00" included.
                    return true;
            }
        default:
            return false;
    }
}

int Value::asInt() const {
    // An Int needs no detour; a string such as "12.9" is parsed as a double and cut to 12.
    return m_type == Type::Int ? m_int : truncateToInt(asDouble());
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (m_type) {
        case Type::Bool:
            return m_bool ? 1.0 : 0.0;
        case Type::Int:
            return m_int;
        case Type::Double:
            return m_double;
        case Type::String:
            return numberIn(m_string);
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (m_type) {
        case Type::Bool:
            return m_bool ? "true" : "false";
        case Type::Int:
            return std::to_string(m_int);
        case Type::Double: {
            std::ostringstream out;
            // The stream's default precision keeps six significant digits: 3.14159265 becomes
            // 3.14159 and 1234567.0 becomes 1.23457e+06.
            out << m_double;
            return out.str();
        }
        case Type::String:
            return m_string;
        default:
            return {};
    }
}

const ValueMap& Value::asValueMap() const {
    return m_map ? *m_map : kEmptyMap;
}

const ValueVector& Value::asValueVector() const {
    return m_vector ? *m_vector : kEmptyVector;
}

ValueMap& Value::asValueMap() {
    // A value of another type becomes an empty map here and loses its old content, so a null value
    // can be filled in place.
    if (m_type != Type::Map) {
        *this = Value(ValueMap{});
    }
    return *m_map;
}

ValueVector& Value::asValueVector() {
    if (m_type != Type::Vector) {
        *this = Value(ValueVector{});
    }
    return *m_vector;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: Int 1 and Double 1.0 differ, though asDouble gives 1 for both.
    if (m_type != o.m_type) {
        return false;
    }
    switch (m_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return m_bool == o.m_bool;
        case Type::Int:
            return m_int == o.m_int;
        case Type::Double:
            return m_double == o.m_double;
        case Type::String:
            return m_string == o.m_string;
        case Type::Map:
            return *m_map == *o.m_map;
        case Type::Vector:
            return *m_vector == *o.m_vector;
    }
    return false;
}

}  // namespace engine
