#pragma once
// The include rule of the game's folders, read from the sources themselves.
//
// The folders stand in one order and a file includes only folders at its own level or below it:
//   app -> game -> hud -> feature folders -> world -> player -> records -> foundation -> models
//   -> platform
// The nested saved records (the rows SaveData and the server records hold) are the folder records/,
// a level of their own below player: a record header includes only foundation (the shared-record
// helper is there) and the platform. No include loop joins units of different folders (a unit is a header
// with its sources, tests aside), and the folders of one level include one another without a loop.
// Tests (`*_test.cpp`, test support headers, src/testing/) may include anything below the host.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace include_rules {

struct Include {
    int line = 0;
    std::string target;  // as written: "facilities/facility.h"
};

// A member function defined outside its class, at the top of a file: `Class::member(` after the
// return type.
struct Definition {
    int line = 0;
    std::string className;  // the last part of the qualified name before the member: "PopupManager"
    std::string member;
};

struct SourceFile {
    std::string path;  // relative to src/: "facilities/facility.cpp"
    std::vector<Include> includes;
    std::vector<Definition> definitions;
};

struct Rules {
    // Levels from the top; each holds the folders (first path component, or "platform") that stand
    // there.
    std::vector<std::vector<std::string>> levels;
};

struct Finding {
    std::string file;
    int line = 0;
    std::string message;
};

// The quoted includes of a source text, with their line numbers.
std::vector<Include> ParseIncludes(std::string_view text);
// The member functions a source text defines outside their classes, with their line numbers.
std::vector<Definition> ParseDefinitions(std::string_view text);
// Every .h and .cpp below `srcDir`, paths relative to it, sorted.
std::vector<SourceFile> ReadTree(const std::filesystem::path& srcDir);

// The game's rule as it stands.
Rules GameRules();

bool IsTestFile(const std::string& path);
// The unit a file belongs to: "hud/main_ui" for hud/main_ui.h, main_ui.cpp and main_ui_template.cpp.
std::string UnitOf(const std::string& path, const std::set<std::string>& headers);
// The level name (folder) a file or include target stands at, or "" when the folder has no level.
std::string FolderOf(const std::string& path, const Rules& rules);

// An include that goes up the order (or into a folder with no level, or from the game into tests).
std::vector<Finding> CheckFolderOrder(const std::vector<SourceFile>& files, const Rules& rules);
// A record header that includes more than the platform and foundation.
std::vector<Finding> CheckRecords(const std::vector<SourceFile>& files, const Rules& rules);
// An include loop whose units lie in more than one folder, and a loop among the folders of a level.
std::vector<Finding> CheckLoops(const std::vector<SourceFile>& files, const Rules& rules);

// A member of `className` defined in a game file outside `folder` (tests aside): a class declared
// low in the order whose members are defined above it is an upward dependency no include shows.
std::vector<Finding> CheckDefinedIn(const std::vector<SourceFile>& files, const Rules& rules,
                                    const std::string& className, const std::string& folder);

std::string Describe(const std::vector<Finding>& findings);

}  // namespace include_rules
