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
    static const std::set<std::string> kExtensions = {".h",   ".hh", ".hpp", ".hxx", ".inl", ".ipp",
                                                      ".tpp", ".c",  ".cc",  ".cpp", ".cxx", ".mm"};
    return kExtensions.count(file.extension().string()) > 0;
}

// The folders that includes are looked up in (after the including file's own folder, for quoted ones):
// the engine's two, the game's, and every `include` and `src` folder of a host or a tool, so that a new
// tool's folder is read without being named here.
std::vector<fs::path> includeRoots(const fs::path& root) {
    std::vector<fs::path> roots = {"engine/include", "engine/src", "Classes"};
    for (const char* top : {"hosts", "tools"}) {
        if (!fs::is_directory(root / top)) {
            continue;
        }
        std::vector<fs::path> owners;
        for (const auto& entry : fs::directory_iterator(root / top)) {
            owners.push_back(fs::relative(entry.path(), root));
        }
        std::sort(owners.begin(), owners.end());
        for (const fs::path& owner : owners) {
            for (const char* folder : {"include", "src"}) {
                if (fs::is_directory(root / owner / folder)) {
                    roots.push_back(owner / folder);
                }
            }
        }
    }
    return roots;
}

// What one `#include` line names: the text between the quotes or the angle brackets, or the macro it
// goes through.
struct Include {
    enum class Form { Quoted, Angled, Macro };
    Form form;
    std::string name;
};

std::optional<Include> parseInclude(const std::string& line) {
    static const std::regex include(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>|([A-Za-z_]\w*)))re");
    std::smatch match;
    if (!std::regex_search(line, match, include)) {
        return std::nullopt;
    }
    if (match[1].matched) {
        return Include{Include::Form::Quoted, match[1]};
    }
    if (match[2].matched) {
        return Include{Include::Form::Angled, match[2]};
    }
    return Include{Include::Form::Macro, match[3]};
}

// The macros of the tree that stand for a header: `#define NAME "file"` or `#define NAME <file>`.
using Macros = std::map<std::string, Include>;

void readMacros(const fs::path& file, Macros& macros) {
    static const std::regex define(R"re(^\s*#\s*define\s+([A-Za-z_]\w*)\s+(?:"([^"]+)"|<([^>]+)>)\s*$)re");
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, define)) {
            continue;
        }
        macros[match[1]] = match[2].matched ? Include{Include::Form::Quoted, match[2]}
                                            : Include{Include::Form::Angled, match[3]};
    }
}

std::vector<Include> includesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Include> includes;
    for (std::string line; std::getline(in, line);) {
        if (std::optional<Include> include = parseInclude(line)) {
            includes.push_back(*include);
        }
    }
    return includes;
}

