#include "rules/build_facility.h"

#include <algorithm>
#include <string>

#include "foundation/facility_base_data.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"

namespace rules {
namespace {

// Gives 0 for a facility without a table row, and a cost of 0 skips the spend below.
double UnlockPrice(const FacilityData& facility) {
    const ::FacilityBaseData* row = facility.FacilityBaseData();
    return row ? row->unlockCost : 0;
}

}  // namespace

RuleResult CanBuildFacility(const FacilityData* facility, BuildPrice price) {
    const SaveData* save = PlayData::Data();
    if (!save) return {Refusal::noRecord};
    if (!facility) return {Refusal::nothingNamed};
    const auto& saved = save->facilityDatas;
    if (facility->level > 0 || std::any_of(saved.begin(), saved.end(), [facility](const auto& f) {
            return f && f->key == facility->key;
        }))
        return {Refusal::alreadyOwned};
    if (price == BuildPrice::gold && !Wallet::HaveGold(UnlockPrice(*facility)))
        return {Refusal::notEnoughGold};
    return {};
}

RuleResult BuildFacility(const std::shared_ptr<FacilityData>& facility, BuildPrice price) {
    const RuleResult check = CanBuildFacility(facility.get(), price);
    if (!check) {
        // Too little gold is the unlock button's everyday answer: the button shows it.
        if (check.refusal != Refusal::notEnoughGold)
            LogRefusal("BuildFacility", facility ? facility->key : std::string("(no facility)"),
                       check.refusal);
        return check;
    }
    {
        SaveHold hold;
        const double cost = UnlockPrice(*facility);
        if (price == BuildPrice::gold && cost > 0 && !Wallet::AddGold(-cost))
            return {Refusal::notEnoughGold};
        if (price == BuildPrice::goldWhenHeld && cost > 0 && Wallet::HaveGold(cost))
            Wallet::AddGold(-cost);
        facility->level += 1;
        PlayData::Data()->facilityDatas.push_back(facility);
    }
    if (price == BuildPrice::gold)
        SaveService::Commit(SaveReason::facilityUnlock);
    else
        SaveService::Mark(SaveReason::facilityUnlock);
    RuleEvents::Get().facilityBuilt.Invoke(facility);
    return {};
}

}  // namespace rules
