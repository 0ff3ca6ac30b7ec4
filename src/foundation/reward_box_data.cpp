/*
 * Turns reward rows into concrete prizes. InitItems parses a row's item texts into its two
 * dictionaries, and it has to run before Find copies the row, or those items are missing from the
 * copy. Find then settles a random box on the copy: a kind is drawn by weight, a candidate of that
 * kind is picked, and the result is added to the copy's amounts. The table row itself stays
 * unchanged, so each Find draws afresh. AllItems flattens amounts and dictionaries into one list
 * for display or granting by key.
 */
#include "foundation/reward_box_data.h"

#include <charconv>

#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/static_state.h"

namespace {

// Sums the counts of a repeated key instead of adding a second entry.
void AddTo(KeyAndCount& map, const std::string& key, int count) {
    if (int32_t* found = map.Find(key))
        *found += count;
    else
        map.Add(key, count);
}

// "key#count" as in the authoring texts; false for a text without '#' or a count that is no number.
bool SplitKeyCount(const std::string& text, std::string& key, int& count) {
    // Splits at the first '#', so "fish#3" gives "fish" and 3, while "a#b#2" fails because "b#2"
    // is no number.
    const auto hash = text.find('#');
    if (hash == std::string::npos) return false;
    key = text.substr(0, hash);
    const char* begin = text.data() + hash + 1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, count);
    // The whole rest must be consumed: "fish#3x" parses a 3 but stops before the end and is
    // refused. By then key has already been overwritten, so callers use the outputs only on
    // success.
    return ec == std::errc() && ptr == end;
}

// The result points into candidates and is valid only while that vector lives; null means there
// was nothing to pick from.
const std::string* PickUniform(const std::vector<std::string>& candidates) {
    if (candidates.empty()) return nullptr;
    return &candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
}


// Draws on the random box items rather than the full inventory list. With no game data the list is
// empty, which the caller reports as a missing candidate.
std::vector<std::string> CatItemCandidates(Grade grade) {
    std::vector<std::string> names;
    GameData* data = GameData::Instance();
    if (!data) return names;
    for (const auto& item : data->RandomBoxItems()) {
        if (item.grade == grade && item.category == InvenItemCategory::CatItem) names.push_back(item.name);
    }
    return names;
}

// Unlike the cat items, these come from the full inventory list and are not filtered by grade.
std::vector<std::string> FacilityAddOnCandidates() {
    std::vector<std::string> names;
    GameData* data = GameData::Instance();
    if (!data) return names;
    for (const auto& item : data->invenItems)
        if (item.category == InvenItemCategory::FacilityAddOn) names.push_back(item.name);
    return names;
}

// The number of items that invites a cat of the grade at `index` of the grade table (0 when absent).
int InviteItemCost(size_t index) {
    GameData* data = GameData::Instance();
    if (!data || index >= data->catGradeStatDatas.size()) {
        engine::Log::Error("RandomBox: no catGradeStatData at " + std::to_string(index));
        return 0;
    }
    return data->catGradeStatDatas[index].inviteItemCost;
}

}  // namespace


// Leaves the catItem and costume texts behind and carries only the parsed dictionaries. Running
// InitItems on such a copy would therefore empty them. A new amount field must be added here too,
// or Find will drop it.
RewardBoxData RewardBoxData::CopyOf(const RewardBoxData& c) {
    RewardBoxData r;
    r.ID = c.ID;
    r.boxOpen = c.boxOpen;
    r.randomBox = c.randomBox;
    r.churu = c.churu;
    r.gold = c.gold;
    r.goldSecond = c.goldSecond;
    r.gem = c.gem;
    r.adTicket = c.adTicket;
    r.catnip = c.catnip;
    r.seasonEventPass = c.seasonEventPass;
    r.seasonEventPoint = c.seasonEventPoint;
    r.sandGlass = c.sandGlass;
    for (const auto& [key, count] : c.invenItemDic) r.invenItemDic.Add(key, count);
    for (const auto& [key, count] : c.costumeDic) r.costumeDic.Add(key, count);
    return r;
}

