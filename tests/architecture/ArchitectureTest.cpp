// The include rules of the tree: every `#include "..."` of engine/, Classes/, hosts/ and tools/ must be
// an edge that the dependency table of docs/ARCHITECTURE.md allows.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Area -> the areas it may include.
using Table = std::map<std::string, std::set<std::string>>;

// The rows "| `area` | `other`, `other` |" (or "nothing") below the heading "## Dependency table".
Table readTable(const fs::path& document) {
    std::ifstream in(document);
    Table table;
    bool isInSection = false;
    const std::regex row(R"(^\|\s*`([^`]+)`\s*\|(.*)\|\s*$)");
    const std::regex name("`([^`]+)`");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            isInSection = line == "## Dependency table";
            continue;
        }
        std::smatch match;
        if (!isInSection || !std::regex_match(line, match, row)) {
            continue;
        }
        std::set<std::string>& allowed = table[match[1]];
        const std::string cell = match[2];
        for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it) {
            allowed.insert((*it)[1]);
        }
    }
    return table;
}

// The area of a file given relative to the source root, or empty for files outside every area.
std::string areaOf(const fs::path& file) {
    std::vector<std::string> parts;
    for (const fs::path& part : file) {
        parts.push_back(part.string());
    }
    if (parts.size() >= 4 && parts[0] == "engine" && parts[1] == "include" && parts[2] == "engine") {
        return "engine/" + parts[3];
    }
    if (parts.size() >= 3 && parts[0] == "engine" && parts[1] == "src") {
        return "engine/" + parts[2];
    }
    if (parts.size() >= 2 && parts[0] == "Classes") {
        return "Classes";
    }
    if (parts.size() >= 3 && (parts[0] == "hosts" || parts[0] == "tools")) {
        return parts[0] + "/" + parts[1];
    }
    return {};
}

bool isPrivateToEngine(const fs::path& file) {
    const std::string text = file.generic_string();
    return text.rfind("engine/src/", 0) == 0;
}

bool isSource(const fs::path& file) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".c"};
    return kExtensions.count(file.extension().string()) > 0;
}

// The folders that quoted includes are looked up in after the including file's own folder.
const std::vector<std::string> kIncludeRoots = {
    "engine/include",         "engine/src",           "Classes",
    "hosts/desktop/src",      "tools/artkit/include", "tools/autoplay/include",
    "tools/stagekit/include", "tools/stagekit/src",
};

// The file a quoted include names, relative to the source root; nothing for files outside the tree
// (generated or third-party headers).
std::optional<fs::path> resolve(const fs::path& root, const fs::path& includer, const std::string& name) {
    std::vector<fs::path> candidates = {includer.parent_path() / name};
    for (const std::string& folder : kIncludeRoots) {
        candidates.push_back(fs::path(folder) / name);
    }
    for (const fs::path& candidate : candidates) {
        if (fs::is_regular_file(root / candidate)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

std::vector<std::string> quotedIncludes(const fs::path& file) {
    std::ifstream in(file);
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, include)) {
            names.push_back(match[1]);
        }
    }
    return names;
}

