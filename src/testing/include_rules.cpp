#include "testing/include_rules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace include_rules {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The folder stays in the result ("hud/main_ui.cpp" gives "hud/main_ui"), so equal file names in
// different folders remain different stems.
std::string StemOf(const std::string& path) {
    auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string DirOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A path without a slash gives an empty string. CheckFolderOrder relies on this to recognise an
// include of a neighbour, and FolderOf to report that there is no level.
std::string FirstComponent(const std::string& path) {
    auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The index of a level in the order (0 = top), or -1.
int LevelIndex(const std::string& folder, const Rules& rules) {
    for (size_t i = 0; i < rules.levels.size(); ++i)
        for (const auto& f : rules.levels[i])
            if (f == folder) return static_cast<int>(i);
    return -1;
}

bool IsHeader(const std::string& path) {
    return EndsWith(path, ".h");
}

}  // namespace

std::vector<Include> ParseIncludes(std::string_view text) {
    std::vector<Include> out;
    int line = 0;
    size_t pos = 0;
    // `<=` gives a last line without a newline its turn, and an empty text one pass. When no
    // newline is left, `end` is the text's size, so `pos` becomes size + 1 and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        ++line;
        size_t i = l.find_first_not_of(" \t");
        // Only the first non-blank character counts, so an include behind `//` is ignored, while
        // one inside an inactive `#if` is still recorded.
        if (i != std::string_view::npos && l[i] == '#') {
            i = l.find_first_not_of(" \t", i + 1);
            if (i != std::string_view::npos && l.substr(i, 7) == "include") {
                size_t open = l.find_first_not_of(" \t", i + 7);
                // Angle-bracket includes are dropped here, so system and library headers never
                // reach the checks.
                if (open != std::string_view::npos && l[open] == '"') {
                    size_t close = l.find('"', open + 1);
                    if (close != std::string_view::npos)
                        out.push_back({line, std::string(l.substr(open + 1, close - open - 1))});
                }
            }
        }
        pos = end + 1;
    }
    return out;
}

std::vector<Definition> ParseDefinitions(std::string_view text) {
    std::vector<Definition> out;
    int line = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        ++line;
        // Advanced before the filters below, because each of them uses `continue`; otherwise a
        // skipped line would be read again forever.
        start = end + 1;
        // Definitions stand at the start of a line; statements, comments, directives and closing
        // braces do not count.
        if (l.empty() || l[0] == ' ' || l[0] == '\t' || l[0] == '#' || l[0] == '/' || l[0] == '}') continue;
        if (l.rfind("return", 0) == 0 || l.rfind("using", 0) == 0) continue;
        const size_t open = l.find('(');
        if (open == std::string_view::npos) continue;
        std::string_view head = l.substr(0, open);
        // An equals sign before the parenthesis marks an initialised variable: `int x =
        // Foo::Bar(1)` would otherwise be recorded as a definition of Foo::Bar.
        if (head.find('=') != std::string_view::npos) continue;
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        // The name is what follows the last space, `*` or `&`. For `int& a::B::Get(` that is
        // "a::B::Get", which is split below into owner "a::B", shortened to "B", and member "Get".
        // A constructor has no return type, so its whole head is the name.
        const size_t nameStart = head.find_last_of(" *&");
        std::string_view name = nameStart == std::string_view::npos ? head : head.substr(nameStart + 1);
        const size_t colons = name.rfind("::");
        // Unqualified functions, and names whose only `::` is the leading one, have no owner. A
        // free function qualified by a namespace does pass, with the namespace as its className,
        // since the text alone can't tell the two apart.
        if (colons == std::string_view::npos || colons == 0) continue;
        std::string_view owner = name.substr(0, colons);
        const size_t ownerStart = owner.rfind("::");
        if (ownerStart != std::string_view::npos) owner = owner.substr(ownerStart + 2);
        out.push_back({line, std::string(owner), std::string(name.substr(colons + 2))});
    }
    return out;
}

