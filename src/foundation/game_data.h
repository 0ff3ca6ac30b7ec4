#pragma once
// GameData: the one static data asset of the game. Every table of static rows, the tuning constants,
// the fixed item, facility and path keys, the remote-configuration keys and the edition-dependent
// identifiers and links. Loaded once from the content (data/*.json, settings/<edition>.json) and
// read-only after Initialize, except for the decoration-set cache and the developer camera presets.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/port.h"
#include "foundation/data_rows.h"
#include "foundation/keyed_maps.h"
#include "foundation/singleton.h"

// The developer tools' switch that lists every item, part and decoration set, open or not;
// installed by the developer tools of a development build, off otherwise.
struct DevItemsSwitch {
    virtual ~DevItemsSwitch() = default;
    virtual bool ShowDevItems() const = 0;
};
struct NullDevItemsSwitch final : DevItemsSwitch {
    bool ShowDevItems() const override { return false; }
};
using DevItemsSwitchPort = Port<DevItemsSwitch, NullDevItemsSwitch>;

class GameData : public ScriptableSingleton<GameData> {
public:
    GameData();

    // ---- edition identifiers and links (settings of each edition) --------------------------------
    static std::string AppIdOrlevak();
    static std::string AppIdPellaro();
    static std::string iOSAppIDOrlevak();
    static std::string iOSAppIDPellaro();
    static std::string DynamicLinkOrlevak();
    static std::string DynamicLinkPellaro();
    static std::string iOSLinkOrlevak();
    static std::string iOSLinkPellaro();
    static std::string AndroidLinkOrlevak();
    static std::string AndroidLinkPellaro();
    static std::string DatabaseURLOrlevak();
    static std::string DatabaseURLPellaro();
    static std::string LogDatabaseURLOrlevak();
    static std::string LogDatabaseURLPellaro();
    static std::string kakaoChatURL();
    static std::string FacebookPageURLOrlevak();
    static std::string InstaPageURLOrlevak();
    static std::string TwitterPageURLOrlevak();
    static std::string FacebookPageURLPellaro();
    static std::string InstaPageURLPellaro();
    static std::string TwitterPageURLPellaro();
    static std::string TwitterPageURLPellaroJP();
    static std::string BugMailToOrlevak();
    static std::string BugMailToPellaro();
    static std::string PrivacyURLOrlevak();
    static std::string PrivacyURLPellaro();
    static std::string TermsOfserviceURLOrlevak();
    static std::string TermsOfserviceURLPellaro();

    // The running edition's value: the publisher's when the identifier is AppIdPellaro, else the studio's.
    static bool IsPellaro();
    static std::string iOSAppID();
    static std::string DynamicLink();
    static std::string iOSLink();
    static std::string AndroidLink();
    static std::string DatabaseURL();
    static std::string LogDatabaseURL();
    static std::string FacebookPageURL();
    static std::string InstaPageURL();
    static std::string BugMailTo();
    static std::string PrivacyURL();
    static std::string TermsOfserviceURL();
    // The publisher's Japanese page for Japanese players.
    static std::string TwitterPageURL();
    // The store's app-details address with the running identifier.
    static std::string ReviewURL();
    // "orlevak", "pellaro" or "unknown".
    static std::string Publisher();

    // ---- realtime-database path keys ------------------------------------------------------------
    inline static const std::string EventCostumeKey = "costume1-23-11";
    inline static const std::string EventPackageKey = "package1-21-5";
    inline static const std::string SeasonInfoKey = "seasoninfo";
    inline static const std::string NoticeTextKey = "notice_text";
    inline static const std::string NoticeTextDevKey = "notice_text_dev";
    inline static const std::string NoticeImageKey = "notice_image";
    inline static const std::string NoticeImageDevKey = "notice_image_dev";
    inline static const std::string CouponKey = "couponwithid";
    inline static const std::string LogKey = "log";

