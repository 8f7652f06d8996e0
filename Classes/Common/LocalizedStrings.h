#pragma once

#include <map>
#include <string>

/// The table behind `CommonFunction::getLocalizedString`: the entries of the device language's
/// "Localizable.strings", read on the first look-up that finds the file with at least one entry.
class LocalizedStrings {
public:
    /// Name of the strings file inside each language folder.
    static constexpr const char* kFileName = "Localizable.strings";

    /// The language folder for a language code: "en.lproj", "ja.lproj", or empty for other languages.
    static std::string folderForLanguage(const std::string& languageCode);
    /// Adds the entries of strings-file `text` to `table` (earlier keys win); see the .cpp for the rules.
    static void parse(const std::string& text, std::map<std::string, std::string>& table);

    /// The value for `key`, or `defaultValue` itself. While the table is empty, first appends the device
    /// language's folder to the search paths (once) and reads the strings file; a file that is not UTF-8
    /// text or holds no entry line is logged once (naming it and the reason) and used as it is. The returned
    /// text belongs to the table and lives as long as this object.
    const char* lookup(const char* key, const char* defaultValue);
    /// Entries read so far.
    const std::map<std::string, std::string>& getTable() const { return m_table; }

private:
    void fill();

    std::map<std::string, std::string> m_table;
    bool m_isProblemLogged = false;  // a file that is not UTF-8 or has no entry gets one log line
};