std::optional<RewardBoxData> RewardBoxData::Find(const std::string& key) {
    if (!RewardBoxData::IsExist(key)) {
        engine::Log::Warning(key + " is not in RewardBoxData");
        return std::nullopt;
    }
    RewardBoxData copy = CopyOf(*DataTable<RewardBoxData>::Find(key));
    // The draw happens on the copy, so the prize does not pile up in the shared row.
    if (copy.IsRandomBox()) copy.ConfirmRandomItems();
    return copy;
}

// Walks the weights in dictionary order until the running total passes the draw. With weights 2, 0
// and 3 and a sum of 5, draws 0 and 1 give the first kind and 2 to 4 the third. The sum must equal
// the total of the weights; a larger one lets a draw run past the end, which is logged and gives
// none.
RandomItems RandomBoxData::PickItem() const {
    const int r = engine::Random::Range(0, sum);
    int total = 0;
    for (const auto& [kind, weight] : ratioDict) {
        if (weight == 0) continue;
        total += weight;
        if (r < total) return kind;
    }
    engine::Log::Error("PickItem() failed.");
    return RandomItems::none;
}

// Adds one drawn prize on top of the fixed contents. The box key is kept, so a second call would
// add another prize.
void RewardBoxData::ConfirmRandomItems() {
    RewardBoxData& reward = *this;
    const RandomBoxData* box = RandomBoxData::Get(reward.randomBox);  // logs a missing key
    if (!box) return;
    const RandomItems kind = box->PickItem();

    // Adds count copies of one uniformly picked candidate; the costume flag chooses which
    // dictionary receives it.
    auto addFrom = [&](const std::vector<std::string>& candidates, bool costume, int count) {
        const std::string* picked = PickUniform(candidates);
        if (!picked) {
            // The content must give every weighted kind a candidate; without one the prize is left out.
            engine::Log::Error("RandomBox " + reward.randomBox + ": no candidate for " + Enums::Name(kind));
            return;
        }
        if (costume)
            reward.AddCostumeItem(*picked, count);
        else
            reward.AddInvenItem(*picked, count);
    };

    switch (kind) {
        case RandomItems::churu: reward.churu += engine::Random::Range(box->churuCount_min, box->churuCount_max); break;
        case RandomItems::gold: reward.goldSecond += box->goldSecond; break;
        case RandomItems::catItem_Normal: addFrom(CatItemCandidates(Grade::Normal), false, box->catItemCount); break;
        case RandomItems::catItem_Rare: addFrom(CatItemCandidates(Grade::Rare), false, box->catItemCount); break;
        case RandomItems::catItem_Special: addFrom(CatItemCandidates(Grade::Special), false, box->catItemCount); break;
        // The Full kinds give as many items as inviting a cat of that grade takes, instead of the
        // box's own count. Indexes 0, 1 and 2 are the Normal, Rare and Special rows of the grade
        // table.
        case RandomItems::catItem_NormalFull:
            addFrom(CatItemCandidates(Grade::Normal), false, InviteItemCost(0));
            break;
        case RandomItems::catItem_RareFull: addFrom(CatItemCandidates(Grade::Rare), false, InviteItemCost(1)); break;
        case RandomItems::catItem_SpecialFull:
            addFrom(CatItemCandidates(Grade::Special), false, InviteItemCost(2));
            break;
        case RandomItems::costume_Normal:
        case RandomItems::costume_Rare:
        case RandomItems::costume_Special: {
            const Grade grade = kind == RandomItems::costume_Normal ? Grade::Normal
                                : kind == RandomItems::costume_Rare ? Grade::Rare
                                                                    : Grade::Special;
            // An empty group from the catalogue is logged by addFrom and leaves the reward as it
            // was.
            addFrom(CostumeCataloguePort::Get().RandomBoxGroup(grade), true, box->costumeCount);
            break;
        }
        case RandomItems::facilityAddOn: addFrom(FacilityAddOnCandidates(), false, box->facilityAddOnCount); break;
        case RandomItems::none: break;
    }
}

void RewardBoxData::AddInvenItem(const std::string& key, int count) {
    AddTo(invenItemDic, key, count);
}