    // ---- constants ------------------------------------------------------------------------------
    inline static const std::string churu = "churu";
    inline static const std::string adTicket = "adTicket";
    inline static const std::string catnip = "catnip";
    inline static const std::string seasonEventPass = "seasonEventPass";
    inline static const std::string seasonEventPoint = "seasonEventPoint";
    inline static const std::string sandGlass = "sandGlass";
    inline static const std::string gem = "gem";
    inline static const std::string wood = "wood";
    inline static const std::string cloth = "cloth";
    inline static const std::string seed = "seed";
    inline static const std::string shootingStar = "shootingStar";
    inline static const std::string CatHouse = "catHouse";
    inline static const std::string Marina = "marina";
    inline static const std::string Atelier = "atelier";
    inline static const std::string IslandKeyPrefix = "velmora";
    static constexpr int LastIslandIndex = 3;
    static constexpr int MaxSpecialAddOnNumber = 3;
    static constexpr int MaxFacilityFavoriteCatCount = 4;
    static constexpr int MaxCatHouseSpecialLevel = 2;
    static constexpr int MaxMarinaCat = 6;
    inline static const std::string MarinaAd = "marinaAd";
    static constexpr int MarinaAdMaxCount = 10;
    static constexpr int MarinaAdCooldownMinute = 3;
    static constexpr float VisitCatNormalProbability = 0.6f;
    static constexpr float VisitCatRareProbability = 0.3f;
    static constexpr float VisitCatSpecialProbability = 0.1f;
    static constexpr float CostumeBonusNormal = 0.04f;
    static constexpr float CostumeBonusRare = 0.08f;
    static constexpr float CostumeBonusSpecial = 0.15f;
    static constexpr float CostumeBonusUnderGrade = 0.02f;
    static constexpr int MealCooldown = 240;
    inline static const std::string CatMeal = "cat_meal";
    inline static const std::string TutorialCatKey = "ashort";
    inline static const std::string TutorialInviteItemKey = "woolBall_00";
    inline static const std::string TutorialDeco = "[cherryBlossom]cushion";
    inline static const std::string DefaultDecoSet = "defaultDeco";
    inline static const std::string CherryBlossomSet = "cherryBlossom";
    static constexpr int MaxDecoCost = 250;
    static constexpr int pointPerEventLevel = 20;
    static constexpr int pointPerRepeatEventLevel = 50;
    inline static const std::string SeasonEventQuest = "SeasonEventQuest";
    inline static const std::string SeasonEventQuestResetTime = "04:00:00";
    inline static const std::string DailyQuestResetTime = "00:00:00";
    inline static const std::string DailyAllQuestId = "DailyAllQuest";
    static constexpr int sandGlassPrice = 300;
    inline static const std::string FreeLuckyBox = "free_lucky_box";
    inline static const std::string TastePackage = "taste_package_new";
    inline static const std::string DecoPackage = "decopackage";
    static constexpr int MINS_PER_HOUR = 60;
    static constexpr int SECS_PER_MIN = 60;
    static constexpr int OfflineRewardMinMinute = 3;
    static constexpr int OfflineRewardMaxHours = 2;
    static constexpr int DBUpdateIntervalMinute = 5;
    static constexpr float autoQualtiyFPSautoMinSkipDeltaTime = 1.0f;
    static constexpr float autoQualtiyFPScheckTimeInSec = 300.0f;
    inline static const std::string RemoteConfigKeyIOSReview_version = "ios_review_version";
    inline static const std::string RemoteConfigKeyGameVersion = "game_version";
    inline static const std::string RemoteConfigKeyForceUpdateGameVersion = "force_update_game_version";
    inline static const std::string RemoteConfigKeyDBLogLevel = "db_log_level";
    inline static const std::string RemoteConfigKeyUseNumberFormatAlphabet = "use_number_format_alphabet";
    static constexpr int RewardFullTimeMinutes = 120;
    static constexpr int RewardFullTimeSeconds = 7200;

