#include "costumes/costume_trade.h"

#include <algorithm>

#include "costumes/cat_costume.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_service.h"
#include "records/cat_data.h"

using engine::Log;

namespace costume_trade {

const char* RefusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::NoCat: return "no cat data!";
        case Refusal::CatHasNot: return "This cat hasn't item!";
        case Refusal::NoStock: return "Haven't item!";
        case Refusal::CatHas: return "HaveCostume";
        case Refusal::None: break;
    }
    // None and values outside the enum end here with an empty string rather than null, so the
    // result can be used as text directly.
    return "";
}

int StockCount(const std::string& key) {
    const auto record = Wallet::FindCostumeItem(key);
    return record ? record->value : 0;
}

// The order decides which reason is reported: when giving, a part the cat holds and the stock
// lacks gives NoStock, not CatHas. Receive does not look at the stock.
Refusal CheckSelect(CatCostumeTradeMode mode, const CatData* cat, const CostumePartData& part) {
    if (!cat) return Refusal::NoCat;
    if (mode == CatCostumeTradeMode::Receive && !cat->HaveCostume(part.name)) return Refusal::CatHasNot;
    if (mode == CatCostumeTradeMode::Give && StockCount(part.name) <= 0) return Refusal::NoStock;
    if (mode == CatCostumeTradeMode::Give && cat->HaveCostume(part.name)) return Refusal::CatHas;
    return Refusal::None;
}

namespace {
// Searches by name in list order. Entries are dereferenced unchecked, so the list must hold no
// null.
const CostumePartData* Listed(const std::vector<const CostumePartData*>& listed, const std::string& key) {
    for (const CostumePartData* p : listed)
        if (p->name == key) return p;
    return nullptr;
}
}  // namespace

std::vector<const CostumePartData*> GiveList(const std::vector<const CostumePartData*>& listed) {
    std::vector<const CostumePartData*> out;
    SaveData* save = PlayData::Data();
    if (!save) return out;
    for (const auto& record : save->costumeItems)
        if (record && record->value > 0)
            if (const CostumePartData* part = Listed(listed, record->key)) out.push_back(part);
    return out;
}

std::vector<const CostumePartData*> ReturnList(const CatData& cat, const std::vector<const CostumePartData*>& listed) {
    std::vector<const CostumePartData*> out;
    for (const std::string& key : cat.costumes)
        if (const CostumePartData* part = Listed(listed, key)) out.push_back(part);
    return out;
}

std::vector<std::string> Give(CatData& cat, const std::vector<const CostumePartData*>& parts) {
    std::vector<std::string> given;
    for (const CostumePartData* part : parts) {
        if (!part) continue;
        // Looked at again now: the stock and the cat may have changed since the part was selected.
        if (cat.HaveCostume(part->name)) {
            Log::Warning("Give: " + cat.key + " has " + part->name + " already; nothing is taken from the stock");
            continue;
        }
        if (StockCount(part->name) <= 0) {
            Log::Warning("Give: no unit of " + part->name + " is left in the stock");
            continue;
        }
        Wallet::AddCostumeItem(part->name, -1, "default");
        cat.AddCostume(part->name);
        given.push_back(part->name);
    }
    if (!given.empty()) SaveService::Commit(SaveReason::recordChange);
    return given;
}

std::vector<std::string> Return(CatData& cat, CatCostume* costume, const std::vector<const CostumePartData*>& parts) {
    std::vector<std::string> returned;
    for (const CostumePartData* part : parts) {
        if (!part) continue;
        if (!cat.HaveCostume(part->name)) {
            Log::Warning("Return: " + cat.key + " does not hold " + part->name);
            continue;
        }
        if (std::find(cat.equippedCostumes.begin(), cat.equippedCostumes.end(), part->name) !=
            cat.equippedCostumes.end()) {
            if (costume && costume->IsEquipped(part->category) &&
                costume->GetEquippedCostumeKey(part->category) == part->name)
                costume->RemoveCostume(part->category);
            // A cat with no live model (or another part shown in the slot) still lets go of the key.
            std::erase(cat.equippedCostumes, part->name);
        }
        cat.RemoveCostume(part->name);
        Wallet::AddCostumeItem(part->name, 1, "default");
        returned.push_back(part->name);
    }
    if (!returned.empty()) SaveService::Commit(SaveReason::recordChange);
    return returned;
}

// Example: 1 special, 2 rare, 3 normal and 1 under-grade part give 0.15 + 0.16 + 0.12 + 0.02 =
// 0.45, so 45.
float BonusPercent(int special, int rare, int normal, int underGrade) {
    return (0.15f * static_cast<float>(special) + 0.08f * static_cast<float>(rare) + 0.04f * static_cast<float>(normal) +
            0.02f * static_cast<float>(underGrade)) *
           100.0f;
}

// Applies the selection to the counts kept on the cat without changing the cat. Example: all
// counts at 0, given a rare part within the cat's grade and a special part above it, goes from 0
// to 8 + 2 = 10 percent.
BonusPreview Preview(const CatData& cat, const std::vector<const CostumePartData*>& parts, bool returning) {
    int special = 0, rare = 0, normal = 0, under = 0;
    BonusPreview out;
    const int step = returning ? -1 : 1;
    const CostumeData& table = *CostumeData::Instance();
    for (const CostumePartData* p : parts) {
        if (!p) continue;
        const CostumePartData* row = table.Find(p->name);
        if (!row) {
            Log::Error("no costume data found: " + p->name);
            continue;
        }
        // Tested before the part's own grade, so a part above the cat's grade adds the under-grade
        // share whether it is normal, rare or special.
        if (cat.grade < row->intimacyGrade) {
            under += step;
            if (!returning) out.underGrade = true;
            continue;
        }
        switch (row->costumeGrade) {
            case Grade::Normal: normal += step; break;
            case Grade::Rare: rare += step; break;
            case Grade::Special: special += step; break;
            default: Log::Error("no such grade: " + p->name); break;
        }
    }
    out.before = BonusPercent(cat.costumeSpecialCount, cat.costumeRareCount, cat.costumeNormalCount,
                              cat.costumeUnderGradeCount);
    out.after = BonusPercent(cat.costumeSpecialCount + special, cat.costumeRareCount + rare,
                             cat.costumeNormalCount + normal, cat.costumeUnderGradeCount + under);
    return out;
}

std::string PercentText(float percent, bool blankBeforeSign) {
    return engine::Format(blankBeforeSign ? "{0:0} %" : "{0:0}%", percent);
}

}  // namespace costume_trade