std::vector<SourceFile> ReadTree(const std::filesystem::path& srcDir) {
    namespace fs = std::filesystem;
    std::vector<SourceFile> files;
    // Throws std::filesystem::filesystem_error when `srcDir` can't be opened, so a wrong path
    // isn't mistaken for an empty tree.
    for (const auto& entry : fs::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file()) continue;
        auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        // generic_string writes forward slashes on every platform, which the path helpers above
        // need because they split on '/' only.
        files.push_back({fs::relative(entry.path(), srcDir).generic_string(), ParseIncludes(body),
                         ParseDefinitions(body)});
    }
    // Directory iteration has no specified order; sorting keeps the findings, and the include line
    // kept for each graph edge, the same from run to run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

Rules GameRules() {
    Rules rules;
    rules.levels = {
        // The cloud server is a program of its own beside the game's hosts; it uses the platform's
        // cloud protocol only (checked below).
        {"app", "server"},
        // layout/ holds only the layout test, which assembles the game like game/'s own tests.
        {"game", "layout"},
        {"hud"},
        {"facilities", "cats", "quests", "decorations", "costumes", "shop", "tutorial", "accounts",
         "devtools"},
        {"world"},
        // The player's actions, over the save and the tables: below the features that call them.
        {"rules"},
        {"player"},
        {"records"},
        {"foundation"},
        {"models"},
        {"platform"},
    };
    return rules;
}

bool IsTestFile(const std::string& path) {
    if (FirstComponent(path) == "testing") return true;
    const std::string stem = StemOf(path);
    return EndsWith(stem, "_test") || EndsWith(stem, "_test_support") || EndsWith(stem, "_test_rig");
}

std::string UnitOf(const std::string& path, const std::set<std::string>& headers) {
    const std::string stem = StemOf(path);
    if (IsHeader(path) || headers.count(stem + ".h")) return stem;
    // A source without a header of its own name belongs to the longest header of its folder its
    // name starts with (game_manager_focus.cpp is game_manager's).
    const std::string dir = DirOf(path);
    // The underscore is part of the comparison, so "game_manager_focus" matches "game_manager" but
    // "game_managers" doesn't. With both game.h and game_manager.h present, the longer stem wins.
    std::string best;
    for (const auto& h : headers) {
        if (DirOf(h) != dir) continue;
        const std::string hs = StemOf(h);
        if (stem.size() > hs.size() && stem.compare(0, hs.size() + 1, hs + "_") == 0 &&
            hs.size() > best.size())
            best = hs;
    }
    // A source that matches no header forms a unit of its own.
    return best.empty() ? stem : best;
}

std::string FolderOf(const std::string& path, const Rules& rules) {
    const std::string first = FirstComponent(path);
    if (first.empty()) return "";
    // "testing" gets a name although it has no level, so LevelIndex still returns -1 for it.
    // Callers must set it aside before they compare levels.
    if (LevelIndex(first, rules) < 0) return first == "testing" ? "testing" : "";
    return first;
}

std::vector<Finding> CheckFolderOrder(const std::vector<SourceFile>& files, const Rules& rules) {
    std::vector<Finding> out;
    for (const auto& f : files) {
        const bool test = IsTestFile(f.path);
        const std::string from = FolderOf(f.path, rules);
        if (from.empty()) {
            out.push_back({f.path, 0, "lies in a folder that has no place in the order"});
            continue;
        }
        const int fromLevel = LevelIndex(from, rules);
        for (const auto& inc : f.includes) {
            if (FirstComponent(inc.target).empty()) continue;  // a neighbour of the same folder
            const std::string to = FolderOf(inc.target, rules);
            if (to == "testing" || IsTestFile(inc.target)) {
                if (!test) out.push_back({f.path, inc.line, "includes test support " + inc.target});
                continue;
            }
            if (to.empty()) {
                out.push_back({f.path, inc.line, "includes " + inc.target + ", a folder with no place"});
                continue;
            }
            const int toLevel = LevelIndex(to, rules);
            if (from == "server" && !test && to != "server" && to != "platform") {
                out.push_back({f.path, inc.line, "the cloud server includes " + inc.target + " of the game"});
                continue;
            }
            if (test) {
                // A test may assemble the game below the host.
                if (to == "app" && from != "app")
                    out.push_back({f.path, inc.line, "a test includes the host: " + inc.target});
                continue;
            }
            if (toLevel < fromLevel)
                out.push_back({f.path, inc.line,
                               from + " includes " + inc.target + " from " + to + ", a level above it"});
        }
    }
    return out;
}

