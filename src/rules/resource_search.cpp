#include "rules/resource_search.h"

#include <algorithm>
#include <cctype>

#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/random_selection.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/deco_resource_search_slot_data.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"

namespace rules {

namespace {

bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Compares addresses, not contents: a copy of a saved slot is refused, since changes made to it
// would never reach the save.
bool InSave(const DecoResourceSearchSlotData* slot) {
    const SaveData* data = PlayData::Data();
    if (!data || !slot) return false;
    return std::any_of(data->resourceSearchData.begin(), data->resourceSearchData.end(),
                       [slot](const auto& s) { return s.get() == slot; });
}

// The pointer leads into the slot's own list, so CollectSearchReward can mark the entry through
// it. Don't hold it across a change of that list.
SearchCatData* EntryOf(DecoResourceSearchSlotData& slot, const std::string& catKey) {
    for (auto& entry : slot.searchCatDatas)
        if (entry.catKey == catKey) return &entry;
    return nullptr;
}

std::shared_ptr<FacilityData> AtelierRecord() {
    SaveData* data = PlayData::Data();
    if (!data) return nullptr;
    for (const auto& facility : data->facilityDatas)
        if (facility && facility->key == "atelier") return facility;
    return nullptr;
}

void LogRefusal(const char* action, const RuleResult& result) {
    engine::Log::Warning(std::string(action) + ": refused (" + RefusalName(result.refusal) + ")");
}

// The part both skips share. The null check has to come before IsSkipOffered, which takes the slot
// by reference.
RuleResult CanSkip(const DecoResourceSearchSlotData* slot, engine::DateTime serverNow) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!slot || !InSave(slot)) return {Refusal::nothingNamed};
    if (!IsSkipOffered(*slot, serverNow)) return {Refusal::notReady};
    return {};
}

}  // namespace

CatCharacter BonusCatCharacterOn(engine::DateTime localNow) {
    const engine::DateTime epoch = engine::DateTime::FromParts(1970, 1, 1);
    // Whole days toward zero: a clock before 1970 still lands on a character.
    const int64_t days = (localNow - epoch).ticks / engine::TimeSpan::TicksPerDay;
    // The remainder of a negative number is negative in C++, hence the second step: day -1 gives
    // -1, then 4, while day 7 gives 2. The cast relies on the characters being numbered 0 to 4.
    const int64_t index = ((days % 5) + 5) % 5;
    return static_cast<CatCharacter>(index);
}

// The row belongs to the game data's table; callers only read it and must handle null.
const SearchSuccessData* SearchSuccessRow(int intimacyGrade) {
    GameData* data = GameData::Instance();
    if (data)
        for (const SearchSuccessData& row : data->searchSuccessDatas)
            if (row.intimacyGrade == intimacyGrade) return &row;
    engine::Log::Error(engine::Format("SearchSuccessData: no row for the intimacy grade {0}", intimacyGrade));
    return nullptr;
}

// Shares are percent in the row and fractions here. With fail 30 and normal 50, a plain cat has
// 0.30, 0.50 and 0.20 left for the great success; a bonus cat has 0.20, 0.58 and 0.22.
SearchResult PickSearchResult(const SearchSuccessData& row, bool bonus, float r) {
    // A bonus cat of a high grade has its fail share at zero or below: that share is simply
    // absent, and the great success keeps whatever the two shares leave.
    const float fail = std::max(0.0f, (bonus ? row.fail - BonusFailPoints : row.fail) * 0.01f);
    float normal =
        std::max(0.0f, (bonus ? row.success_normal + BonusNormalPoints : row.success_normal) * 0.01f);
    // The fail share wins over the normal one: fail 30 and normal 80 cut normal to 0.70, and no
    // great success is entered.
    if (fail + normal > 1.0f) {
        engine::Log::Warning(
            engine::Format("SearchSuccessData: grade {0} shares pass 100", row.intimacyGrade));
        normal = std::max(0.0f, 1.0f - fail);
    }
    RandomGenerator<SearchResult> table;
    if (fail > 0) table.Add(SearchResult::fail, fail);
    if (normal > 0) table.Add(SearchResult::success_normal, normal);
    if (fail + normal < 1.0f) table.Add(SearchResult::success_great, 0);
    // When the table gives no answer, the draw counts as a great success.
    return table.Get(r).value_or(SearchResult::success_great);
}

bool HasCharacter(const CatData& cat, CatCharacter character) {
    const ::CatBaseData* kind = cat.CatBaseData();
    return kind && kind->catCharacter == character;
}

