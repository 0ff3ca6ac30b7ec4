#include "rules/invite_cat.h"

#include <algorithm>
#include <string>

#include "records/cat_data.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"

namespace rules {
namespace {

// The record itself, or another of its kind, lives on the island already: the save keeps one
// resident per kind (a second would be left out when the save is read, the items paid for nothing).
bool AmongResidents(const SaveData& save, const CatData* cat) {
    const auto& residents = save.residentCatDatas;
    return std::any_of(residents.begin(), residents.end(),
                       [cat](const auto& r) { return r && (r.get() == cat || r->key == cat->key); });
}

void LogRefusal(const CatData* cat, Refusal refusal) {
    const std::string key = cat ? cat->key : std::string("(no cat)");
    if (refusal == Refusal::alreadyResident) {
        engine::Log::Error("InviteCat: " + key + " already lives on the island; it is not invited again");
        return;
    }
    engine::Log::Error("InviteCat: " + key + " cannot be invited (" + RefusalName(refusal) +
                       "); nothing is spent");
}

}  // namespace

RuleResult CanInviteCat(const CatData* cat, InvitePrice price) {
    const SaveData* save = PlayData::Data();
    if (!save) return {Refusal::noRecord};
    if (!cat) return {Refusal::nothingNamed};
    if (cat->type == CatType::resident || AmongResidents(*save, cat)) return {Refusal::alreadyResident};
    if (price == InvitePrice::waived) return {};
    const int cost = cat->InviteItemCost();
    if (cost > 0 && !Wallet::HaveInvenItem(cat->FavoriteCatItem(), cost)) return {Refusal::notEnoughItems};
    return {};
}

RuleResult InviteCat(const std::shared_ptr<CatData>& cat, InvitePrice price) {
    const RuleResult check = CanInviteCat(cat.get(), price);
    if (!check) {
        LogRefusal(cat.get(), check.refusal);
        return check;
    }
    engine::Log::Warning("InviteCat: " + cat->key);
    // Spent first, granted next, committed once: the copy written holds both or, killed before the
    // write, neither.
    const int cost = cat->InviteItemCost();
    if (price == InvitePrice::favouriteItems && cost > 0)
        Wallet::AddInvenItem(cat->FavoriteCatItem(), -cost, "default");
    cat->SetType(CatType::resident);
    if (cat->grade == 0) cat->GradeUp();
    PlayData::Data()->residentCatDatas.push_back(cat);
    SaveService::Commit(SaveReason::inviteCat);
    RuleEvents::Get().catInvited.Invoke(cat);
    return {};
}

}  // namespace rules
