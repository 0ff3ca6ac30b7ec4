// Who writes the save. The player's save is written by one path: the save service's Commit
// (player/save_service.cpp) has the record's text stored under the save's key by PlayData's writer
// (player/play_data.cpp), syncs the store and sends the cloud copy through the cloud account's port,
// which the game's installation answers (game/player_installation.cpp). Every other change of the
// save is a Mark (or a short wait that ends in a Commit). This test reads every source of the game
// for the ways the save can be written and allows each only where it belongs; the list is checked
// both ways, so a writer that goes leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/include_rules.h"

namespace {

// A way of writing the save and the files allowed to use it, each with why.
struct Writer {
    const char* name;
    std::regex pattern;
    std::map<std::string, std::string> allowed;
};

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"a store write under the save's key",
         std::regex(R"(\b(SetString|SetInt|SetFloat|DeleteKey)\s*\(\s*(PlayData::)?SaveFileName\b|)"
                    R"(\b(SetString|SetInt|SetFloat|DeleteKey)\s*\(\s*"savedata")"),
         {{"player/play_data.cpp", "the record's writer, which only the save service's Commit runs"},
          {"player/kept_aside.cpp",
           "a kept-aside text brought back as the stored save for the next start (the one it replaces "
           "kept aside first)"}}},
        {"the record's writer called",
         std::regex(R"(\bWriteRecord\s*\()"),
         {{"player/play_data.cpp", "its definition"},
          {"player/play_data.h", "its declaration (private, for the save service only)"},
          {"player/save_service.cpp", "the save service's durable write"}}},
        {"the cloud copy sent",
         std::regex(R"(\bCloudSaveAccountPort::Get\(\)\.SaveData\s*\(|\baccount->SaveData\s*\()"),
         {{"player/save_service.cpp", "a commit whose reason the cloud copy follows"},
          {"game/player_installation.cpp", "the cloud account's port answered by the account"}}},
    };
    return writers;
}

struct Use {
    std::string file;
    int line = 0;
    std::string writer;
};

// The uses of the writers in a source text; line comments are skipped.
std::vector<Use> UsesIn(const std::string& file, const std::string& text) {
    std::vector<Use> uses;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        const size_t comment = line.find("//");
        const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
        for (const Writer& w : Writers())
            if (std::regex_search(code, w.pattern)) uses.push_back({file, n, w.name});
    }
    return uses;
}

std::vector<Use> GameUses() {
    std::vector<Use> uses;
    const std::filesystem::path src = VELMORA_SOURCE_DIR;
    for (const auto& f : include_rules::ReadTree(src)) {
        if (include_rules::IsTestFile(f.path)) continue;
        std::ifstream in(src / f.path);
        std::stringstream text;
        text << in.rdbuf();
        for (Use& u : UsesIn(f.path, text.str())) uses.push_back(std::move(u));
    }
    return uses;
}

const Writer& WriterNamed(const std::string& name) {
    for (const Writer& w : Writers())
        if (name == w.name) return w;
    throw std::logic_error("no writer " + name);
}

TEST(SaveWriters, TheScannerFindsEachWayOfWritingTheSaveOutsideComments) {
    const auto uses = UsesIn("shop/x.cpp",
                             "engine::PlayerPrefs::SetString(PlayData::SaveFileName, text);\n"
                             "// PlayerPrefs::SetString(SaveFileName, text);\n"
                             "PlayerPrefs::GetString(PlayData::SaveFileName);\n"
                             "store->SetString( \"savedata\", text); store->SetString(\"savedata_x\", t);\n"
                             "engine::PlayerPrefs::DeleteKey(SaveFileName);\n"
                             "if (!PlayData::WriteRecord()) return;\n"
                             "CloudSaveAccountPort::Get().SaveData(PlayData::ToJson());\n"
                             "PlayerPrefs::SetString(SaveFileNameOld, text); PlayerPrefs::Save();\n");
    ASSERT_EQ(uses.size(), 5u);
    EXPECT_EQ(uses[0].line, 1);
    EXPECT_EQ(uses[1].line, 4);
    EXPECT_EQ(uses[2].line, 5);
    EXPECT_EQ(uses[2].writer, "a store write under the save's key");
    EXPECT_EQ(uses[3].line, 6);
    EXPECT_EQ(uses[3].writer, "the record's writer called");
    EXPECT_EQ(uses[4].line, 7);
    EXPECT_EQ(uses[4].writer, "the cloud copy sent");
}

TEST(SaveWriters, OnlyTheSaveServicesPathWritesTheSave) {
    const auto uses = GameUses();
    ASSERT_FALSE(uses.empty()) << "the sources were not found under " << VELMORA_SOURCE_DIR;
    std::set<std::pair<std::string, std::string>> seen;
    for (const Use& u : uses) {
        const Writer& w = WriterNamed(u.writer);
        if (w.allowed.count(u.file)) {
            seen.insert({u.writer, u.file});
            continue;
        }
        ADD_FAILURE() << u.file << ":" << u.line << " writes the save (" << u.writer
                      << "): keep the change with SaveService::Mark or SaveService::Commit and its reason";
    }
    for (const Writer& w : Writers())
        for (const auto& [file, why] : w.allowed)
            EXPECT_TRUE(seen.count({w.name, file}))
                << file << " is allowed " << w.name << " (" << why << ") but no longer does: take it off the list";
}

}  // namespace
