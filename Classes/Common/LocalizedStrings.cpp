#include "Common/LocalizedStrings.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"
#include "engine/platform/Device.h"

namespace {
const char* const kLogTag = "LocalizedStrings";

std::string trimmed(const std::string& text, const char* leading, const char* trailing) {
    const std::size_t first = text.find_first_not_of(leading);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(trailing);
    if (last == std::string::npos) {
        return {};
    }
    return text.substr(first, last - first + 1);
}

// Offset of the first byte that does not belong to well-formed UTF-8, or npos for good text.
std::size_t firstNonUtf8Byte(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + length > text.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
                return i;
            }
        }
        i += length;
    }
    return std::string::npos;
}

// The folder goes at the end of the search paths; a retry after a failed read must not add it again.
void appendSearchPathOnce(const std::string& folder) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string resolved = files.getAssetRoot() + folder + "/";
    const std::vector<std::string> paths = files.getSearchPaths();
    if (std::find(paths.begin(), paths.end(), resolved) == paths.end()) {
        files.addSearchPath(folder);
    }
}
}  // namespace

std::string LocalizedStrings::folderForLanguage(const std::string& languageCode) {
    if (languageCode == "en") {
        return "en.lproj";
    }
    if (languageCode == "ja") {
        return "ja.lproj";
    }
    return {};
}

// Plain trimming, not a parser of the format: the key is what stands before the character preceding
// the first "=", the value what follows it; quotes and spaces (and the value's ";") are trimmed off the
// ends only. Escapes, tabs and carriage returns are left as they are.
void LocalizedStrings::parse(const std::string& text, std::map<std::string, std::string>& table) {
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string keyPart = equals == 0 ? line : line.substr(0, equals - 1);
        const std::string valuePart = line.substr(equals + 1);
        table.emplace(trimmed(keyPart, " \"", " \""), trimmed(valuePart, " \"", " \";"));
    }
}

const char* LocalizedStrings::lookup(const char* key, const char* defaultValue) {
    if (m_table.empty()) {
        fill();
        if (m_table.empty()) {
            return defaultValue;
        }
    }
    const auto found = m_table.find(key);
    return found == m_table.end() ? defaultValue : found->second.c_str();
}

void LocalizedStrings::fill() {
    const std::string folder = folderForLanguage(engine::getCurrentLanguageCode());
    if (!folder.empty()) {
        appendSearchPathOnce(folder);
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(kFileName);
    if (path.empty()) {
        return;
    }
    const auto bytes = files.readFileAtMost(path, engine::limits::kTextFileBytes);
    if (!bytes) {
        if (!m_isProblemLogged) {
            engine::logPrint(engine::LogPriority::Warn, kLogTag, "%s", bytes.error().c_str());
            m_isProblemLogged = true;
        }
        return;
    }
    const std::string text(bytes.value().begin(), bytes.value().end());
    parse(text, m_table);
    // The entries are used as they are; the line only says what is wrong with the file, once.
    if (m_isProblemLogged) {
        return;
    }
    const std::size_t badByte = firstNonUtf8Byte(text);
    if (badByte != std::string::npos) {
        engine::logPrint(engine::LogPriority::Warn, kLogTag,
                         "%s: not UTF-8 text (byte %zu); %zu entries read", path.c_str(), badByte,
                         m_table.size());
        m_isProblemLogged = true;
    } else if (m_table.empty()) {
        engine::logPrint(engine::LogPriority::Warn, kLogTag, "%s: no entry line (\"key\" = \"value\";)",
                         path.c_str());
        m_isProblemLogged = true;
    }
}
