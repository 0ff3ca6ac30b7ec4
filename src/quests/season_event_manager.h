#pragma once
// The season event: a time-limited event announced in the realtime database ("seasoninfo": its
// name, start and end). While it runs the player works through sets of season quests (five in the
// first set of a season, four later, of rising grade), collects season points from their rewards
// and from purchases, and climbs the season ladder: each level has a free reward and a reward for
// holders of the season pass; past the last level a repeat level can be claimed again and again
// for 50 points each time. A new quest set is free from 04:00 local each day, or earlier for one
// sand glass (300 gems). A season record with a new name wipes the previous season's progress.
//
// A scene manager of the main scene. It writes the save only through the player's actions (rules/)
// and the reward grants; a new quest set or a season reset made without a grant marks the save.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "platform/core/routine.h"
#include "records/server_records.h"

class EventLevel;
class SaveData;

// The shop's purchase path for the season's real-money products (the pass and the point packs).
// The shop answers it and game/ installs the answer; until then the store sells nothing, so the
// season never offers the pass or the packs.
struct SeasonShop {
    virtual ~SeasonShop() = default;
    // The store is ready and can sell this product now.
    virtual bool CanSell(const std::string& productId) = 0;
    // The store's localised price text; none when the store does not know the product.
    virtual std::optional<std::string> LocalizedPrice(const std::string& productId) = 0;
    virtual bool IsStoreReady() = 0;
    // Buys the product through the store and, once paid, grants the shop row's reward (the shop's
    // ledger grants every payment that arrives). onGranted after the grant, onFailed with a short
    // code ("limit_reached", "cancelled", ...) otherwise.
    virtual void BuyProduct(const std::string& productId, std::function<void()> onGranted,
                            std::function<void(const std::string&)> onFailed) = 0;
};

struct NullSeasonShop final : SeasonShop {
    bool CanSell(const std::string&) override { return false; }
    std::optional<std::string> LocalizedPrice(const std::string&) override { return std::nullopt; }
    bool IsStoreReady() override { return false; }
    void BuyProduct(const std::string&, std::function<void()>, std::function<void(const std::string&)>) override {}
};

using SeasonShopPort = Port<SeasonShop, NullSeasonShop>;

// What the season asks of its windows (the season window, its information window and the shop's
// season section): redraw after a change. The windows answer it; until then nothing is redrawn.
struct SeasonWindows {
    virtual ~SeasonWindows() = default;
    virtual void RefreshOpenSeasonWindows() = 0;
    // The purchase-failure alert with the store's error code.
    virtual void ShowPurchaseFailed(const std::string& error) = 0;
};

struct NullSeasonWindows final : SeasonWindows {
    void RefreshOpenSeasonWindows() override {}
    void ShowPurchaseFailed(const std::string&) override {}
};

using SeasonWindowsPort = Port<SeasonWindows, NullSeasonWindows>;

class SeasonEventManager : public Singleton<SeasonEventManager> {
public:
    inline static const std::string seasonEventPass = "seasoneventpasspackage";
    inline static const std::string seasonEventPointSmall = "seasoneventpoint_small";
    inline static const std::string seasonEventPointLarge = "seasoneventpoint_large";
    inline static const std::string sandGlassRewardKey = "sandGlass_01";
    static constexpr int FirstSetQuestCount = 5;
    static constexpr int LaterSetQuestCount = 4;
    static constexpr int QuestResetHour = 4;

    // An acceptable season record has arrived.
    bool receivedSeasonData = false;
    // The season's first moment and its (excluded) end, local wall-clock times of the device.
    engine::DateTime seasonStartDate;
    engine::DateTime seasonEndDate;
    std::string currentSeasonName = "notReady";
    // Developer switch: the season runs under `devSeasonName` whatever the record says.
    bool isDevTest = false;
    std::string devSeasonName = "2021summer";
    // The seed of the next quest draw; drawn from the clock when unset (tests set it).
    std::optional<uint32_t> drawSeed;

