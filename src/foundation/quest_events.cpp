/*
 * Provides the engine's shared set of goal events and removes subscriptions by id alone.
 */
#include "foundation/quest_events.h"

#include "platform/core/static_state.h"

// Returns the holder's own slot, so assigning to the result replaces the events for later callers;
// an empty slot is filled on the next call.
std::shared_ptr<QuestEvents>& QuestEvents::Shared() {
    static engine::EngineStatic<std::shared_ptr<QuestEvents>> events;
    std::shared_ptr<QuestEvents>& e = *events;
    if (!e) e = std::make_shared<QuestEvents>();
    return e;
}

// The chain stops at the first event that held the id. A newly added event must join it, or its
// subscriptions cannot be removed here.
void QuestEvents::Unsubscribe(uint64_t id) {
    // Ids are unique, so at most one event holds it.
    (void)(onOpenLuckyBox.Unsubscribe(id) || onCatVisit.Unsubscribe(id) ||
           onFinishDailyAllQuest.Unsubscribe(id) || onStartPose.Unsubscribe(id) ||
           onFacilityUpgrade.Unsubscribe(id) || onCatLevelUp.Unsubscribe(id) ||
           onAddCostume.Unsubscribe(id) || onFavoriteCatUpgrade.Unsubscribe(id) ||
           onCatHouseSpecialUpgrade.Unsubscribe(id) || onShowRewardedAd.Unsubscribe(id) ||
           onTrade.Unsubscribe(id) || onGoldBuff.Unsubscribe(id) || onFreeChuruBox.Unsubscribe(id) ||
           onGiveChuru.Unsubscribe(id) || onGetDecoRecipe.Unsubscribe(id) || onMakeDecoItem.Unsubscribe(id) ||
           onSearchDecoResource.Unsubscribe(id) || onInstallDeco.Unsubscribe(id) ||
           onUnlockFacility.Unsubscribe(id) || onInviteCat.Unsubscribe(id) ||
           onCatInteraction.Unsubscribe(id) || onHairBallClick.Unsubscribe(id) ||
           onGiveMeal.Unsubscribe(id) || onShare.Unsubscribe(id) || onTransferIsland.Unsubscribe(id));
}
