#pragma once
// Brings the static data up once per run: the game-data asset's tables, the string table and the
// localisation, and the remote configuration (fetched again on resume after a long pause).
#include <cstdint>
#include <functional>

#include "foundation/singleton.h"

class GameDataManager : public PersistentSingleton<GameDataManager> {
public:
    static bool Initialized();
    static void Init();
    // Fetches and applies the remote configuration (or prints the current values when remote
    // configuration is off or there is no network).
    static void LoadRemoteConfig();
    // Five warnings with the current remote values.
    static void PrintRemoteConfig();
    // Maps "db_log_level" to the event log's level and stores it.
    static void SetDBLogLevel();

    // The event log's DBLogLevel number for a remote value: 0 None, 1 PurchaseOnly, 4 CouponGift,
    // 8 All; any other value is CouponGift.
    static int ToDBLogLevel(int64_t remoteValue);
    // The level last stored by SetDBLogLevel (CouponGift, 4, until then); the event log reads it.
    static int dbLogLevel();

protected:
    void OnQuitting() override { PersistentSingleton<GameDataManager>::OnQuitting(); }
};
