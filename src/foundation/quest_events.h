#pragma once
// The goal events through which the rest of the game reports quest progress. They sit at the bottom
// of the game because every feature raises them (a cat levels up, a facility is upgraded) while only
// the quest records listen: a feature raising one needs nothing of the quests. The quest manager
// owns the events once it is in the scene; until then they sit in an engine-static holder, so a
// fresh engine starts with no subscribers.
//
// A goal event is multicast: every running quest of that goal counts one firing (a main quest and a
// daily quest may both ask for the same goal). A firing calls the subscribers present when it began,
// in subscription order, skipping any removed meanwhile (its record may be gone).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"

class CatData;
class FacilityData;
class RewardBoxData;

namespace quest_detail {
// Subscription ids are unique in the process, so an id of an earlier engine never names a later
// subscription.
inline uint64_t NextSubscriptionId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace quest_detail

template <class... Args>
class GoalEvent {
public:
    using Handler = std::function<void(Args...)>;

    uint64_t Subscribe(Handler handler) {
        const uint64_t id = quest_detail::NextSubscriptionId();
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // Removes that one subscription; an unknown id is ignored.
    bool Unsubscribe(uint64_t id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    bool HasSubscribers() const { return !entries_.empty(); }
    // Drops every subscription (the owner of the event is going away).
    void Clear() { entries_.clear(); }
    size_t SubscriberCount() const { return entries_.size(); }

    void Invoke(Args... args) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;
            // The handler copy keeps the callable alive even if it unsubscribes itself.
            std::shared_ptr<Handler> handler = e.handler;
            (*handler)(args...);
        }
    }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    bool Contains(uint64_t id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }
    std::vector<Entry> entries_;
};

// The goal events, named as their owners name them.
struct QuestEvents {
    // ---- fields of the quest manager, in its order ----
    GoalEvent<> onOpenLuckyBox;
    GoalEvent<> onCatVisit;
    GoalEvent<> onFinishDailyAllQuest;
    GoalEvent<> onStartPose;
    GoalEvent<> onFacilityUpgrade;
    GoalEvent<> onCatLevelUp;
    GoalEvent<> onAddCostume;
    GoalEvent<> onFavoriteCatUpgrade;
    GoalEvent<> onCatHouseSpecialUpgrade;
    GoalEvent<> onShowRewardedAd;
    GoalEvent<> onTrade;
    GoalEvent<> onGoldBuff;
    GoalEvent<> onFreeChuruBox;
    GoalEvent<> onGiveChuru;
    GoalEvent<const std::string&> onGetDecoRecipe;
    GoalEvent<const std::string&> onMakeDecoItem;
    GoalEvent<> onSearchDecoResource;
    GoalEvent<> onInstallDeco;

    // ---- goal events of other owners (they take these over when they are built) ----
    GoalEvent<FacilityData&> onUnlockFacility;  // FacilityManager
    GoalEvent<CatData&> onInviteCat;            // CatManager
    GoalEvent<> onCatInteraction;               // CatManager
    GoalEvent<> onHairBallClick;                // HairBallManager
    GoalEvent<> onGiveMeal;                     // CatMealManager
    GoalEvent<> onShare;                        // the main screen's Screenshot
    GoalEvent<> onTransferIsland;               // GameManager

    // The events of the running engine.
    static QuestEvents& Get() { return *Shared(); }
    // Held shared so a record can keep a weak handle: a record that outlives its engine's events
    // then finds nothing to unsubscribe from.
    static std::shared_ptr<QuestEvents>& Shared();
    // Removes the subscription `id` from whichever event holds it.
    void Unsubscribe(uint64_t id);

    // Fires the event only when it has subscribers, as every firing site does.
    template <class E, class... A>
    static void Raise(E QuestEvents::*event, A&&... args) {
        E& e = Get().*event;
        if (e.HasSubscribers()) e.Invoke(std::forward<A>(args)...);
    }
};
