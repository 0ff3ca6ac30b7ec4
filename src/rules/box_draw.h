#pragma once
// The shop's box draws and their mileage rewards.
//
// A draw grants the product's reward box, its random prize drawn afresh for each draw; the lucky
// box "rare_lucky_box_01" and the costume box "costume_box_01" each fill their mileage counter by
// one per draw. A call's price (gems, or an ad ticket for the free box), its draws, the mileage, the
// daily flags and the free box's cooldown are one write (reason `boxDraw`), so the last draw's
// mileage is never left after the last save. A product without its reward box is refused before
// anything is paid.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "rules/rule_result.h"

class RewardBoxData;

namespace rules {

inline constexpr const char* RareLuckyBox = "rare_lucky_box_01";
inline constexpr const char* CostumeBox = "costume_box_01";
inline constexpr const char* FreeLuckyBoxCooldown = "free_lucky_box";

// The gem price of a paid draw: factor x ((count - 1 for the eleven-draw's discount) x price), the
// factor 0.5 for a daily draw, worked in single precision and cut toward zero (25 gives 12).
int BoxDrawCost(int price, int gachaCount, bool isDiscount, bool isDaily);

struct BoxDraw {
    int count = 1;
    int gemCost = 0;
    std::string gemReason;  // the gems' reason text
    bool useDailyDraw = false;
    bool useDailyCostumeDraw = false;
    bool spendAdTicket = false;
    // Finish ticks of the free box's cooldown to start in the same write (0: none).
    int64_t freeCooldownFinish = 0;
};

// Refusals: noRecord, nothingNamed (no reward box, a count below 1 or a negative cost),
// notEnoughGems, notEnoughItems (no ad ticket).
RuleResult CanDrawBox(const ShopProductData& product, const BoxDraw& draw);
// `rewards`, when given, receives the rewards granted, one per draw, in order. Event `boxDrawn`.
RuleResult DrawBox(const ShopProductData& product, const BoxDraw& draw,
                   std::vector<RewardBoxData>* rewards = nullptr);

// The lucky box's mileage reward ("mileage"): offered once the mileage reaches the current limit;
// the limit's worth is taken, the level rises, the reward granted, one write. Refusals: noRecord,
// nothingNamed (no reward box "mileage"), notReady.
RuleResult CanTakeMileageReward();
RuleResult TakeMileageReward(RewardBoxData* granted = nullptr);
// The costume box's: one part drawn uniformly from `candidates` (the costume catalogue's mileage
// parts). The candidates are looked at before any mileage is taken: with none, nothing changes
// (nothingNamed). Refusals otherwise: noRecord, notReady.
RuleResult CanTakeCostumeMileageReward(const std::vector<std::string>& candidates);
RuleResult TakeCostumeMileageReward(const std::vector<std::string>& candidates,
                                    RewardBoxData* granted = nullptr);

}  // namespace rules
