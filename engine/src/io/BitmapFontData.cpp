/*
 * Turns a bitmap font description, written as lines of text or as XML, into a BitmapFontData. Both
 * readers boil an element down to its tag and a map of string attributes and pass it to
 * FontReader::apply, so the rules for values are the same for the two forms. The reader object
 * also remembers the error message and whether a common block came by, and its finish step checks
 * what can be judged only once everything has been read. A false return stops the reading, and
 * parse then turns the stored message into a failed result.
 */
#include "engine/io/BitmapFontData.h"

#include "engine/base/ParseNumber.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"

#include <optional>
#include <pugixml.hpp>
#include <sstream>

namespace engine {

namespace {
// Real fonts have a handful of pages; a larger id is a broken or hostile file.
constexpr int kMaxPages = 256;

using Attributes = std::map<std::string, std::string>;

// Splits one line of the text form into its tag and key=value pairs; values may be quoted.
std::string parseLine(const std::string& line, Attributes& attributes) {
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpace();
    const std::size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        ++i;
    }
    const std::string tag = line.substr(tagStart, i - tagStart);
    while (true) {
        skipSpace();
        if (i >= line.size()) {
            break;
        }
        const std::size_t keyStart = i;
        // A word without "=" ends at the blank and is stored as a key with an empty value.
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        const std::string key = line.substr(keyStart, i - keyStart);
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                // Quotes let a value hold blanks, with no escape for a quote inside; an unclosed
                // quote takes the rest of the line. In face="A B" the opening quote is at 5 and
                // the closing one at 9, so three characters from 6 are kept.
                const std::size_t close = line.find('"', i + 1);
                const std::size_t end = close == std::string::npos ? line.size() : close;
                value = line.substr(i + 1, end - i - 1);
                i = close == std::string::npos ? line.size() : close + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    ++i;
                }
                value = line.substr(valueStart, i - valueStart);
            }
        }
        attributes[key] = value;
    }
    return tag;
}

// Collects the outcome of one parse; use a fresh one for each font, since m_hasCommon is not
// reset.
class FontReader {
public:
    explicit FontReader(std::string fileName) : m_fileName(std::move(fileName)) {}

    bool fail(const std::string& reason) {
        m_error = m_fileName + ": " + reason;
        return false;
    }
    const std::string& error() const { return m_error; }

    // Leaves out untouched when an optional key is absent, so the value it held beforehand stands.
    // A key that is present must parse, optional or not.
    bool number(const Attributes& attributes, const char* tag, const char* key, int& out, bool required) {
        const auto it = attributes.find(key);
        if (it == attributes.end()) {
            return required ? fail("'" + std::string(tag) + "' lacks '" + key + "'") : true;
        }
        const std::string& text = it->second;
        const std::optional<int> value = parseNumber<int>(withoutBlanks(text));
        if (!value) {
            return fail("'" + std::string(tag) + "' " + key + "='" + text + "' is not an integer");
        }
        out = *value;
        return true;
    }

    // An absent list keeps the values already in out. Too few values fail, while surplus ones are
    // not looked at: five values for a count of four fill four. Items before a bad one have
    // already been written by then.
    bool numberList(const Attributes& attributes, const char* tag, const char* key, int* out,
                    std::size_t count) {
        const auto it = attributes.find(key);
        if (it == attributes.end()) {
            return true;
        }
        std::stringstream parts(it->second);
        std::string part;
        for (std::size_t i = 0; i < count; ++i) {
            if (!std::getline(parts, part, ',')) {
                return fail("'" + std::string(tag) + "' " + key + " needs " + std::to_string(count) +
                            " values");
            }
            Attributes single{{key, part}};
            if (!number(single, tag, key, out[i], true)) {
                return false;
            }
        }
        return true;
    }