// Every source below the areas' top folders, relative to the source root, in a stable order.
std::vector<fs::path> treeSources(const fs::path& root) {
    std::vector<fs::path> files;
    for (const char* top : {"engine", "Classes", "hosts", "tools"}) {
        if (!fs::is_directory(root / top)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (entry.is_regular_file() && isSource(entry.path())) {
                files.push_back(fs::relative(entry.path(), root));
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the tree's includes and places each one: the file it names, a header generated by the build,
// or a header from outside the project.
class IncludePlacer {
public:
    explicit IncludePlacer(const fs::path& root) : root_(root), roots_(includeRoots(root)) {
        for (const fs::path& file : treeSources(root)) {
            readMacros(root / file, macros_);
        }
        for (const fs::path& folder : roots_) {
            for (const auto& entry : fs::directory_iterator(root / folder)) {
                projectNames_.insert(entry.path().filename().string());
            }
        }
    }

    enum class Place { File, Generated, Outside, Unplaced };
    struct Placed {
        Place place;
        fs::path file;      // with Place::File, relative to the source root
        std::string shown;  // the include as written, with the file a macro stands for
    };

    Placed place(const fs::path& includer, Include include) const {
        std::string shown = written(include);
        if (include.form == Include::Form::Macro) {
            const auto macro = macros_.find(include.name);
            if (macro == macros_.end()) {
                return {Place::Unplaced, {}, shown};
            }
            include = macro->second;
            shown += " (" + written(include) + ")";
        }
        std::vector<fs::path> candidates;
        if (include.form == Include::Form::Quoted) {
            candidates.push_back(includer.parent_path() / include.name);
        }
        for (const fs::path& folder : roots_) {
            candidates.push_back(folder / include.name);
        }
        for (const fs::path& candidate : candidates) {
            if (fs::is_regular_file(root_ / candidate)) {
                return {Place::File, candidate.lexically_normal(), shown};
            }
        }
        return {placeAbsent(include), {}, shown};
    }

private:
    static std::string written(const Include& include) {
        switch (include.form) {
            case Include::Form::Quoted:
                return "\"" + include.name + "\"";
            case Include::Form::Angled:
                return "<" + include.name + ">";
            case Include::Form::Macro:
                break;
        }
        return include.name;
    }

    // A name that no file of the tree answers: a header the build generates from cmake/NAME.in, one
    // from outside (a quoted name never is), or one of the project's own that is not where it says.
    Place placeAbsent(const Include& include) const {
        const fs::path name(include.name);
        if (fs::is_regular_file(root_ / "cmake" / (name.filename().string() + ".in"))) {
            return Place::Generated;
        }
        const bool namesProjectFolder = projectNames_.count(name.begin()->string()) > 0;
        if (include.form == Include::Form::Quoted || namesProjectFolder) {
            return Place::Unplaced;
        }
        return Place::Outside;
    }

    fs::path root_;
    std::vector<fs::path> roots_;
    Macros macros_;
    std::set<std::string> projectNames_;
};

// The fault of one placed include of `file` (area `from`), or nothing when the table allows it.
std::optional<std::string> includeFault(const Table& table, const fs::path& file, const std::string& from,
                                        const IncludePlacer::Placed& placed) {
    using Place = IncludePlacer::Place;
    const std::string where = file.generic_string() + " includes " + placed.shown + ": ";
    if (placed.place == Place::Unplaced) {
        return where + "no file of the tree, generated header or outside header answers it";
    }
    if (placed.place != Place::File) {
        return std::nullopt;
    }
    const std::string to = areaOf(placed.file);
    const auto row = table.find(from);
    if (to.empty()) {
        return where + placed.file.generic_string() + " is outside every area";
    }
    if (row == table.end()) {
        return where + "the area " + from + " has no row in the table";
    }
    if (to != from && row->second.count(to) == 0) {
        return where + from + " -> " + to + " is not in the table";
    }
    if (isPrivateToEngine(placed.file) && from.rfind("engine/", 0) != 0) {
        return where + "a private engine header outside engine/";
    }
    return std::nullopt;
}

// One line for every include below `root` that the table does not allow or that cannot be placed, and
// for every source that lies outside every area, naming the file and the edge.
std::vector<std::string> forbiddenIncludes(const fs::path& root, const Table& table) {
    const IncludePlacer placer(root);
    std::vector<std::string> faults;
    for (const fs::path& file : treeSources(root)) {
        const std::string from = areaOf(file);
        if (from.empty()) {
            faults.push_back(file.generic_string() + ": a source outside every area");
            continue;
        }
        for (const Include& include : includesOf(root / file)) {
            if (std::optional<std::string> fault =
                    includeFault(table, file, from, placer.place(file, include))) {
                faults.push_back(*fault);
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

// A small tree of allowed headers and includes, to plant one include in.
void writeAllowedTree(const fs::path& root) {
    writeFile(root / "engine/include/engine/base/Ref.h", "");
    writeFile(root / "engine/include/engine/app/Director.h", "");
    writeFile(root / "engine/include/engine/app/sdl/Window.h", "");
    writeFile(root / "engine/include/engine/io/disk/DiskFile.h", "");
    writeFile(root / "engine/src/io/Base64.h", "");
    writeFile(root / "cmake/Generated.h.in", "");
    writeFile(root / "tools/kit/include/kit/Kit.h", "#include <vector>\n#include <SDL.h>\n");
    writeFile(root / "engine/src/scene/Node.cpp",
              "#include \"engine/base/Ref.h\"\n#include <engine/base/Ref.h>\n#include <vector>\n"
              "  #  include \"zentrova/Generated.h\"\n#define REF_HEADER \"engine/base/Ref.h\"\n"
              "#include REF_HEADER\n");
    // A backend's header, in a folder of its area, is of that area.
    writeFile(root / "Classes/Game/Board.cpp",
              "#include \"engine/base/Ref.h\"\n#include \"engine/io/disk/DiskFile.h\"\n");
}

const Table kPlantTable = {{"engine/base", {}},
                           {"engine/scene", {"engine/base"}},
                           {"engine/io", {"engine/base"}},
                           {"Classes", {"engine/base", "engine/io"}},
                           {"tools/kit", {"engine/base"}}};

TEST(ArchitectureTest, AnAllowedTreeHasNoFault) {
    const fs::path root = fs::path(::testing::TempDir()) / "architecture-allowed";
    fs::remove_all(root);
    writeAllowedTree(root);
    EXPECT_EQ(forbiddenIncludes(root, kPlantTable), std::vector<std::string>{});
    fs::remove_all(root);
}

// Each form of include, planted alone in the allowed tree, gives exactly its one line.
TEST(ArchitectureTest, EachPlantedIncludeIsCaught) {
    struct Plant {
        const char* file;
        const char* text;
        const char* fault;
    };
    const Plant plants[] = {
        {"engine/src/scene/Up.cpp", "#include \"engine/app/Director.h\"\n",
         "engine/src/scene/Up.cpp includes \"engine/app/Director.h\": engine/scene -> engine/app is not in "
         "the table"},
        {"engine/src/scene/Angled.cpp", "#include <engine/app/Director.h>\n",
         "engine/src/scene/Angled.cpp includes <engine/app/Director.h>: engine/scene -> engine/app is not "
         "in the table"},
        {"engine/src/scene/Macro.cpp", "#define UP_HEADER <engine/app/Director.h>\n#include UP_HEADER\n",
         "engine/src/scene/Macro.cpp includes UP_HEADER (<engine/app/Director.h>): engine/scene -> "
         "engine/app is not in the table"},
        {"engine/src/scene/Unknown.cpp", "#include NOWHERE_HEADER\n",
         "engine/src/scene/Unknown.cpp includes NOWHERE_HEADER: no file of the tree, generated header or "
         "outside header answers it"},
        {"engine/src/scene/Backend.cpp", "#include \"engine/app/sdl/Window.h\"\n",
         "engine/src/scene/Backend.cpp includes \"engine/app/sdl/Window.h\": engine/scene -> engine/app is "
         "not in the table"},
        {"engine/src/scene/Inline.inl", "#include \"engine/app/Director.h\"\n",
         "engine/src/scene/Inline.inl includes \"engine/app/Director.h\": engine/scene -> engine/app is not "
         "in the table"},
        {"engine/src/scene/Lost.cpp", "#include \"engine/base/Gone.h\"\n",
         "engine/src/scene/Lost.cpp includes \"engine/base/Gone.h\": no file of the tree, generated header "
         "or outside header answers it"},
        {"engine/src/scene/LostAngled.cpp", "#include <engine/base/Gone.h>\n",
         "engine/src/scene/LostAngled.cpp includes <engine/base/Gone.h>: no file of the tree, generated "
         "header or outside header answers it"},
        {"Classes/Game/Private.cpp", "#include \"io/Base64.h\"\n",
         "Classes/Game/Private.cpp includes \"io/Base64.h\": a private engine header outside engine/"},
        {"tools/newkit/src/New.cpp", "#include \"engine/base/Ref.h\"\n",
         "tools/newkit/src/New.cpp includes \"engine/base/Ref.h\": the area tools/newkit has no row in the "
         "table"},
        {"engine/src/scene/Harness.cpp", "#include \"../../../tests/support/Harness.h\"\n",
         "engine/src/scene/Harness.cpp includes \"../../../tests/support/Harness.h\": "
         "tests/support/Harness.h is outside every area"},
        {"engine/Loose.cpp", "", "engine/Loose.cpp: a source outside every area"},
    };
    for (const Plant& plant : plants) {
        const fs::path root = fs::path(::testing::TempDir()) / "architecture-plant";
        fs::remove_all(root);
        writeAllowedTree(root);
        writeFile(root / plant.file, plant.text);
        writeFile(root / "tests/support/Harness.h", "");
        EXPECT_EQ(forbiddenIncludes(root, kPlantTable), std::vector<std::string>{plant.fault}) << plant.file;
        fs::remove_all(root);
    }
}

}  // namespace
