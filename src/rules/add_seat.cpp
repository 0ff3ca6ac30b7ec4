#include "rules/add_seat.h"

#include <string>

#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"

namespace rules {

RuleResult CanAddSeat(const FacilityData* facility, int seatPoints) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!facility) return {Refusal::nothingNamed};
    if (facility->IsMaxSeats()) return {Refusal::atLimit};
    if (seatPoints >= 0 && facility->seatLevel >= seatPoints) return {Refusal::atLimit};
    if (!Wallet::HaveGold(facility->AddSeatCost())) return {Refusal::notEnoughGold};
    return {};
}

RuleResult AddSeat(const std::shared_ptr<FacilityData>& facility, int seatPoints) {
    const RuleResult check = CanAddSeat(facility.get(), seatPoints);
    if (!check) {
        LogRefusal("AddSeat", facility ? facility->key : std::string("(no facility)"), check.refusal);
        return check;
    }
    {
        SaveHold hold;
        if (!Wallet::AddGold(-facility->AddSeatCost())) return {Refusal::notEnoughGold};
        facility->seatLevel += 1;
    }
    SaveCommit::Soon(SaveReason::facilitySeat);
    RuleEvents::Get().seatAdded.Invoke(facility);
    return {};
}

}  // namespace rules
