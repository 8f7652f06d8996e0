/*
 * Checks how LocalizedStrings finds, parses and caches Localizable.strings, and how it reports a
 * bad file. StringsFiles replaces the process-wide file finder with one over files in memory and
 * sets the device language; a LocalizedStrings made after it then reads through that finder. The
 * parameterised cases cover parsing and the choice of folder, and the separate tests cover retries
 * after failed reads, the kept table and logging. Many checks compare pointers, not text, because
 * a miss returns the caller's own default and a hit points to text the table keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/LocalizedStrings.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Device.h"

namespace {

constexpr const char* kRoot = "/assets/";
const std::vector<std::string> kStartUpSearchPaths = {"stages", "stagesnew", "fonts", "images", "sounds"};

// A file finder over files held in memory, with the start-up's search paths.
class StringsFiles {
public:
    // File paths are given relative to kRoot. The object has no members and works on the
    // process-wide finder and language, so it must outlive the lookups of its test and two must
    // not overlap.
    explicit StringsFiles(const std::map<std::string, std::string>& files, const std::string& language) {
        engine::FileUtils::destroyInstance();
        auto memory = std::make_shared<engine::MemoryFileSystem>();
        for (const auto& [path, text] : files) {
            memory->addFile(kRoot + path, text);
        }
        engine::FileUtils& utils = engine::FileUtils::getInstance();
        utils.setFileSystem(memory);
        utils.setAssetRoot(kRoot);
        // The finder adds the asset root behind these five folders, which is why a file directly
        // in the root is found as well.
        utils.setSearchPaths(kStartUpSearchPaths);
        engine::setCurrentLanguageCode(language);
    }
    ~StringsFiles() {
        // Drops the finder together with its memory files, so a later test does not read them.
        engine::FileUtils::destroyInstance();
        engine::setCurrentLanguageCode("en");
    }
    StringsFiles(const StringsFiles&) = delete;
    StringsFiles& operator=(const StringsFiles&) = delete;
};

struct LookupCase {
    const char* name;
    const char* language;
    std::map<std::string, std::string> files;
    const char* key;
    // A separate null case is needed because an expected text equal to the fallback could not tell
    // a hit from a miss.
    const char* expected;  // null: the default pointer itself
};

// GoogleTest finds this function by its name and uses it to print the parameter, so a failure
// shows the case name.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalizedStringsLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LocalizedStringsLookup, FindsTheValueOrGivesTheDefault) {
    const LookupCase& c = GetParam();
    StringsFiles files(c.files, c.language);
    // A new object for each case starts without a table, so nothing read for an earlier case is
    // reused.
    LocalizedStrings strings;
    const char* fallback = "fallback";
    const char* value = strings.lookup(c.key, fallback);
    if (c.expected) {
        EXPECT_STREQ(value, c.expected);
        EXPECT_NE(value, fallback);
    } else {
        // Compares addresses: a miss must return the very pointer that was passed in, not a copy
        // of its text.
        EXPECT_EQ(value, fallback);
    }
}

const std::string kEnglish = "en.lproj/Localizable.strings";
const std::string kJapanese = "ja.lproj/Localizable.strings";

// Both ends of a value lose quotes, spaces and semicolons up to the first other character. So "say
// "hi""; also loses the inner closing quote and gives say "hi, while a carriage return stops the
// trimming and leaves Start";\r. A line counts as an entry when it holds an equals sign, even
// behind //, and a backslash sequence is not translated. French has no folder of its own, so its
// file must lie in the asset root.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizedStringsLookup,
    ::testing::Values(
        LookupCase{"Plain", "en", {{kEnglish, "\"start\" = \"Start\";\n"}}, "start", "Start"},
        LookupCase{"NoSpaceBeforeEquals", "en", {{kEnglish, "\"start\"= \"Start\";\n"}}, "start", "Start"},
        LookupCase{"NoSpaceAround", "en", {{kEnglish, "\"start\"=\"Start\";"}}, "start", "Start"},
        LookupCase{
            "InnerQuotesSurvive", "en", {{kEnglish, "\"q\" = \"say \"hi\" now\";\n"}}, "q", "say \"hi\" now"},
        LookupCase{
            "QuotesAtTheEndAreTrimmed", "en", {{kEnglish, "\"q\" = \"say \"hi\"\";\n"}}, "q", "say \"hi"},
        LookupCase{"CarriageReturnKept",
                   "en",
                   {{kEnglish, "\"start\" = \"Start\";\r\n\"b\" = \"B\";\r\n"}},
                   "start",
                   "Start\";\r"},
        LookupCase{"FirstDuplicateWins",
                   "en",
                   {{kEnglish, "\"k\" = \"first\";\n\"k\" = \"second\";\n"}},
                   "k",
                   "first"},
        LookupCase{"BackslashKept", "en", {{kEnglish, "\"n\" = \"a\\nb\";\n"}}, "n", "a\\nb"},
        LookupCase{"CommentsAndBlankLinesSkipped",
                   "en",
                   {{kEnglish, "/* titles */\n\n// menu\n\"title\" = \"Zentrova\";\n"}},
                   "title",
                   "Zentrova"},
        LookupCase{"CommentWithEqualsIsAnEntry", "en", {{kEnglish, "// a = b\n"}}, "// a", "b"},
        LookupCase{"EqualsFirstKeepsTheWholeLineAsKey", "en", {{kEnglish, "=\"v\";\n"}}, "=\"v\";", "v"},
        LookupCase{"UnknownKey", "en", {{kEnglish, "\"start\" = \"Start\";\n"}}, "other", nullptr},
        LookupCase{"NoFile", "en", {}, "start", nullptr},
        LookupCase{"NoEntryLine", "en", {{kEnglish, "/* nothing */\n"}}, "start", nullptr},
        LookupCase{"JapaneseFolder",
                   "ja",
                   {{kEnglish, "\"start\" = \"Start\";\n"}, {kJapanese, "\"start\" = \"スタート\";\n"}},
                   "start",
                   "スタート"},
        LookupCase{"EnglishFolderNotJapanese",
                   "en",
                   {{kEnglish, "\"start\" = \"Start\";\n"}, {kJapanese, "\"start\" = \"スタート\";\n"}},
                   "start",
                   "Start"},
        LookupCase{
            "FrenchUsesTheAssetRoot",
            "fr",
            {{kEnglish, "\"start\" = \"Start\";\n"}, {"Localizable.strings", "\"start\" = \"Démarrer\";\n"}},
            "start",
            "Démarrer"},
        LookupCase{"FrenchWithoutRootFile", "fr", {{kEnglish, "\"start\" = \"Start\";\n"}}, "start", nullptr},
        // An earlier search path wins over the language folder, which is searched last.
        LookupCase{
            "RootFileBeforeLanguageFolder",
            "en",
            {{kEnglish, "\"start\" = \"Start\";\n"}, {"Localizable.strings", "\"start\" = \"Root\";\n"}},
            "start",
            "Root"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(LocalizedStrings, ParsesEveryEntryLine) {
    std::map<std::string, std::string> table;
    // The second line has no equals sign and is skipped. The spaces around "b" and "2" are
    // trimmed, and "c" stays in the table with an empty value instead of being dropped.
    LocalizedStrings::parse("\"a\" = \"1\";\nno entry\n \"b\" =  \"2\" ;\n\"c\"=\"\";\n", table);
    EXPECT_EQ(table, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", ""}}));
}

TEST(LocalizedStrings, FolderByLanguage) {
    EXPECT_EQ(LocalizedStrings::folderForLanguage("en"), "en.lproj");
    EXPECT_EQ(LocalizedStrings::folderForLanguage("ja"), "ja.lproj");
    // An empty name means that the language has no folder, and only the normal search paths are
    // used.
    EXPECT_EQ(LocalizedStrings::folderForLanguage("fr"), "");
}

TEST(LocalizedStrings, FailedReadsAppendTheFolderOnceAndRetry) {
    StringsFiles files({}, "ja");
    LocalizedStrings strings;
    // No file exists, so each of these calls fails to read and tries again; the repeats would show
    // a folder appended each time.
    EXPECT_STREQ(strings.lookup("start", "dflt"), "dflt");
    EXPECT_STREQ(strings.lookup("start", "dflt"), "dflt");
    EXPECT_STREQ(strings.lookup("start", "dflt"), "dflt");
    const std::vector<std::string> paths = engine::FileUtils::getInstance().getSearchPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string(kRoot) + "ja.lproj/"), 1);
    EXPECT_EQ(paths.back(), std::string(kRoot) + "ja.lproj/");
    // Five start-up folders, the asset root and the language folder make seven.
    ASSERT_EQ(paths.size(), kStartUpSearchPaths.size() + 2);

    // The file appears later: the next call reads it.
    auto memory = std::make_shared<engine::MemoryFileSystem>();
    memory->addFile(std::string(kRoot) + "ja.lproj/Localizable.strings",
                    std::string("\"start\" = \"開始\";\n"));
    // Only the file system is replaced. The finder and strings stay the same, so the hit comes
    // from a new attempt by an object that failed before.
    engine::FileUtils::getInstance().setFileSystem(memory);
    EXPECT_STREQ(strings.lookup("start", "dflt"), "開始");
}

