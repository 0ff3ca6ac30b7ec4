/*
 * Reads the list of renamed quest ids when it is first asked for and answers lookups from the kept
 * copy. Find goes through Entries, which calls Read once; a list passed to Set takes its place,
 * and if Set comes first the file is not read.
 */
#include "quests/quest_remap.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"

namespace {

std::vector<std::pair<std::string, std::string>> Read() {
    std::vector<std::pair<std::string, std::string>> out;
    std::optional<std::string> text = engine::Resources::LoadText(QuestRemap::File);
    if (!text) return out;  // no renamed ids
    std::string problem;
    auto parsed = engine::json::ParseJsonAs<nlohmann::json>(*text, &problem);
    if (!parsed || !parsed->is_array()) {
        engine::Log::Error("QuestRemap: " + QuestRemap::File + " is not a list" +
                           (problem.empty() ? std::string() : " (" + problem + ")"));
        return out;
    }
    for (const auto& entry : *parsed) {
        // The order matters: reading a missing key of a const JSON object is undefined, so both
        // keys are checked before their types.
        if (!entry.is_object() || !entry.contains("from") || !entry.contains("to") ||
            !entry["from"].is_string() || !entry["to"].is_string()) {
            engine::Log::Error("QuestRemap: an entry without a \"from\" and a \"to\" text is skipped: " +
                               entry.dump());
            continue;
        }
        out.emplace_back(entry["from"].get<std::string>(), entry["to"].get<std::string>());
    }
    return out;
}

struct Table {
    // Kept apart from the entries, so an empty result also counts as loaded and a missing file is
    // not tried again.
    bool loaded = false;
    std::vector<std::pair<std::string, std::string>> entries;
};
engine::EngineStatic<Table> table;

}  // namespace

const std::vector<std::pair<std::string, std::string>>& QuestRemap::Entries() {
    Table& t = *table;
    if (!t.loaded) {
        t.entries = Read();
        t.loaded = true;
    }
    return t.entries;
}

std::string QuestRemap::Find(const std::string& oldId) {
    // The first match wins, and the result is not looked up again: with a to b and b to c, a gives
    // b.
    for (const auto& [from, to] : Entries())
        if (from == oldId) return to;
    return {};
}

void QuestRemap::Set(std::vector<std::pair<std::string, std::string>> entries) {
    Table& t = *table;
    t.entries = std::move(entries);
    t.loaded = true;
}