// A missing row does not stop a search: the cat is sent and its result is a fail.
SearchResult PickSearchResult(const CatData& cat, CatCharacter bonusCharacter, float r) {
    const SearchSuccessData* row = SearchSuccessRow(cat.grade);
    if (!row) return SearchResult::fail;
    return PickSearchResult(*row, HasCharacter(cat, bonusCharacter), r);
}

// The clamp matches the floor the draw puts under the fail share: fail 5 with the bonus makes 105
// points, shown as 1.0; without it, 0.95.
float SuccessChance(const CatData& cat, CatCharacter bonusCharacter) {
    const SearchSuccessData* row = SearchSuccessRow(cat.grade);
    if (!row) return 0;
    const float points = 100.0f - row->fail + (HasCharacter(cat, bonusCharacter) ? BonusFailPoints : 0.0f);
    return std::clamp(points, 0.0f, 100.0f) * 0.01f;
}

// The blank check keeps an empty key from matching an entry whose own key is empty.
std::shared_ptr<DecoResourceSearchSlotData> SlotOfCat(const std::string& catKey) {
    const SaveData* data = PlayData::Data();
    if (!data || IsBlank(catKey)) return nullptr;
    for (const auto& slot : data->resourceSearchData)
        if (slot && EntryOf(*slot, catKey)) return slot;
    return nullptr;
}

bool IsCatOnSearch(const std::string& catKey) {
    return SlotOfCat(catKey) != nullptr;
}

// Written as "not before", so a skip is still offered at the exact moment of the finish.
bool IsSkipOffered(const DecoResourceSearchSlotData& slot, engine::DateTime serverNow) {
    return slot.phase == SearchPhase::OnGoing && !(slot.GetFinishDate() < serverNow);
}

// ---- the start ----------------------------------------------------------------------------------

RuleResult CanStartSearch(const DecoResourceSearchSlotData* slot,
                          const std::vector<std::shared_ptr<CatData>>& cats) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    // The count is tested before the elements, because the checks after it index both cats
    // directly.
    if (!slot || !InSave(slot) || cats.size() != 2 || !cats[0] || !cats[1]) return {Refusal::nothingNamed};
    if (IsBlank(cats[0]->key) || IsBlank(cats[1]->key) || cats[0]->key == cats[1]->key)
        return {Refusal::nothingNamed};
    if (!slot->isOpen || slot->phase != SearchPhase::Idle) return {Refusal::notReady};
    // By key: two choice windows open at once cannot send one cat twice.
    for (const auto& cat : cats)
        if (IsCatOnSearch(cat->key)) return {Refusal::catBusy};
    return {};
}

RuleResult StartSearch(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                       const std::vector<std::shared_ptr<CatData>>& cats, CatCharacter bonusCharacter,
                       engine::DateTime serverNow, const std::function<float()>& draw) {
    const RuleResult check = CanStartSearch(slot.get(), cats);
    if (!check) {
        LogRefusal("StartSearch", check);
        return check;
    }
    // The slot's entries are made from the keys in the order given, and the loop below pairs entry
    // and cat by index.
    slot->SetSearchCats({cats[0]->key, cats[1]->key});
    for (size_t i = 0; i < slot->searchCatDatas.size() && i < cats.size(); ++i) {
        SearchCatData& entry = slot->searchCatDatas[i];
        // The chosen record answers even when the residents' list holds another copy of the kind.
        if (!entry.catData) entry.catData = cats[i];
        // One number per cat, drawn now and stored with the entry, so a later skip or reload
        // cannot change the outcome.
        const float r = draw ? draw() : engine::Random::Value();
        entry.searchResult = PickSearchResult(*cats[i], bonusCharacter, r);
        entry.receivedReward = false;
        engine::Log::Info(
            engine::Format("SearchResult: {0}: {1}", entry.catKey, Enums::Name(entry.searchResult)));
    }
    slot->phase = SearchPhase::OnGoing;
    // The save keeps whole seconds.
    const engine::DateTime start{serverNow.ticks - serverNow.ticks % engine::TimeSpan::TicksPerSecond,
                                 serverNow.kind};
    slot->startDate = engine::FormatDateTime(start);
    // Counted from the rounded start, so both stored texts lie exactly eight hours apart:
    // 10:00:00.7 is kept as 10:00:00 and 18:00:00.
    slot->finishDate = engine::FormatDateTime(start.AddHours(SearchHours));
    SaveService::Commit(SaveReason::resourceSearch);
    RuleEvents::Get().searchStarted.Invoke(slot);
    return {};
}

// ---- the skips ----------------------------------------------------------------------------------

