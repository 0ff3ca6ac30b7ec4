// SaveData::Migration: brings a record of an older layout up to the current version, one guarded
// step per old version, in order.
#include <algorithm>
#include <stdexcept>

#include "foundation/game_data.h"
#include "foundation/numbers.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_bounds.h"
#include "player/save_data.h"
#include "player/wallet.h"

namespace {

// The position of a quest in the main quest list; -1 when it is not there.
int QuestIndex(const std::string& id) {
    GameData* data = GameData::Instance();
    // Missing game data gives the same -1 as a failed search. The quest steps compare positions
    // with <, so an absent quest sorts before any known current quest.
    if (!data) return -1;
    const auto& quests = data->mainQuests;
    for (size_t i = 0; i < quests.size(); ++i)
        if (quests[i].id == id) return static_cast<int>(i);
    return -1;
}

// Also -1 for a record without a main quest. No position is below -1, so such a record counts no
// quest as passed.
int CurrentQuestIndex(const SaveData& save) {
    return save.mainQuest ? QuestIndex(save.mainQuest->questId) : -1;
}

// Each step logs its title as a warning containing the word Migration; the tests count these lines
// to see how many steps ran.
void Title(const std::string& title, bool red) {
    engine::Log::Warning(red ? "<color=red>" + title + "</color>" : title);
}

// Gives the replacement id, or null when the quest keeps its own. The result points to a string
// literal, so it stays valid after the call.
const char* RemapQuest(const std::string& id) {
    static const std::pair<const char*, const char*> table[] = {
        {"island02_openFacility_springride", "island02_bonus01"},
        {"island02_openFacility_drinkShop", "favoriteCatUpgrade"},
        {"island03_openFacility_yogaBooth", "island03_bonus01"},
        {"island03_openFacility_balloonRider", "openFacility_catTree"},
        {"island03_openFacility_cave", "openFacility_catTree"},
        {"island03_openFacility_stoneMountainObservatory", "openFacility_catTree"},
    };
    for (const auto& [from, to] : table)
        if (id == from) return to;
    return nullptr;
}

bool IsCountedItemKey(const std::string& key) {
    return key == "churu" || key == "fishDoll" || key == "mouseDoll" || key == "catnip";
}

// ---- the steps: each brings a record of its version (or older) one version up ----

void ResetMealDate(SaveData& s) {
    Title("Migration: cat meal date", false);
    s.lastMealDate = engine::FormatDateTime(engine::DateTime::MinValue());
}

// Splits the inventory in two: the four counted keys stay, other entries are appended to the
// costume items in their old order. Null entries end up in neither list.
void SplitCostumeItems(SaveData& s) {
    Title("Migration: costumeItems", false);
    SharedList<InvenItemData> kept;
    for (const auto& entry : s.invenItems) {
        if (entry && IsCountedItemKey(entry->key))
            kept.push_back(entry);
        else if (entry)
            s.costumeItems.push_back(entry);
    }
    s.invenItems = std::move(kept);
}

// Only schedules the reset: the later steps still run on this record. One of version 3 or older
// passes all three steps that schedule a reset (the rows for 3, 4 and 9).
void ResetForBeta(SaveData&) {
    Title("Migration 4: Reset SaveData for beta", true);
    PlayData::ScheduleFullReset();
}

void ResetResidentCats(SaveData&) {
    Title("Migration 5: Resident cat data migration", true);
    PlayData::ScheduleFullReset();
}

// Null entries go too. The marina step runs later and reads this shortened list, so a marina of
// level 0 in a record of version 5 or older is not found there and counts as not built.
void DropUnbuiltFacilities(SaveData& s) {
    Title("Migration 6: Facility migration", true);
    SharedList<FacilityData> built;
    for (const auto& f : s.facilityDatas)
        if (f && f->level > 0) built.push_back(f);
    s.facilityDatas = std::move(built);
}

void OpenCatGradeRewards(SaveData& s) {
    Title("Migration 7: CatGradeReward", true);
    for (const auto& cat : s.residentCatDatas) {
        if (!cat) continue;
        cat->gradeRewardStatus = {GradeRewardStatus::None,        GradeRewardStatus::None,
                                  GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet,
                                  GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet};
        // last is 5 here. Grade 3 has above 2 and opens entry 2 only; grade 4 opens entries 2 and
        // 3; grade 1 has above 0, so the loop does not start.
        const int last = static_cast<int>(cat->gradeRewardStatus.size()) - 1;
        // Counted in 64 bits: no saved grade overflows (its range is also checked when read).
        const int64_t above = int64_t{cat->grade} - 1;
        if (above > last)
            engine::Log::Warning("Migration 7: cat " + cat->key + " has grade " + std::to_string(cat->grade) +
                                 ", above the grade rewards; the rewards up to the last grade are available");
        // The status list has one entry per grade; a grade above it opens every entry it has.
        for (int g = 2; g <= std::min<int64_t>(above, last); ++g)
            cat->gradeRewardStatus[g] = GradeRewardStatus::Available;
    }
}

void MarkPassedMiniTutorials(SaveData& s) {
    Title("Migration 8: MiniTutorial", true);
    s.miniTutorialProgress.clear();
    // The comparisons are strict: the quest the player is on is not passed yet. With the current
    // quest at position 1 only the quest at 0 counts; with an unknown one (-1) nothing is added.
    const int c = CurrentQuestIndex(s);
    if (QuestIndex("firstCatVisit") < c) s.miniTutorialProgress.push_back(MiniTutorial::Quest);
    if (QuestIndex("firstInteraction") < c) s.miniTutorialProgress.push_back(MiniTutorial::Interaction);
    if (QuestIndex("freeLuckyBox") < c) s.miniTutorialProgress.push_back(MiniTutorial::Shop);
    if (QuestIndex("firstPose") < c) s.miniTutorialProgress.push_back(MiniTutorial::Pose);
}

void ChooseNumberFormat(SaveData&) {
    Title("Migration 9: NumberFormat", true);
    Numbers::SetNumberFormatFirstTime();
}

void ResetAtLaunch(SaveData&) {
    Title("Migration 10: launching app - Reset all data", true);
    PlayData::ScheduleFullReset();
}

void AddCatItems(SaveData&) {
    Title("Migration 11: Add CatItem, Catnip", true);
    if (auto bird = Wallet::FindInvenItem("fishing_bird"))
        Wallet::AddInvenItem("fishing_flower", bird->value, "default");
    Wallet::AddInvenItem("catnip", 100, "default");
}

void RemapQuests(SaveData& s) {
    Title("Migration 12: remap quest", true);
    if (s.mainQuest) {
        if (const char* remapped = RemapQuest(s.mainQuest->questId)) {
            engine::Log::Warning("currentQuest changed from " + s.mainQuest->questId + " to " + remapped);
            // A fresh status rather than a changed id, so the old quest's phase and progress do
            // not carry over. The log line comes first because it needs the old id.
            s.mainQuest = std::make_shared<QuestStatus>(remapped);
        }
    }
    if (s.currentIslandIndex == 1)
        s.gems += 1000;
    else if (s.currentIslandIndex == 2)
        s.gems += 2000;
}

// Must run once per record: a second run would turn the Alphabet it had set into Auto. The version
// check in Migration sees to that.
void MapNumberFormat(SaveData& s) {
    Title("Migration 13: numberformat", true);
    s.numberFormatMode =
        s.numberFormatMode == NumberFormatMode::Etc ? NumberFormatMode::Alphabet : NumberFormatMode::Auto;
}

void HideHiddenItems(SaveData& s) {
    Title("Migration 14: InvenItemInfo isHidden", true);
    GameData* data = GameData::Instance();
    if (!data) return;
    // The flag is only set here, never cleared: an item the table does not hide keeps the flag it
    // was saved with.
    for (const auto& entry : s.invenItems) {
        if (!entry) continue;
        const bool hidden =
            std::any_of(data->invenItems.begin(), data->invenItems.end(),
                        [&](const InvenItemInfo& info) { return info.name == entry->key && info.isHidden; });
        if (hidden) {
            engine::Log::Warning("hiddenItem: " + entry->key);
            entry->isHidden = true;
        }
    }
}

void AddDefaultDecoRecipes(SaveData& s) {
    Title("Migration 15: Add default deco recipe", true);
    s.AddDefaultDecoRecipe();
    if (QuestIndex("make_decoItem_recipe") < CurrentQuestIndex(s))
        Wallet::AddInvenItem("cloth", 400, "default");
}

void FixCatGrades(SaveData& s) {
    Title("Migration 16: FixCatGrade", true);
    for (const auto& cat : s.residentCatDatas)
        if (cat) cat->FixCatGrade();
}

void FixCatVisits(SaveData& s) {
    Title("Migration 17: FixCatVisitData", true);
    // A record without a marina counts it as not built (level 0): no slot is owed.
    int marinaLevel = 0;
    auto marina = std::find_if(s.facilityDatas.begin(), s.facilityDatas.end(),
                               [](const auto& f) { return f && f->key == "marina"; });
    if (marina != s.facilityDatas.end())
        marinaLevel = (*marina)->level;
    else
        engine::Log::Warning("Migration 17: no marina record; counted as level 0");
    // One slot per level, never more than the game can hold however the level was saved.
    const int owed = std::min(marinaLevel, SaveBounds::MaxFacilityLevel);
    // Marina level 3 with one saved slot gives 2 new ones; with four saved slots there is nothing
    // to add, the loop does not run and no slot is removed.
    const int n =
        owed - static_cast<int>(std::min<size_t>(s.catVisits.size(), SaveBounds::MaxFacilityLevel));
    for (int i = 0; i < n; ++i) {
        auto slot = std::make_shared<MarinaSlotData>();
        slot->phase = CatVisitPhase::Idle;
        s.catVisits.push_back(slot);
    }
}

// Step i runs for records of version `upTo` or older, in this order.
struct MigrationStep {
    int upTo;
    void (*run)(SaveData&);
};
// A numbered title n belongs to the row for n - 1. A further step goes at the end, with the
// current Version as its upTo, and Version is raised with it; otherwise records already at Version
// return before reaching it.
constexpr MigrationStep kSteps[] = {
    {1, ResetMealDate},
    {2, SplitCostumeItems},
    {3, ResetForBeta},
    {4, ResetResidentCats},
    {5, DropUnbuiltFacilities},
    {6, OpenCatGradeRewards},
    {7, MarkPassedMiniTutorials},
    {8, ChooseNumberFormat},
    {9, ResetAtLaunch},
    {10, AddCatItems},
    {11, RemapQuests},
    {12, MapNumberFormat},
    {13, HideHiddenItems},
    {14, AddDefaultDecoRecipes},
    {15, FixCatGrades},
    {16, FixCatVisits},
};

}  // namespace

void SaveData::Migration() {
    engine::Log::Info("SaveData has migration? current: " + std::to_string(version) +
                      ", last: " + std::to_string(Version));
    if (version == Version) return;
    if (version > Version) {
        // A record of a newer version: this version cannot know what it changed. It is used as far
        // as it reads, and keeps its version so it is never written back stamped lower.
        engine::Log::Warning("SaveData of a newer version " + std::to_string(version) + " than " +
                             std::to_string(Version) + ": no migration, the version is kept");
        return;
    }
    // The steps are chosen by the version the record came with: version 11 runs the rows from 11
    // to 16, six steps.
    const int v = version;
    for (const MigrationStep& step : kSteps)
        if (v <= step.upTo) step.run(*this);

    // Stamped after the last step, so a step that throws leaves the old version in the record.
    version = Version;
    SaveService::Mark(SaveReason::migration);
    engine::Log::Info("SaveData migration complete. Version: " + std::to_string(Version));
}
