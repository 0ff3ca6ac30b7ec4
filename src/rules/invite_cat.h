#pragma once
// Inviting a cat to live on the island: the cat's favourite item, as many as its rarity asks, buys
// it a place among the residents. The query answers whether the invite can happen and why not; the
// execute checks again, spends the items, makes the record a resident (grade 1 at least, in the
// save's residents), commits the save once with the reason `inviteCat` and raises
// `RuleEvents::catInvited`, which the cat roster follows with the ceremony.
//
//   tap "invite" -> InviteCat(record) -> spend, grant, SaveService::Commit -> catInvited -> the scene
#include <memory>

#include "rules/rule_result.h"

class CatData;

namespace rules {

// Who pays: the player with the cat's items, or nobody (the developer tools' invite).
enum class InvitePrice { favouriteItems, waived };

// Refusals: noRecord, nothingNamed (no record given), alreadyResident (a resident, or a record or
// another of its kind already among the saved residents), notEnoughItems.
RuleResult CanInviteCat(const CatData* cat, InvitePrice price = InvitePrice::favouriteItems);
// The invite itself; a refusal is logged and changes nothing.
RuleResult InviteCat(const std::shared_ptr<CatData>& cat, InvitePrice price = InvitePrice::favouriteItems);

}  // namespace rules