std::vector<Finding> CheckRecords(const std::vector<SourceFile>& files, const Rules& rules) {
    std::vector<Finding> out;
    for (const auto& f : files) {
        if (IsTestFile(f.path)) continue;
        const std::string from = FolderOf(f.path, rules);
        if (from == "records" && IsHeader(f.path)) {
            for (const auto& inc : f.includes) {
                const std::string to = FolderOf(inc.target, rules);
                // Every other target is reported, including another record header and a bare
                // neighbour name, for which FolderOf returns an empty string. Sources in records/
                // aren't held to this rule.
                if (to == "platform" || to == "foundation")
                    continue;
                out.push_back({f.path, inc.line,
                               "a record header includes " + inc.target +
                                   " (records include foundation and the platform only)"});
            }
        }
    }
    return out;
}

std::vector<Finding> CheckDefinedIn(const std::vector<SourceFile>& files, const Rules& rules,
                                    const std::string& className, const std::string& folder) {
    std::vector<Finding> out;
    for (const auto& f : files) {
        // Matching uses the class name alone, without its namespace, so a class of the same name
        // elsewhere would be reported too.
        if (IsTestFile(f.path) || FolderOf(f.path, rules) == folder) continue;
        for (const auto& d : f.definitions)
            if (d.className == className)
                out.push_back({f.path, d.line,
                               className + "::" + d.member + " is defined outside " + folder +
                                   "/ (the feature opens its windows through its own classes)"});
    }
    return out;
}

namespace {

// Units (or folders) and the units they include, one include line kept per edge.
using UnitGraph = std::map<std::string, std::map<std::string, std::pair<std::string, int>>>;

// Strongly connected parts (Tarjan); each part with more than one member is a loop.
std::vector<std::vector<std::string>> Loops(const UnitGraph& g) {
    // `index` is the order of first visit and `low` the smallest index known to be reachable
    // through units still on the stack. For a -> b -> a, a gets 0 and b gets 1; the edge back
    // lowers b to 0, so b closes no part, and a, whose low equals its index, pops both as one
    // loop.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> parts;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // The folder graph has no entry for a folder that is only included, so a missing key means
        // no outgoing edges.
        auto it = g.find(v);
        if (it != g.end())
            for (const auto& [w, where] : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    // A unit already popped belongs to a finished part. Letting it lower `low`
                    // would keep this unit from being recognised as the root of its own part.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        if (low[v] == index[v]) {
            std::vector<std::string> part;
            std::string w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                part.push_back(w);
            } while (w != v);
            if (part.size() > 1) {
                // Sorting makes part.front(), which names the finding, independent of the visiting
                // order.
                std::sort(part.begin(), part.end());
                parts.push_back(part);
            }
        }
    };
    for (const auto& [v, edges] : g)
        if (!index.count(v)) visit(v);
    return parts;
}

