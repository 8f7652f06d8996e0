/*
 * Turns the XML text of a property list into a tree of Value objects. readFile loads a
 * size-limited file and passes its text to readString, which requires a dictionary at the root and
 * gets the tree from readValue. readValue parses the XML, checks the plist root and gives its
 * first child element to a Reader, which recurses through arrays and dictionaries. The first
 * problem stops the whole load, and its text travels back up as the failure of the LoadResult.
 */
#include "engine/io/PropertyList.h"

#include "engine/base/ParseNumber.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"
#include "io/Base64.h"

#include <pugixml.hpp>

namespace engine {

namespace {
// Deeper nesting than any real property list; keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 200;

// Holds the state of one conversion: the source name used in messages, and the message of the
// failure that ended it.
class Reader {
public:
    explicit Reader(const std::string& sourceName) : m_source(sourceName) {}

    // Converts one element, choosing the branch by its tag name, and calls itself for nested
    // values. `out` is assigned only on success. The root has depth 0 and each array or dictionary
    // adds one, so a value at depth 200 is read and one at 201 is refused.
    bool read(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth) {
            return fail("nesting deeper than " + std::to_string(kMaxDepth));
        }
        const std::string name = node.name();
        if (name == "dict") {
            return readDict(node, out, depth);
        }
        if (name == "array") {
            ValueVector items;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                // Stray text between the items is passed over, as only elements count as array
                // members.
                if (child.type() != pugi::node_element) {
                    continue;
                }
                Value item;
                // The failing inner call has already stored its message, so it is passed up as it
                // is and gets the source prefix just once.
                if (!read(child, item, depth + 1)) {
                    return false;
                }
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
            return true;
        }
        // A date is kept as its plain text; its form is not checked.
        if (name == "string" || name == "date") {
            out = Value(std::string(node.text().get()));
            return true;
        }
        if (name == "integer") {
            return readInteger(node, out);
        }
        if (name == "real") {
            const std::string text(withoutBlanks(node.text().get()));
            const ParsedNumber<double> value = parseNumberPrefix<double>(text);
            // The number must fill the whole text: for '1.5x' the prefix '1.5' has length 3
            // against a size of 4, so the element is refused. Empty text fails on the zero length.
            if (value.length == 0 || value.length != text.size()) {
                return fail("<real> '" + text + "' is not a number");
            }
            out = Value(value.value);
            return true;
        }
        if (name == "true" || name == "false") {
            out = Value(name == "true");
            return true;
        }
        if (name == "data") {
            const auto bytes = decodeBase64(node.text().get());
            if (!bytes) {
                return fail("<data> is not valid base64");
            }
            // The decoded bytes go into a string built from a range, so zero bytes inside the data
            // are kept.
            out = Value(std::string(bytes->begin(), bytes->end()));
            return true;
        }
        return fail("unknown element <" + name + ">");
    }

    const std::string& error() const { return m_error; }

private:
    // Reads alternating key and value elements. Nodes that are not elements are skipped, an empty
    // dictionary gives an empty map, and a key without a value fails the whole read.
    bool readDict(const pugi::xml_node& node, Value& out, int depth) {
        ValueMap map;
        pugi::xml_node child = node.first_child();
        auto nextElement = [](pugi::xml_node n) {
            while (n && n.type() != pugi::node_element) {
                n = n.next_sibling();
            }
            return n;
        };
        for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
            if (std::string(child.name()) != "key") {
                return fail("<dict> holds <" + std::string(child.name()) + "> where a <key> belongs");
            }
            const std::string key = child.text().get();
            const pugi::xml_node valueNode = nextElement(child.next_sibling());
            if (!valueNode) {
                return fail("<key>" + key + "</key> has no value");
            }
            Value value;
            if (!read(valueNode, value, depth + 1)) {
                return false;
            }
            // When a key occurs twice, the later value replaces the earlier one.
            map[key] = std::move(value);
            // Moves on to the value, so that the loop's own step goes from there to the next key.
            // Without this the value would be taken for a key.
            child = valueNode;
        }
        out = Value(std::move(map));
        return true;
    }

    // Reads a whole number under the same full-length rule as a real. With a 32-bit int, '42'
    // stays an int, while '3000000000' is out of range and becomes the double 3000000000.0.
    bool readInteger(const pugi::xml_node& node, Value& out) {
        const std::string text(withoutBlanks(node.text().get()));
        const ParsedNumber<int> value = parseNumberPrefix<int>(text);
        if (value.length == 0 || value.length != text.size()) {
            return fail("<integer> '" + text + "' is not a number");
        }
        // Beyond an int it is kept as the nearest double.
        out = value.inRange ? Value(value.value) : Value(parseNumberPrefix<double>(text).value);
        return true;
    }

    // Returns false so that callers can record the reason and leave in a single statement.
    bool fail(const std::string& reason) {
        m_error = m_source + ": " + reason;
        return false;
    }

    std::string m_source;
    std::string m_error;
};
}  // namespace

// Accepts a root value of any supported type; the demand for a dictionary is made in readString.
LoadResult<Value> PropertyList::readValue(const std::string& text, const std::string& sourceName) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return LoadResult<Value>::failure(sourceName + ": XML error: " + parsed.description() + " at byte " +
                                          std::to_string(parsed.offset));
    }
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "plist") {
        return LoadResult<Value>::failure(sourceName + ": root element is <" + root.name() +
                                          ">, not <plist>");
    }
    // Only the first element inside the plist is read; elements after it are ignored.
    pugi::xml_node valueNode = root.first_child();
    while (valueNode && valueNode.type() != pugi::node_element) {
        valueNode = valueNode.next_sibling();
    }
    if (!valueNode) {
        return LoadResult<Value>::failure(sourceName + ": <plist> is empty");
    }
    Reader reader(sourceName);
    Value value;
    if (!reader.read(valueNode, value, 0)) {
        return LoadResult<Value>::failure(reader.error());
    }
    return LoadResult<Value>::success(std::move(value));
}

LoadResult<ValueMap> PropertyList::readString(const std::string& text, const std::string& sourceName) {
    LoadResult<Value> value = readValue(text, sourceName);
    if (!value) {
        return LoadResult<ValueMap>::failure(value.error());
    }
    if (value.value().getType() != Value::Type::Map) {
        return LoadResult<ValueMap>::failure(sourceName + ": root value is not a <dict>");
    }
    ValueMap map = std::move(std::move(value).value().asValueMap());
    return LoadResult<ValueMap>::success(std::move(map));
}

// The file name doubles as the source name, so parse errors name the file they came from.
LoadResult<ValueMap> PropertyList::readFile(const std::string& name) {
    const auto data = FileUtils::getInstance().readFileAtMost(name, limits::kPropertyListBytes);
    if (!data) {
        return LoadResult<ValueMap>::failure(data.error());
    }
    return readString(std::string(data.value().begin(), data.value().end()), name);
}

}  // namespace engine