    // ---- instance fields (set by the content; these are the defaults) ---------------------------
    double initialGolds = 0;
    float goldEarningCoefficient = 1;
    // Object templates by resource path.
    std::string catPrefab;
    std::string equipRefCatPrefab;
    std::string worldDropPrefab;
    std::string hairBallPrefab;
    std::string catAnimatorController;
    std::vector<std::string> catSkins;
    std::vector<CatPairAnimation> catPairAnimationDatas;
    std::string walkableAreaName = "Walkable";
    std::string facilityAreaName = "Facility";
    std::string pairAniSafeAreaName = "pairAniSafe";
    std::string zoneAreaPrefix = "Zone";
    int WalkableAreaMask = 0;
    int FacilityAreaMask = 0;
    int PairAniSafeMask = 0;
    std::vector<IslandBaseData> islands;
    CatCommonData catCommonData;
    std::vector<CatBaseData> catBaseDatas;
    std::vector<CatGradeStatData> catGradeStatDatas;
    std::vector<FacilityBaseData> facilityBaseDatas;
    std::vector<AttachedMeshData> attachedMeshes;
    std::vector<CatIdleAnimationData> catIdleAnimations;
    std::vector<QuestData> mainQuests;
    std::vector<QuestData> dailyQuests;
    std::vector<QuestData> seasonEventQuests;
    std::vector<QuestData> allQuests;
    std::vector<InvenItemInfo> invenItems;
    std::vector<DecoItem> decoItems;
    std::vector<SearchSuccessData> searchSuccessDatas;
    std::vector<RewardBoxData> rewardBoxList;
    std::vector<RandomBoxData> randomBoxList;
    std::vector<PoseSlotInfo> poseSlots;
    std::vector<ShopProductData> shopProducts;
    std::vector<CatItemTradeData> tradePriceData;
    std::vector<SeasonEventLevelData> seasonEventLevelDatas;
    SeasonEventLevelData RepeatSeasonEventLevelData;
    AnimIntMap shopPackageAnims;
    AnimIntMap shopLuckyBoxAnims;
    AnimIntMap shopCostumeAnims;
    // The password of the temporary save file's cipher: a setting of the edition.
    std::string secretKey;
    bool useRemoteConfig = false;
    int camPresetIndex = 0;
    std::vector<CamTransformInfo> camPresets;
    std::vector<int> RemindDays;
    std::string NotificationTimeLunch = "12:30:00";
    std::string NotificationTimeEvening = "19:30:00";
    int MaxRemindMessageNum = 8;
    std::vector<int> roomLimitPerSpecialLv{10, 20, 50};
    std::vector<int> MaxMileageLimits{10, 20, 30};
    std::vector<int> MaxCostumeMileageLimits{20};
    bool isShopAvailable = false;
    std::string testUserId;

    // ---- start-up -------------------------------------------------------------------------------
    // Remote-configuration defaults, navigation masks and keyed tables.
    void Initialize();
    // Leaves out (logged, by key) the idle rows whose key is not exactly a cat animation state's name.
    static void RefuseIdleRowsWithoutState(std::vector<CatIdleAnimationData>& rows);
    void InitArea();
    // The navigation mesh's area number of a name (-1 for no area); Initialize names the game's
    // areas first (WorldLayers::Install).
    static int AreaFromName(const std::string& name);
    // 1 << (area mod 32), as the 32-bit mask of that area (no area gives bit 31).
    static int AreaBit(int area);
    int GetZoneAreaMask(int index) const;