// One line for every include below `root` that the table does not allow, naming the file and the edge.
std::vector<std::string> forbiddenIncludes(const fs::path& root, const Table& table) {
    std::vector<std::string> faults;
    for (const char* top : {"engine", "Classes", "hosts", "tools"}) {
        if (!fs::is_directory(root / top)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path file = fs::relative(entry.path(), root);
            const std::string from = areaOf(file);
            if (!entry.is_regular_file() || !isSource(file) || from.empty()) {
                continue;
            }
            const auto row = table.find(from);
            for (const std::string& name : quotedIncludes(entry.path())) {
                const std::optional<fs::path> target = resolve(root, file, name);
                const std::string to = target ? areaOf(*target) : std::string();
                if (to.empty()) {
                    continue;
                }
                const std::string where = file.generic_string() + " includes \"" + name + "\": ";
                if (row == table.end()) {
                    faults.push_back(where + "the area " + from + " has no row in the table");
                } else if (to != from && row->second.count(to) == 0) {
                    faults.push_back(where + from + " -> " + to + " is not in the table");
                } else if (isPrivateToEngine(*target) && from.rfind("engine/", 0) != 0) {
                    faults.push_back(where + "a private engine header outside engine/");
                }
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

const fs::path kRoot = ZENTROVA_SOURCE_DIR;

TEST(ArchitectureTest, TheTableHasARowForEveryArea) {
    const Table table = readTable(kRoot / "docs/ARCHITECTURE.md");
    for (const char* area :
         {"engine/base", "engine/io", "engine/render", "engine/audio", "engine/schedule", "engine/scene",
          "engine/action", "engine/input", "engine/app", "engine/platform", "engine/testing", "Classes",
          "tools/stagekit", "tools/artkit", "tools/autoplay", "hosts/desktop", "hosts/jvm"}) {
        EXPECT_EQ(table.count(area), 1u) << area;
    }
    EXPECT_TRUE(table.at("engine/base").empty());
    for (const auto& [area, allowed] : table) {
        EXPECT_EQ(allowed.count("engine/testing"), 0u) << area << " may not include the test harness";
    }
}

// Whether `to` can be reached from `from` through the table's edges.
bool reaches(const Table& table, const std::string& from, const std::string& to) {
    std::set<std::string> seen;
    std::vector<std::string> open = {from};
    while (!open.empty()) {
        const std::string at = open.back();
        open.pop_back();
        const auto row = table.find(at);
        if (row == table.end()) {
            continue;
        }
        for (const std::string& next : row->second) {
            if (next == to) {
                return true;
            }
            if (seen.insert(next).second) {
                open.push_back(next);
            }
        }
    }
    return false;
}

// Areas depend downward only; the one exception is the node layer, kept in three folders.
TEST(ArchitectureTest, OnlyTheNodeLayerHasAreasThatIncludeEachOther) {
    const Table table = readTable(kRoot / "docs/ARCHITECTURE.md");
    std::set<std::string> inCycles;
    for (const auto& [area, allowed] : table) {
        if (reaches(table, area, area)) {
            inCycles.insert(area);
        }
    }
    const std::set<std::string> nodeLayer = {"engine/action", "engine/input", "engine/scene"};
    EXPECT_EQ(inCycles, nodeLayer);
}

TEST(ArchitectureTest, EveryIncludeOfTheTreeIsAnEdgeOfTheTable) {
    const Table table = readTable(kRoot / "docs/ARCHITECTURE.md");
    ASSERT_FALSE(table.empty()) << "no dependency table in docs/ARCHITECTURE.md";
    for (const std::string& fault : forbiddenIncludes(kRoot, table)) {
        ADD_FAILURE() << fault;
    }
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A small tree with one include of each kind: allowed downward, upward, into a private header, from an
// area without a row, and to a header outside the tree.
TEST(ArchitectureTest, ReportsEachKindOfForbiddenInclude) {
    const fs::path root = fs::path(::testing::TempDir()) / "architecture-tree";
    fs::remove_all(root);
    writeFile(root / "engine/include/engine/base/Ref.h", "");
    writeFile(root / "engine/include/engine/app/Director.h", "");
    writeFile(root / "engine/src/io/Base64.h", "");
    writeFile(root / "engine/src/scene/Node.cpp",
              "#include \"engine/base/Ref.h\"\n#include \"engine/app/Director.h\"\n#include <vector>\n");
    writeFile(root / "Classes/Game/Board.cpp",
              "#include \"io/Base64.h\"\n  #  include \"zentrova/Generated.h\"\n");
    writeFile(root / "tools/newkit/Kit.cpp", "#include \"engine/base/Ref.h\"\n");
    const Table table = {
        {"engine/base", {}}, {"engine/scene", {"engine/base"}}, {"Classes", {"engine/base", "engine/io"}}};

    const std::vector<std::string> expected = {
        "Classes/Game/Board.cpp includes \"io/Base64.h\": a private engine header outside engine/",
        "engine/src/scene/Node.cpp includes \"engine/app/Director.h\": engine/scene -> engine/app is not in "
        "the "
        "table",
        "tools/newkit/Kit.cpp includes \"engine/base/Ref.h\": the area tools/newkit has no row in the table",
    };
    EXPECT_EQ(forbiddenIncludes(root, table), expected);
    fs::remove_all(root);
}

}  // namespace
