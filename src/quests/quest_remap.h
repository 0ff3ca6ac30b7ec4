#pragma once
// Main quest ids that were renamed or taken out of the chain, each with the chain row that now
// stands in its place (content/data/quest_id_remap.json: a list of {"from", "to"}). A save whose
// main record names such an id moves on to that row instead of stalling on a row that is gone.
#include <string>
#include <utility>
#include <vector>

class QuestRemap {
public:
    inline static const std::string File = "data/quest_id_remap.json";
    // The row an old id leads to; empty when the table has no entry for it.
    static std::string Find(const std::string& oldId);
    // Every entry, in file order (read once per engine; a broken file logs and gives none).
    static const std::vector<std::pair<std::string, std::string>>& Entries();
    // Replaces the table read from the file (for this engine).
    static void Set(std::vector<std::pair<std::string, std::string>> entries);
};
