#pragma once
// DBManager: the game's reader of the realtime database's server documents (time-limited offers,
// the season window, the notices, coupons) and the one writer of the economy event log, which files
// one entry per logged change under "log", the month and the user in the edition's second database.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/enums.h"
#include "foundation/singleton.h"
#include "platform/services/realtime_database.h"
#include "records/event_shop_product_info.h"
#include "records/server_records.h"

enum class DBLogEventType : int {
    None = -1,
    GemAdd = 10,
    GemRemove = 11,
    GiftReceive = 20,
    CouponUse = 21,
    ItemAdd = 30,
    ItemRemove = 31,
    CostumeAdd = 40,
    CostumeRemove = 41,
    DecoUnlock = 50,
    DecoMake = 51,
    ItemMileageAdd = 60,
    ItemMileageRemove = 61,
    CostumeMileageAdd = 62,
    CostumeMileageRemove = 63,
};

enum class DBLogLevel : int {
    None = 0,
    PurchaseOnly = 1,
    GemAdd = 2,
    Mileage = 3,
    CouponGift = 4,
    Deco = 5,
    Costume = 6,
    Item = 7,
    All = 8
};

template <>
struct EnumInfo<DBLogEventType> {
    using E = DBLogEventType;
    static constexpr std::pair<E, const char*> values[] = {{E::None, "None"},
                                                           {E::GemAdd, "GemAdd"},
                                                           {E::GemRemove, "GemRemove"},
                                                           {E::GiftReceive, "GiftReceive"},
                                                           {E::CouponUse, "CouponUse"},
                                                           {E::ItemAdd, "ItemAdd"},
                                                           {E::ItemRemove, "ItemRemove"},
                                                           {E::CostumeAdd, "CostumeAdd"},
                                                           {E::CostumeRemove, "CostumeRemove"},
                                                           {E::DecoUnlock, "DecoUnlock"},
                                                           {E::DecoMake, "DecoMake"},
                                                           {E::ItemMileageAdd, "ItemMileageAdd"},
                                                           {E::ItemMileageRemove, "ItemMileageRemove"},
                                                           {E::CostumeMileageAdd, "CostumeMileageAdd"},
                                                           {E::CostumeMileageRemove, "CostumeMileageRemove"}};
};

// One parameter of an event-log entry: a text or a number, stored unchanged.
using DBLogParam = std::variant<std::string, int64_t, double>;

class DBManager : public PersistentSingleton<DBManager> {
public:
    // The user segment of entries written without a signed-in user (development builds): the
    // database has no empty path segment.
    inline static const std::string NoUserSegment = "no_user";

    bool Initialized() const { return initialized_; }
    // The first call marks the manager ready; `onComplete` runs on every call.
    void Init(std::function<void()> onComplete = {});

    bool IsReadyToOpenShop() const {
        return eventCostumeInfoUpdated && eventPackageInfoUpdated && seasonInfoUpdated;
    }

    void GetEventCostumeInfo();
    void GetEventPackageInfo();
    void GetSeasonInfo();
    void GetNoticeTextInfo(std::function<void()> onSuccess = {});
    void GetNoticeImageInfo(std::function<void(bool)> onSuccess = {});
    // The coupon of a code; nothing for a code that is no valid key, that does not exist or that
    // could not be read. With `onFailed`, a read that failed (no connection, no answer from the
    // database) calls it instead, so the caller can tell a network failure from an unknown code.
    void GetCoupon(const std::string& couponCode, std::function<void(std::optional<CouponData>)> onReceived,
                   std::function<void()> onFailed = {});
    static std::optional<CouponData> GetCouponData(const engine::DataSnapshot& snapshot);
    // The database key a typed coupon code becomes: trimmed, 1 to 64 letters, digits, '_' or '-'.
    static std::optional<std::string> CouponKey(const std::string& couponCode);

    // The notice documents: their "_dev" variants in a development build whose notices are in
    // development mode, the published ones otherwise (release builds always).
    static std::string NoticeTextPath();
    static std::string NoticeImagePath();
    // (The notices' development-mode switch is PlayerFeaturesPort's NoticeDevMode; the signed-in
    // user of the event log is CloudSaveAccountPort's SignedInUser: player/player_ports.h.)

    // Writes one event-log entry (not awaited; failures are logged).
    void LogEvent(DBLogEventType e, std::vector<DBLogParam> paramters = {});
    static bool FilterLogLevel(DBLogEventType e);
    static DBLogLevel logLevel();
    static void SetLogLevel(DBLogLevel level);

    // The path and key of an entry as LogEvent builds them (the month, user and key segments).
    static std::string SanitizeKey(const std::string& text);
    static std::string ParamText(const DBLogParam& p);

    // What the reads handed over; features install the hand-over handlers.
    std::vector<EventShopProductInfo> eventCostumeProducts;
    std::vector<EventShopProductInfo> eventPackageProducts;
    std::optional<SeasonData> seasonData;
    std::optional<NoticeTextData> noticeTextData;
    std::optional<NoticeImageData> noticeImageData;
    std::function<void(const std::vector<EventShopProductInfo>&)> onEventCostumeProducts;
    std::function<void(const std::vector<EventShopProductInfo>&)> onEventPackageProducts;
    // The season event's check of a season record (accepts it or not).
    std::function<bool(const SeasonData&)> onSeasonData;
    std::function<void(const NoticeTextData&)> onNoticeText;
    std::function<void(const NoticeImageData&)> onNoticeImage;

    std::atomic<bool> eventCostumeInfoUpdated{false};
    std::atomic<bool> eventPackageInfoUpdated{false};
    std::atomic<bool> seasonInfoUpdated{false};

private:
    // Reads one published document: marks `updated` when the answer comes (failed or not), logs a
    // failure naming `what`, else hands the value on.
    void ReadInfo(const std::string& path, std::atomic<bool> DBManager::*updated, const std::string& what,
                  std::function<void(const engine::DataSnapshot&)> onValue);
    engine::DatabaseReference logDB();
    std::optional<engine::DatabaseReference> logDB_;
    bool initialized_ = false;
};
