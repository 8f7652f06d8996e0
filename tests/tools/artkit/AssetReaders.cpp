/*
 * Turns sprite-sheet plists, font text files and PNG headers into plain values that checks can
 * compare. readFont and pngSize load their bytes through readFile, while readSheet hands the path
 * to pugixml and looks up values by key. Failure comes back as an empty optional, and readSheet
 * and readFont also put the reason in error, which they leave untouched on success. The functions
 * share no state, so they can be called in any order.
 */
#include "AssetReaders.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>

namespace artkit_test {

namespace {

// The value node that follows <key>name</key> in a plist dict.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* name) {
    // A plist dict is a flat run of key and value siblings, so the search steps over keys only and
    // takes whatever node comes right after the match.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::string(key.text().get()) == name) {
            return key.next_sibling();
        }
    }
    // pugixml reads an empty node as empty text and an empty name, so callers can chain lookups
    // without testing each step.
    return {};
}

bool parseRect(const std::string& text, PixelRect& r) {
    // "{{2,3},{10,20}}" gives x 2, y 3, width 10, height 20. On failure r may be partly filled, so
    // use it only when this returns true.
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.width, &r.height) == 4;
}

// Splits a line such as "char id=65 x=2" into id and x. The leading tag is dropped, and so are
// tokens without an equals sign.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string token;
    in >> token;
    while (in >> token) {
        const size_t eq = token.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string value = token.substr(eq + 1);
        // Quoted values may hold spaces.
        if (!value.empty() && value.front() == '"') {
            // Extraction stops at spaces, so file="my page.png" arrives in two pieces that are
            // joined here. The size test keeps a lone opening quote from counting as its own
            // closing quote.
            while (value.size() < 2 || value.back() != '"') {
                std::string more;
                if (!(in >> more)) {
                    break;
                }
                value += " " + more;
            }
            value = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
        }
        out[token.substr(0, eq)] = value;
    }
    return out;
}

// A missing field gives -1, and text that is not a number gives 0.
int intField(const std::map<std::string, std::string>& f, const char* name) {
    const auto it = f.find(name);
    return it == f.end() ? -1 : std::atoi(it->second.c_str());
}

}  // namespace

std::optional<std::string> readFile(const std::string& path) {
    // Binary mode keeps PNG bytes free of newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<SheetInfo> readSheet(const std::string& path, std::string& error) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
        error = path + ": not a readable XML property list";
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frames = valueOf(root, "frames");
    const pugi::xml_node metadata = valueOf(root, "metadata");
    // A missing key has an empty name, so this one test covers both absent entries and entries of
    // another type.
    if (std::string(frames.name()) != "dict" || std::string(metadata.name()) != "dict") {
        error = path + ": no 'frames' or 'metadata' dict";
        return std::nullopt;
    }
    SheetInfo info;
    // A missing format reads as 0 and is refused here too.
    if (valueOf(metadata, "format").text().as_int() != 2) {
        error = path + ": metadata format is not 2";
        return std::nullopt;
    }
    info.textureFileName = valueOf(metadata, "textureFileName").text().get();
    if (std::sscanf(valueOf(metadata, "size").text().get(), "{%d,%d}", &info.width, &info.height) != 2) {
        error = path + ": metadata size unreadable";
        return std::nullopt;
    }
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node dict = key.next_sibling();
        PixelRect rect;
        if (!parseRect(valueOf(dict, "frame").text().get(), rect)) {
            error = path + ": frame '" + key.text().get() + "' has no readable rectangle";
            return std::nullopt;
        }
        info.frames[key.text().get()] = rect;
        // Plist booleans are empty elements, so the answer is the element's name, not its text. A
        // frame without the key counts as not rotated.
        info.rotated[key.text().get()] = std::string(valueOf(dict, "rotated").name()) == "true";
    }
    return info;
}

std::optional<FontInfo> readFont(const std::string& path, std::string& error) {
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    FontInfo info;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto f = fields(line);
        // rfind with position 0 is a prefix test. The trailing space in each tag matters: it keeps
        // a "chars count=95" line out of the "char " branch.
        if (line.rfind("common ", 0) == 0) {
            info.lineHeight = intField(f, "lineHeight");
            info.base = intField(f, "base");
            info.scaleW = intField(f, "scaleW");
            info.scaleH = intField(f, "scaleH");
            info.pages = intField(f, "pages");
        } else if (line.rfind("page ", 0) == 0) {
            info.pageFile = f.count("file") != 0 ? f.at("file") : "";
        } else if (line.rfind("char ", 0) == 0) {
            info.chars[intField(f, "id")] = {intField(f, "x"), intField(f, "y"), intField(f, "width"),
                                             intField(f, "height")};
        }
    }
    // lineHeight is 0 without a common line and -1 when that line lacks the field, so one
    // comparison catches both.
    if (info.lineHeight <= 0 || info.pageFile.empty() || info.chars.empty()) {
        error = path + ": no common line, page or chars";
        return std::nullopt;
    }
    return info;
}

std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    const std::optional<std::string> bytes = readFile(path);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the 8-byte signature, the chunk's length and type, then width and height at
    // 4 bytes each. Checking the size first keeps the later compare and the reads up to byte 23 in
    // range.
    if (!bytes || bytes->size() < 24 || bytes->compare(0, 8, kSignature, 8) != 0 ||
        bytes->compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    // PNG stores integers with the high byte first: 00 00 04 00 is 4 << 8, or 1024. The unsigned
    // casts stop bytes from 0x80 up from being sign-extended into the higher bits.
    const auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>((*bytes)[at]) << 24) |
               (static_cast<unsigned char>((*bytes)[at + 1]) << 16) |
               (static_cast<unsigned char>((*bytes)[at + 2]) << 8) |
               static_cast<unsigned char>((*bytes)[at + 3]);
    };
    return std::make_pair(static_cast<int>(be32(16)), static_cast<int>(be32(20)));
}

}  // namespace artkit_test