    // Returns true for tags it does not know, those of empty lines included, so extra data in a
    // font does not stop the load. Summary lines of the text form such as "chars count=95" pass
    // this way.
    bool apply(const std::string& tag, const Attributes& a, BitmapFontData& font) {
        if (tag == "info") {
            BitmapFontInfo& info = font.info;
            int bold = 0;
            int italic = 0;
            int unicode = 0;
            info.face = a.count("face") ? a.at("face") : std::string();
            if (!number(a, "info", "size", info.size, false) || !number(a, "info", "bold", bold, false) ||
                !number(a, "info", "italic", italic, false) ||
                !number(a, "info", "unicode", unicode, false) ||
                !number(a, "info", "stretchH", info.stretchH, false) ||
                !numberList(a, "info", "padding", info.padding.data(), 4) ||
                !numberList(a, "info", "spacing", info.spacing.data(), 2)) {
                return false;
            }
            info.bold = bold != 0;
            info.italic = italic != 0;
            info.unicode = unicode != 0;
            return true;
        }
        if (tag == "common") {
            // Can be set before the values are checked, because a bad one fails the whole parse
            // anyway.
            m_hasCommon = true;
            BitmapFontCommon& common = font.common;
            return number(a, "common", "lineHeight", common.lineHeight, true) &&
                   number(a, "common", "base", common.base, true) &&
                   number(a, "common", "scaleW", common.scaleW, false) &&
                   number(a, "common", "scaleH", common.scaleH, false) &&
                   number(a, "common", "pages", common.pages, false);
        }
        if (tag == "page") {
            int id = 0;
            if (!number(a, "page", "id", id, true)) {
                return false;
            }
            // Comes before the resize below, because the id decides how long the list grows; 0 to
            // 255 pass.
            if (id < 0 || id >= kMaxPages) {
                return fail("page id " + std::to_string(id) + " is out of range");
            }
            const auto file = a.find("file");
            if (file == a.end() || file->second.empty()) {
                return fail("page " + std::to_string(id) + " has no file");
            }
            // Pages may come in any order. Id 2 arriving first makes the list three long with
            // empty names at 0 and 1, which finish() reports if they are never filled. That is why
            // an empty file name is refused above.
            if (font.pages.size() <= static_cast<std::size_t>(id)) {
                font.pages.resize(static_cast<std::size_t>(id) + 1);
            }
            font.pages[static_cast<std::size_t>(id)] = file->second;
            return true;
        }
        if (tag == "char") {
            BitmapGlyph glyph;
            int id = 0;
            if (!number(a, "char", "id", id, true) || !number(a, "char", "x", glyph.x, true) ||
                !number(a, "char", "y", glyph.y, true) || !number(a, "char", "width", glyph.width, true) ||
                !number(a, "char", "height", glyph.height, true) ||
                !number(a, "char", "xoffset", glyph.xOffset, true) ||
                !number(a, "char", "yoffset", glyph.yOffset, true) ||
                !number(a, "char", "xadvance", glyph.xAdvance, true) ||
                !number(a, "char", "page", glyph.page, false)) {
                return false;
            }
            // The sign must be checked before the cast, which would turn -1 into 4294967295. The
            // glyph's page is left for finish(), since pages may still follow.
            if (id < 0 || glyph.width < 0 || glyph.height < 0) {
                return fail("char " + std::to_string(id) + " has a negative id or size");
            }
            glyph.id = static_cast<std::uint32_t>(id);
            // A repeated id replaces the earlier glyph.
            font.glyphs[glyph.id] = glyph;
            return true;
        }
        if (tag == "kerning") {
            int first = 0;
            int second = 0;
            int amount = 0;
            if (!number(a, "kerning", "first", first, true) ||
                !number(a, "kerning", "second", second, true) ||
                !number(a, "kerning", "amount", amount, true)) {
                return false;
            }
            // The key is ordered, so a pair and its reverse hold separate amounts.
            font.kernings[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] = amount;
            return true;
        }
        return true;
    }

