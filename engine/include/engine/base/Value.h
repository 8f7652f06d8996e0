#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
/// String-keyed dictionary of values, ordered by key so that iteration is deterministic.
using ValueMap = std::map<std::string, Value>;
/// Ordered list of values.
using ValueVector = std::vector<Value>;

/// A dynamically typed value as property lists and tile-map objects deliver it. Copies are deep.
class Value {
public:
    /// What a value holds.
    enum class Type { Null, Bool, Int, Double, String, Map, Vector };

    Value() = default;
    Value(bool v) : m_type(Type::Bool), m_bool(v) {}
    Value(int v) : m_type(Type::Int), m_int(v) {}
    Value(double v) : m_type(Type::Double), m_double(v) {}
    Value(float v) : Value(static_cast<double>(v)) {}
    Value(const char* v) : m_type(Type::String), m_string(v) {}
    Value(std::string v) : m_type(Type::String), m_string(std::move(v)) {}
    Value(ValueMap v);
    Value(ValueVector v);
    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value() = default;

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    /// Booleans as they are; numbers: non-zero; text: false only for "0" and "false" (true otherwise, the
    /// empty text too).
    bool asBool() const;
    /// Numbers converted (doubles truncated, clamped to the range of int, NaN 0); text parsed the same way
    /// (0 when it is not a number).
    int asInt() const;
    /// As `asDouble`, in single precision.
    float asFloat() const;
    /// Numbers converted; text parsed as a number (0 when it is not one); booleans 1 or 0.
    double asDouble() const;
    /// Text as it is; numbers and booleans written out ("true"/"false"); empty for maps, vectors and null.
    std::string asString() const;
    /// The map held; an empty map for any other type.
    const ValueMap& asValueMap() const;
    /// The vector held; an empty vector for any other type.
    const ValueVector& asValueVector() const;
    /// Mutable access; converts this value to an empty map first if it holds something else.
    ValueMap& asValueMap();
    /// Mutable access; converts this value to an empty vector first if it holds something else.
    ValueVector& asValueVector();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    int m_int = 0;
    double m_double = 0.0;
    std::string m_string;
    std::unique_ptr<ValueMap> m_map;
    std::unique_ptr<ValueVector> m_vector;
};

}  // namespace engine