TEST(LocalizedStrings, TableIsReadOnceAndKeptAfterALanguageChange) {
    StringsFiles files({{kEnglish, "\"start\" = \"Start\";\n"}, {kJapanese, "\"start\" = \"スタート\";\n"}},
                       "en");
    LocalizedStrings strings;
    const char* first = strings.lookup("start", "dflt");
    EXPECT_STREQ(first, "Start");
    engine::setCurrentLanguageCode("ja");
    // The new file system is empty, so a second read would find nothing and give "dflt". The equal
    // pointer shows that the kept table answered, still in the first language.
    engine::FileUtils::getInstance().setFileSystem(std::make_shared<engine::MemoryFileSystem>());
    EXPECT_EQ(strings.lookup("start", "dflt"), first);
}

TEST(CommonFunction, GetLocalizedStringGoesThroughTheProcessTable) {
    StringsFiles files({{kEnglish, "\"start\" = \"Start\";\n\"ranking\" = \"Ranking\";\n"}}, "en");
    const char* start = CommonFunction::getLocalizedString("start", "s");
    EXPECT_STREQ(start, "Start");
    EXPECT_STREQ(CommonFunction::getLocalizedString("ranking", "r"), "Ranking");
    const char* fallback = "none";
    EXPECT_EQ(CommonFunction::getLocalizedString("missing", fallback), fallback);
    // The miss in between must not rebuild the table, so the pointer handed out first comes back.
    EXPECT_EQ(CommonFunction::getLocalizedString("start", "s"), start);
}

}  // namespace