void RewardBoxData::AddCostumeItem(const std::string& key, int count) {
    AddTo(costumeDic, key, count);
}

void RewardBoxData::InitItems() {
    RewardBoxData& reward = *this;
    // Clearing first lets the method run again without doubling the counts.
    reward.invenItemDic.Clear();
    reward.costumeDic.Clear();
    std::string key;
    int count = 0;
    // Repeated keys add up: "fish#2" and "fish#3" give 5. A malformed text is logged and skipped,
    // and the rest are still read.
    for (const auto& text : reward.catItem) {
        if (SplitKeyCount(text, key, count))
            AddInvenItem(key, count);
        else
            engine::Log::Error("InitItems: bad item text " + text + " in " + reward.ID);
    }
    for (const auto& text : reward.costume) {
        if (SplitKeyCount(text, key, count))
            AddCostumeItem(key, count);
        else
            engine::Log::Error("InitItems: bad costume text " + text + " in " + reward.ID);
    }
}

KeyAndCount RewardBoxData::AllItems() const {
    const RewardBoxData& reward = *this;
    KeyAndCount all;
    for (const auto& [key, count] : reward.invenItemDic) all.Add(key, count);
    for (const auto& [key, count] : reward.costumeDic) all.Add(key, count);
    all.Add("gold", reward.gold);
    all.Add("goldSecond", reward.goldSecond);
    all.Add("gem", reward.gem);
    // From here on, an inventory key of the same name is merged with the amount rather than
    // entered twice.
    AddTo(all, "adTicket", reward.adTicket);
    AddTo(all, "churu", reward.churu);
    AddTo(all, "catnip", reward.catnip);
    AddTo(all, "seasonEventPass", reward.seasonEventPass);
    AddTo(all, "seasonEventPoint", reward.seasonEventPoint);
    AddTo(all, "sandGlass", reward.sandGlass);
    return all;
}

std::string RewardBoxData::ToString() const {
    std::string text;
    for (const auto& [key, count] : AllItems()) text += key + ": " + std::to_string(count) + "\n";
    return text;
}

// The first positive amount in this order decides the picture, so 5 gems with 3 churu show the
// gem. Dictionary items are not considered; a reward holding nothing else gives an empty key.
std::string RewardBoxData::RewardImageKey() const {
    const RewardBoxData& reward = *this;
    if (reward.gold > 0 || reward.goldSecond > 0) return "Price.Gold";
    if (reward.gem > 0) return "Price.Gem";
    if (reward.adTicket > 0) return "Resource.adTicket";
    if (reward.churu > 0) return "Resource.churu";
    if (reward.catnip > 0) return "Resource.catnip";
    if (reward.seasonEventPass > 0) return "Resource.seasonEventPass";
    if (reward.seasonEventPoint > 0) return "Resource.seasonEventPoint";
    if (reward.sandGlass > 0) return "Resource.sandGlass";
    return {};
}

// The result name comes before the resource name in the row key. An unknown combination gives
// nothing, as in Find.
std::optional<RewardBoxData> RewardBoxData::GetResourceRewardData(DecoResource resource, SearchResult result) {
    return Find("decoResourceSearchResult_" + Enums::Name(result) + "_" + Enums::Name(resource));
}

// Changes a in place and returns it, despite the look of a plain sum.
RewardBoxData& operator+(RewardBoxData& a, const RewardBoxData& b) {
    a.churu += b.churu;
    a.gold += b.gold;
    a.goldSecond += b.goldSecond;
    a.gem += b.gem;
    a.adTicket += b.adTicket;
    a.catnip += b.catnip;
    // The pass is a flag, not an amount: 1 + 1 stays 1.
    a.seasonEventPass = a.seasonEventPass + b.seasonEventPass > 0 ? 1 : 0;
    a.seasonEventPoint += b.seasonEventPoint;
    a.sandGlass += b.sandGlass;
    // Only the item texts are joined, not the dictionaries, so the items of b reach AllItems once
    // InitItems has run on a.
    a.catItem.insert(a.catItem.end(), b.catItem.begin(), b.catItem.end());
    a.costume.insert(a.costume.end(), b.costume.begin(), b.costume.end());
    return a;
}

