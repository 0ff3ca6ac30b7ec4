#include "rules/favorite_slot.h"

#include <algorithm>

#include "foundation/game_data.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"

namespace rules {
namespace {

// A null facility is one of the refused inputs, so the log line must be built without reading its
// key.
std::string Named(const FacilityData* facility) {
    return facility ? facility->key : std::string("(no facility)");
}

}  // namespace

RuleResult CanBuyFavoriteSlot(const FacilityData* facility, const std::string& catKey, double goldPrice) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!facility || catKey.empty()) return {Refusal::nothingNamed};
    // The save keeps one favourite per slot a level past the first, and no more than the game's
    // slots: a slot past either would be paid for and its cat left out when the save is read.
    if (facility->favoriteLevel >= facility->maxFavoriteLevel ||
        facility->favoriteLevel - 1 >= GameData::MaxFacilityFavoriteCatCount)
        return {Refusal::atLimit};
    if (goldPrice > 0 && !Wallet::HaveGold(goldPrice)) return {Refusal::notEnoughGold};
    return {};
}

RuleResult BuyFavoriteSlot(const std::shared_ptr<FacilityData>& facility, const std::string& catKey,
                           double goldPrice) {
    const RuleResult check = CanBuyFavoriteSlot(facility.get(), catKey, goldPrice);
    if (!check) {
        LogRefusal("BuyFavoriteSlot", Named(facility.get()) + " for " + catKey, check.refusal);
        return check;
    }
    {
        SaveHold hold;
        if (goldPrice > 0 && !Wallet::AddGold(-goldPrice)) return {Refusal::notEnoughGold};
        facility->AddFavoriteCat();
        facility->favoriteCats.push_back(catKey);
    }
    SaveCommit::Soon(SaveReason::favoriteSlot);
    RuleEvents::Get().favoriteCatsChanged.Invoke(facility);
    return {};
}

RuleResult CanChangeFavoriteCat(const FacilityData* facility, const std::string& oldCatKey,
                                const std::string& catKey) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!facility || catKey.empty()) return {Refusal::nothingNamed};
    const auto& favourites = facility->favoriteCats;
    if (oldCatKey.empty() || std::find(favourites.begin(), favourites.end(), oldCatKey) == favourites.end())
        return {Refusal::nothingNamed};
    return {};
}

RuleResult ChangeFavoriteCat(const std::shared_ptr<FacilityData>& facility, const std::string& oldCatKey,
                             const std::string& catKey) {
    const RuleResult check = CanChangeFavoriteCat(facility.get(), oldCatKey, catKey);
    if (!check) {
        LogRefusal("ChangeFavoriteCat", Named(facility.get()) + ": " + oldCatKey + " to " + catKey,
                   check.refusal);
        return check;
    }
    // The check above found the old key in this list, so the search below cannot miss and its
    // result can be written through. The new key takes the same position.
    auto& favourites = facility->favoriteCats;
    *std::find(favourites.begin(), favourites.end(), oldCatKey) = catKey;
    SaveService::Mark(SaveReason::favoriteSlot);
    RuleEvents::Get().favoriteCatsChanged.Invoke(facility);
    return {};
}

}  // namespace rules