// The bad-assets test found a strings file of binary junk read without a word: a file that is not
// UTF-8 text, or has no entry line, is now named in one log line, however often it is read.
TEST(LocalizedStrings, BadFilesAreLoggedOnceWithTheReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // null: no line
        const char* value;   // of key "a"; null: the default
    };
    // Offsets count from zero. The line "a" = "1"; with its line break takes 11 bytes, so junk
    // after it starts at byte 11, and the value in "a" = " starts at byte 7. The bytes ed a0 80
    // would encode U+D800, a surrogate, which UTF-8 forbids, and e3 81 lacks its third byte. The
    // junk with a zero byte needs an explicit length, or the string would end there. Entries that
    // can be read are used even when the file is reported.
    const Case cases[] = {
        {"Good", "\"a\" = \"é\";\n", nullptr, "é"},
        {"JunkWithAnEntry", std::string("\"a\" = \"1\";\n\xff\xfe\x80=\x01\n", 17),
         "not UTF-8 text (byte 11)", "1"},
        {"JunkWithoutEntries", std::string("\xc3\x28\x00\x9f", 4), "not UTF-8 text (byte 0)", nullptr},
        {"TruncatedSequence", "\"a\" = \"1\";\n\xe3\x81", "not UTF-8 text (byte 11)", "1"},
        {"EncodedSurrogate", "\"a\" = \"\xed\xa0\x80\";\n", "not UTF-8 text (byte 7)", "\xed\xa0\x80"},
        {"NoEntryLine", "/* nothing */\n", "no entry line", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringsFiles files({{kEnglish, c.text}}, "en");
        // Created before the lookups, and anew for each case, so the records belong to this file
        // alone.
        engine::LogCapture log;
        LocalizedStrings strings;
        const char* fallback = "dflt";
        // Looks up three times because a file that gave no entries may be read again, and its line
        // must still appear once.
        for (int call = 0; call < 3; ++call) {
            const char* value = strings.lookup("a", fallback);
            if (c.value) {
                EXPECT_STREQ(value, c.value);
            } else {
                EXPECT_EQ(value, fallback);
            }
        }
        const std::vector<engine::LogRecord> records = log.records();
        if (!c.reason) {
            EXPECT_TRUE(records.empty());
            continue;
        }
        // Stops here if the count is wrong, since the checks below read records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].message.find("en.lproj/Localizable.strings"), std::string::npos)
            << records[0].message;
        EXPECT_NE(records[0].message.find(c.reason), std::string::npos) << records[0].message;
    }
}