RuleResult CanSkipSearchByTicket(const DecoResourceSearchSlotData* slot, engine::DateTime serverNow) {
    const RuleResult check = CanSkip(slot, serverNow);
    if (!check) return check;
    if (!Wallet::HaveAdTicket(1)) return {Refusal::notEnoughItems};
    return {};
}

RuleResult SkipSearchByTicket(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                              engine::DateTime serverNow) {
    const RuleResult check = CanSkipSearchByTicket(slot.get(), serverNow);
    if (!check) {
        LogRefusal("SkipByTicket", check);
        return check;
    }
    slot->ReduceSearchTime();
    // The ticket's removal commits the save: the shortened search and the spent ticket together.
    Wallet::AddAdTicket(-1, "resourcesearch");
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    RuleEvents::Get().searchSkipped.Invoke(slot);
    return {};
}

RuleResult CanSkipSearchByAd(const DecoResourceSearchSlotData* slot, engine::DateTime serverNow) {
    return CanSkip(slot, serverNow);
}

RuleResult SkipSearchByAd(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                          engine::DateTime serverNow) {
    const RuleResult check = CanSkipSearchByAd(slot.get(), serverNow);
    if (!check) {
        LogRefusal("SkipByAd", check);
        return check;
    }
    slot->ReduceSearchTime();
    // Nothing is spent on this path, so no other call would write the shortened time.
    SaveService::Commit(SaveReason::resourceSearch);
    RuleEvents::Get().searchSkipped.Invoke(slot);
    return {};
}

// ---- collecting ---------------------------------------------------------------------------------

RuleResult CanCollectSearchReward(const std::string& catKey) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    const auto slot = SlotOfCat(catKey);
    if (!slot) return {Refusal::nothingNamed};
    if (slot->phase != SearchPhase::Finished) return {Refusal::notReady};
    // Not null here: SlotOfCat chose this slot by finding the same key in it.
    const SearchCatData* entry = EntryOf(*slot, catKey);
    if (entry->receivedReward) return {Refusal::alreadyClaimed};
    if (entry->searchResult == SearchResult::None) return {Refusal::nothingNamed};
    // Checked in the query so that the execute, which looks the box up again, does not mark a find
    // collected with nothing to grant.
    if (!RewardBoxData::GetResourceRewardData(entry->resource, entry->searchResult)) {
        engine::Log::Error(engine::Format("CollectSearchReward: no reward box for {0} {1}",
                                          Enums::Name(entry->searchResult), Enums::Name(entry->resource)));
        return {Refusal::nothingNamed};
    }
    return {};
}

RuleResult CollectSearchReward(const std::string& catKey, std::optional<RewardBoxData>* granted) {
    const RuleResult check = CanCollectSearchReward(catKey);
    if (!check) {
        LogRefusal("CollectSearchReward", check);
        return check;
    }
    const auto slot = SlotOfCat(catKey);
    SearchCatData* entry = EntryOf(*slot, catKey);
    const std::optional<RewardBoxData> reward =
        RewardBoxData::GetResourceRewardData(entry->resource, entry->searchResult);
    // Marked before the grant, whose commit keeps both: a kill leaves the find either collected
    // and granted, or neither.
    entry->receivedReward = true;
    Wallet::AddReward(reward, "searchResult");
    if (granted) *granted = reward;
    RuleEvents::Get().searchRewardCollected.Invoke(catKey);
    return {};
}

// ---- the second slot ----------------------------------------------------------------------------

RuleResult CanUnlockSearchSlot(const DecoResourceSearchSlotData* slot) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!slot || !InSave(slot)) return {Refusal::nothingNamed};
    if (slot->isOpen || !slot->canUnlock) return {Refusal::notReady};
    if (!AtelierRecord()) {
        engine::Log::Error("UnlockSlot: no atelier to remember the purchase");
        return {Refusal::nothingNamed};
    }
    if (!Wallet::HaveGold(SearchSlotUnlockCost)) return {Refusal::notEnoughGold};
    return {};
}

RuleResult UnlockSearchSlot(const std::shared_ptr<DecoResourceSearchSlotData>& slot) {
    const RuleResult check = CanUnlockSearchSlot(slot.get());
    if (!check) {
        if (check.refusal != Refusal::notEnoughGold) LogRefusal("UnlockSlot", check);
        return check;
    }
    if (!Wallet::AddGold(-SearchSlotUnlockCost)) return {Refusal::notEnoughGold};
    slot->isOpen = true;
    slot->Reset();
    const auto atelier = AtelierRecord();
    if (atelier->level < 2) atelier->level = 2;
    SaveService::Commit(SaveReason::resourceSearch);
    RuleEvents::Get().searchSlotUnlocked.Invoke(slot);
    return {};
}

}  // namespace rules
