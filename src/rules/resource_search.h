#pragma once
// The resource search's actions: sending two cats on a slot's search, shortening a search (an ad
// ticket, or a watched ad), collecting a cat's find, and buying the second slot. Each query answers
// what its execute would; each execute asks again, spends, grants and keeps the save with one
// commit, then raises its event of `RuleEvents`. Also the draw of a cat's result, the bonus
// character of the day and the success chance the cat choice shows, which the windows and the
// manager share.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/reward_box_data.h"
#include "platform/core/datetime.h"
#include "rules/rule_result.h"

class CatData;
class DecoResourceSearchSlotData;
struct SearchSuccessData;

namespace rules {

// How long a search runs, in hours of the server clock; a skip takes as many off.
inline constexpr double SearchHours = 8;
// The second slot's gold price.
inline constexpr double SearchSlotUnlockCost = 2e12;
// What a cat of the day's bonus character gains: ten points less to fail, eight more to succeed
// normally (the other two go to the great success).
inline constexpr float BonusFailPoints = 10;
inline constexpr float BonusNormalPoints = 8;

// The bonus character of a day: whole days since 1 January 1970 on the device's local clock,
// modulo 5 over shy, cattitude, lovely, sentimental, clumsy.
CatCharacter BonusCatCharacterOn(engine::DateTime localNow);

// The success row of an intimacy grade: the first of the table with that grade; none (logged) when
// the table has no row for it.
const SearchSuccessData* SearchSuccessRow(int intimacyGrade);

// One draw for `r` in [0, 1]: the fail and normal shares of the row (moved by the bonus), each
// kept at zero or above and only the positive ones entered; the great success takes the rest.
SearchResult PickSearchResult(const SearchSuccessData& row, bool bonus, float r);
// The draw of a cat: its grade's row and whether its kind has the bonus character. A cat whose
// grade has no row fails (logged).
SearchResult PickSearchResult(const CatData& cat, CatCharacter bonusCharacter, float r);
// Whether the cat's kind has the character.
bool HasCharacter(const CatData& cat, CatCharacter character);
// The chance of a normal or great success the choice window shows, 0..1: 100 less the row's fail
// share, plus ten for a bonus cat; 0 for a grade without a row.
float SuccessChance(const CatData& cat, CatCharacter bonusCharacter);

// The slot of the save's search slots that holds the cat (by key), and the cat's entry in it.
std::shared_ptr<DecoResourceSearchSlotData> SlotOfCat(const std::string& catKey);
// Whether any slot names the cat, whatever its phase.
bool IsCatOnSearch(const std::string& catKey);
// The slot's finish as it stands (the skips counted) has not passed yet at `serverNow`: a skip
// still shortens it.
bool IsSkipOffered(const DecoResourceSearchSlotData& slot, engine::DateTime serverNow);

// Sending two different resident cats on an open, idle slot of the save. Refusals: noRecord,
// nothingNamed (no slot, a slot not in the save, not two cats, the same cat twice, a blank key),
// notReady (the slot closed or not idle), catBusy (a cat already named by a slot).
RuleResult CanStartSearch(const DecoResourceSearchSlotData* slot,
                          const std::vector<std::shared_ptr<CatData>>& cats);
// The cats in the order chosen take the slot's resource; each result is drawn once (`draw` gives
// the uniform numbers); the slot runs from `serverNow` for eight hours. Committed (resourceSearch);
// event `searchStarted`.
RuleResult StartSearch(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                       const std::vector<std::shared_ptr<CatData>>& cats, CatCharacter bonusCharacter,
                       engine::DateTime serverNow, const std::function<float()>& draw = {});

// Shortening a running search by one ad ticket. Refusals: noRecord, nothingNamed, notReady (not
// running, or its finish passed already: the skip would be wasted), notEnoughItems (no ticket).
RuleResult CanSkipSearchByTicket(const DecoResourceSearchSlotData* slot, engine::DateTime serverNow);
// Eight hours off and one ticket spent (reason "resourcesearch"), kept by the ticket's commit;
// event `searchSkipped`.
RuleResult SkipSearchByTicket(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                              engine::DateTime serverNow);
// The same for an ad watched to the end (nothing spent). Refusals as above without the ticket.
RuleResult CanSkipSearchByAd(const DecoResourceSearchSlotData* slot, engine::DateTime serverNow);
RuleResult SkipSearchByAd(const std::shared_ptr<DecoResourceSearchSlotData>& slot,
                          engine::DateTime serverNow);

// Collecting a cat's find from a finished slot. Refusals: noRecord, nothingNamed (no slot holds
// the key, no result drawn, no reward box for it), notReady (the slot not finished),
// alreadyClaimed.
RuleResult CanCollectSearchReward(const std::string& catKey);
// The entry is marked collected and the box granted (reason "searchResult") in one commit; event
// `searchRewardCollected`. `granted` receives the box.
RuleResult CollectSearchReward(const std::string& catKey, std::optional<RewardBoxData>* granted = nullptr);

// Buying the closed second slot for 2 x 10^12 gold. Refusals: noRecord, nothingNamed (no slot,
// no atelier on the island to remember the purchase), notReady (open already, or not buyable
// here), notEnoughGold.
RuleResult CanUnlockSearchSlot(const DecoResourceSearchSlotData* slot);
// The gold taken, the slot opened and reset, the atelier set to level 2 (so later set-ups keep it
// open); committed (resourceSearch); event `searchSlotUnlocked`.
RuleResult UnlockSearchSlot(const std::shared_ptr<DecoResourceSearchSlotData>& slot);

}  // namespace rules