    // Must run after the last apply(), as it compares glyphs with the complete page list. The test
    // uses the pages actually read, not the count stored from the common block.
    bool finish(BitmapFontData& font) {
        if (!m_hasCommon) {
            return fail("no 'common' block");
        }
        if (font.pages.empty()) {
            return fail("no page");
        }
        for (std::size_t i = 0; i < font.pages.size(); ++i) {
            if (font.pages[i].empty()) {
                return fail("page " + std::to_string(i) + " is missing");
            }
        }
        for (const auto& [id, glyph] : font.glyphs) {
            if (glyph.page < 0 || static_cast<std::size_t>(glyph.page) >= font.pages.size()) {
                return fail("char " + std::to_string(id) + " uses page " + std::to_string(glyph.page) +
                            ", which the font does not have");
            }
        }
        return true;
    }

private:
    std::string m_fileName;
    std::string m_error;
    bool m_hasCommon = false;
};

bool readText(const std::string& text, FontReader& reader, BitmapFontData& font) {
    std::stringstream lines(text);
    std::string line;
    // std::getline leaves the "\r" of a CRLF line end in place; parseLine treats it as a blank.
    while (std::getline(lines, line)) {
        Attributes attributes;
        const std::string tag = parseLine(line, attributes);
        if (!reader.apply(tag, attributes, font)) {
            return false;
        }
    }
    return reader.finish(font);
}

bool readXml(const std::string& text, FontReader& reader, BitmapFontData& font) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return reader.fail(std::string("XML error: ") + parsed.description() + " at byte " +
                           std::to_string(parsed.offset));
    }
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "font") {
        return reader.fail("root element is <" + std::string(root.name()) + ">, not <font>");
    }
    const auto attributesOf = [](const pugi::xml_node& node) {
        Attributes attributes;
        for (const pugi::xml_attribute attribute : node.attributes()) {
            attributes[attribute.name()] = attribute.value();
        }
        return attributes;
    };
    // An absent block gives a null node and is skipped here; finish() later refuses a font without
    // common. Only the first child of each name is read.
    for (const char* tag : {"info", "common"}) {
        if (const pugi::xml_node node = root.child(tag);
            node && !reader.apply(tag, attributesOf(node), font)) {
            return false;
        }
    }
    const std::pair<const char*, const char*> lists[] = {
        {"pages", "page"}, {"chars", "char"}, {"kernings", "kerning"}};
    // A missing list yields a null node with no children, so fonts without kernings load.
    for (const auto& [listTag, itemTag] : lists) {
        for (const pugi::xml_node item : root.child(listTag).children(itemTag)) {
            if (!reader.apply(itemTag, attributesOf(item), font)) {
                return false;
            }
        }
    }
    return reader.finish(font);
}
}  // namespace

// The pointer leads into the font's own table, so it must not outlive the font; null means the
// font lacks the character.
const BitmapGlyph* BitmapFontData::findGlyph(std::uint32_t id) const {
    const auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BitmapFontData::kerning(std::uint32_t first, std::uint32_t second) const {
    const auto it = kernings.find({first, second});
    return it == kernings.end() ? 0 : it->second;
}

LoadResult<BitmapFontData> BitmapFontData::loadFile(const std::string& name) {
    const auto data = FileUtils::getInstance().readFileAtMost(name, limits::kFontFileBytes);
    if (!data) {
        return LoadResult<BitmapFontData>::failure(data.error());
    }
    return parse(std::string(data.value().begin(), data.value().end()), name);
}

LoadResult<BitmapFontData> BitmapFontData::parse(const std::string& text, const std::string& fileName) {
    FontReader reader(fileName);
    BitmapFontData font;
    // Without this the binary form would go to the text reader, whose errors would say nothing of
    // the real cause.
    if (text.compare(0, 3, "BMF") == 0) {
        return LoadResult<BitmapFontData>::failure(fileName + ": the binary BMFont form is not supported");
    }
    // The last three characters are the bytes of a UTF-8 byte order mark, skipped so that a marked
    // XML file is still recognised by its "<". Empty text finds nothing, goes to the text reader
    // and fails for want of a common block.
    const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    const bool isXml = first != std::string::npos && text[first] == '<';
    if (!(isXml ? readXml(text, reader, font) : readText(text, reader, font))) {
        return LoadResult<BitmapFontData>::failure(reader.error());
    }
    return LoadResult<BitmapFontData>::success(std::move(font));
}

}  // namespace engine