    // ---- the season record ----
    // Validates a record: start and end must parse and the name must not be blank. Only a record
    // that passes all three moves the dates; a rejected one changes nothing.
    bool CheckSeasonData(const SeasonData& data);
    // The database's hand-over of a record: checked, and when accepted the season's name taken and
    // the record marked received.
    bool ReceiveSeasonData(const SeasonData& data);
    // Whether the season runs now: online, the server clock synchronised and its time (local) in
    // [start, end); or the store-review build, or the developer switch.
    bool IsSeason() const;
    // The HUD's season button: in season, the first-run tutorial complete and no newer version
    // announced.
    bool ShowSeasonButton() const;
    // The HUD's season dot: in season and a free quest set waits or a season quest's reward does.
    bool ShowNoti();
    bool IsSeasonQuestRewardAvailable() const;
    // "(" start's month_day " ~ " end's month_day ")".
    std::string GetSesonEventPeriodString() const;
    // The number of ladder levels.
    static int maxEventLevel();

    // ---- start-up ----
    // Starts the start-up routine: waits for an accepted record and a synchronised clock, resets
    // for a new season name, binds the saved levels and starts the saved quests.
    void Init();
    engine::Routine InitRoutine();
    // The season's quests run in this scene.
    bool IsStarted() const { return started_; }
    // Runs the start-up steps after its two waits (the routine calls it; tests too).
    void StartSeason();

    // A new season: points, sand glasses, levels, quests and the pass cleared, a first set drawn.
    void ResetSeasonInfo();

    // ---- quest sets ----
    // Grade 1 for the first set, 2 for sets 2 to 9, 3 from the tenth.
    static int QuestGrade(int refreshCount);
    static int QuestCount(int refreshCount);
    void RefreshSeasonEventQuest(int refreshCount);
    void MoveToNextEventQuest();
    // The free set is due: the cooldown "SeasonEventQuest" has passed on the server clock. A missing
    // cooldown is made first (the next 04:00), so every window and button answers the same.
    bool IsCoolDownFinished();
    bool canRefreshQuest() { return IsCoolDownFinished(); }
    // The next 04:00 after `localNow` (today's when before it; exactly 04:00 gives tomorrow's).
    static engine::DateTime NextQuestResetTime(engine::DateTime localNow);
    void ResetSeasonEventQuestTimer();
    void RemoveEventQuests();
    // One sand glass spent for a new set at once; false (nothing changes) without one.
    bool UseSandGlassAndMoveToNextLevel();
    // One sand glass bought for 300 gems; false (nothing taken) without the gems or the box.
    bool ConfirmBuySandGlass();

    // ---- levels ----
    // The saved ladder made to fit the table: missing or empty entries made new, the repeat level
    // made when missing, each bound to its row by position; entries past the table are left unbound.
    static void RepairLevels(SaveData& save);
    // Every bound level, then the repeat level, offers what its points reach.
    static void RefreshRewardPhase();
    // The claims of a level's rewards, only while that reward waits for its claim.
    static bool ClaimFreeReward(EventLevel& level);
    static bool ClaimPassReward(EventLevel& level);

    // ---- purchases ----
    // The pass can be offered: not owned, not bought this season, a shop row and a store that sells it.
    bool CanOfferSeasonPass() const;
    void ConfirmBuySeasonPass() { BuySeasonEventProduct(seasonEventPass); }
    void BuySeasonPass() { BuySeasonEventProduct(seasonEventPass); }
    void BuyEventPoint(const std::string& productId) { BuySeasonEventProduct(productId); }
    void ConfirmBuyEventPoint(const std::string& productId) { BuySeasonEventProduct(productId); }
    // The real-money purchase. Refused before any payment when the product has no shop row, or for
    // the pass when it is owned or bought this season; false then.
    bool BuySeasonEventProduct(const std::string& productId);

    void OnDestroy() override;

private:
    uint32_t NextSeed();
    bool started_ = false;
    bool dotShown_ = false;
};