// One cycle through a part for the message: across folders where it can, so it shows the
// include that crosses.
std::string CycleIn(const UnitGraph& g, const std::vector<std::string>& part) {
    // `part` must come from Loops on the same graph: each member then has an edge to another
    // member, and the `at` lookups can't throw.
    std::set<std::string> members(part.begin(), part.end());
    std::string from = part.front(), to;
    for (const auto& u : part) {
        for (const auto& [w, where] : g.at(u))
            if (members.count(w) && FirstComponent(w) != FirstComponent(u)) {
                from = u;
                to = w;
                break;
            }
        if (!to.empty()) break;
    }
    // Reached when no edge crosses folders. That is the case for the folder graph, whose names
    // have no slash and so all give an empty first component.
    if (to.empty())
        for (const auto& [w, where] : g.at(from))
            if (members.count(w)) {
                to = w;
                break;
            }
    // The shortest way back from `to` to `from`.
    std::map<std::string, std::string> parent{{to, ""}};
    // Breadth-first search: `queue` grows while `i` walks it, and `parent` doubles as the visited
    // set. The empty parent of `to` ends the walk back below.
    std::vector<std::string> queue{to};
    for (size_t i = 0; i < queue.size() && !parent.count(from); ++i)
        for (const auto& [w, where] : g.at(queue[i]))
            if (members.count(w) && !parent.count(w)) {
                parent[w] = queue[i];
                queue.push_back(w);
            }
    std::vector<std::string> path;
    // For the edge a -> b with the way back b -> c -> a, this collects a, c, b; reversing gives b,
    // c, a, and putting `from` in front gives a, b, c, a.
    for (std::string v = from; !v.empty(); v = parent[v]) path.push_back(v);
    std::reverse(path.begin(), path.end());  // to ... from
    path.insert(path.begin(), from);         // from -> to ... from
    std::string text;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        // The place shown is the file and line of the include, which may be any file of the unit.
        const auto& where = g.at(path[i]).at(path[i + 1]);
        text += path[i] + " (" + where.first + ":" + std::to_string(where.second) + ") -> ";
    }
    return text + path.back() + " [" + std::to_string(part.size()) + " units in the loop]";
}

}  // namespace

std::vector<Finding> CheckLoops(const std::vector<SourceFile>& files, const Rules& rules) {
    std::set<std::string> headers;
    for (const auto& f : files)
        if (IsHeader(f.path)) headers.insert(f.path);

    // The unit graph of the game's own code, tests aside; one include line kept per edge.
    UnitGraph graph;
    UnitGraph folders;
    for (const auto& f : files) {
        if (IsTestFile(f.path)) continue;
        const std::string from = UnitOf(f.path, headers);
        // Makes a node even for a unit that includes nothing.
        graph[from];
        for (const auto& inc : f.includes) {
            // A target counts only if it equals a header's path relative to the source root, so a
            // neighbour included by its bare name adds no edge.
            if (!headers.count(inc.target) || IsTestFile(inc.target)) continue;
            const std::string to = UnitOf(inc.target, headers);
            if (to == from) continue;
            // emplace keeps the first include line found for an edge and ignores later ones.
            graph[from].emplace(to, std::make_pair(f.path, inc.line));
            graph[to];
            const std::string a = FolderOf(f.path, rules), b = FolderOf(inc.target, rules);
            // Only edges within one level are collected here; an include that goes up the order is
            // CheckFolderOrder's to report.
            if (!a.empty() && !b.empty() && a != b && LevelIndex(a, rules) == LevelIndex(b, rules))
                folders[a].emplace(b, std::make_pair(f.path, inc.line));
        }
    }

    std::vector<Finding> out;
    for (const auto& part : Loops(graph)) {
        std::set<std::string> spanned;
        for (const auto& unit : part) spanned.insert(FirstComponent(unit));
        // A loop that stays inside one folder is allowed.
        if (spanned.size() < 2) continue;
        out.push_back({part.front(), 0, "include loop across folders: " + CycleIn(graph, part)});
    }
    for (const auto& part : Loops(folders))
        out.push_back(
            {part.front(), 0, "include loop among the folders of one level: " + CycleIn(folders, part)});
    return out;
}

// Gives one line per finding, such as "shop/a.cpp:12: message", without the number when it is 0.
// No findings give an empty string.
std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const auto& f : findings)
        text += f.file + (f.line ? ":" + std::to_string(f.line) : std::string()) + ": " + f.message + "\n";
    return text;
}

}  // namespace include_rules