    // ---- lookups --------------------------------------------------------------------------------
    static const InvenItemInfo* FindItem(const std::string& itemKey);
    static const DecoItem* FindDecoItem(const std::string& itemKey);
    // The shop product row of an ID; none (silent) when the table has no such row.
    static const ShopProductData* FindShopProduct(const std::string& productId);
    static const DecoItem* FindDecoItemByPrefabName(const std::string& objectName);
    // 0 (logged) for a grade without a row.
    static int GetTradePrice(Grade grade, TradeMode mode);
    std::vector<InvenItemInfo> RandomBoxItems() const;
    const engine::SerializableDictionary<std::string, std::vector<DecoItem>>& decoSetItems();
    // The decoration rows by name and by set, built on first use and again when the row count
    // changed: row index by name (the first row of a name), each row's set number (the order of
    // DecoSets) and each set's size.
    struct DecoIndex {
        size_t rowCount = static_cast<size_t>(-1);
        std::unordered_map<std::string, int> rowByName;
        std::vector<int> setOfRow;
        std::vector<int> setSizes;
        std::vector<std::string> setNames;
    };
    const DecoIndex& decoIndex();
    // The row's index in decoItems, -1 when no row has the name.
    int FindDecoItemIndex(const std::string& itemKey);
    std::vector<std::string> DecoSets();
    engine::SerializableDictionary<std::string, std::vector<DecoItem>> GetDecoSetsToShow();
    // Nothing (logged) for a set name that no decoration has.
    std::vector<DecoItem> GetDecosToShow(const std::string& setId);
    // The mileage caps at a level: the last entry at or past the end, the first below 0.
    int CurrentMaxMileage(int mileageLevel) const;
    int CurrentMaxCostumeMileage(int costumeMileageLevel) const;
    static int LimitAt(const std::vector<int>& limits, int level, const char* what);

    // The developer switch that lists every item and decoration set (DevItemsSwitchPort; development
    // builds only).
    static bool ShowDevItems();

    // ---- remote configuration -------------------------------------------------------------------
    static void InitRemoteConfig();
    static void LoadRemoteConfig(std::function<void()> onLoad);
    static bool IsRemoteConfigFetched();
    static std::string RemoteConfigIOSReview_version();
    static int64_t RemoteConfigGameVersion();
    static int64_t RemoteConfigForceUpdateGameVersion();
    static int64_t RemoteConfigLogLevel();
    static bool RemoteConfigUseNumberFormatAlphabet();

    // ---- stored form ----------------------------------------------------------------------------
    // Reads the asset from the content folder (data/*.json and the edition settings).
    static std::shared_ptr<GameData> LoadStored();

    template <class V>
    void VisitFields(V& v) {
        v("initialGolds", initialGolds);
        v("goldEarningCoefficient", goldEarningCoefficient);
        v("catPrefab", catPrefab);
        v("equipRefCatPrefab", equipRefCatPrefab);
        v("worldDropPrefab", worldDropPrefab);
        v("hairBallPrefab", hairBallPrefab);
        v("catAnimatorController", catAnimatorController);
        v("catSkins", catSkins);
        v("catPairAnimationDatas", catPairAnimationDatas);
        v("walkableAreaName", walkableAreaName);
        v("facilityAreaName", facilityAreaName);
        v("pairAniSafeAreaName", pairAniSafeAreaName);
        v("zoneAreaPrefix", zoneAreaPrefix);
        v("catCommonData", catCommonData);
        v("RepeatSeasonEventLevelData", RepeatSeasonEventLevelData);
        v("shopPackageAnims", shopPackageAnims);
        v("shopLuckyBoxAnims", shopLuckyBoxAnims);
        v("shopCostumeAnims", shopCostumeAnims);
        v("useRemoteConfig", useRemoteConfig);
        v("camPresetIndex", camPresetIndex);
        v("camPresets", camPresets);
        v("RemindDays", RemindDays);
        v("NotificationTimeLunch", NotificationTimeLunch);
        v("NotificationTimeEvening", NotificationTimeEvening);
        v("MaxRemindMessageNum", MaxRemindMessageNum);
        v("roomLimitPerSpecialLv", roomLimitPerSpecialLv);
        v("MaxMileageLimits", MaxMileageLimits);
        v("MaxCostumeMileageLimits", MaxCostumeMileageLimits);
        v("isShopAvailable", isShopAvailable);
        v("testUserId", testUserId);
    }

private:
    bool decoSetCacheBuilt_ = false;
    DecoIndex decoIndex_;
    engine::SerializableDictionary<std::string, std::vector<DecoItem>> _decoSetItems;
};
