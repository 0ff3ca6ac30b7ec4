#pragma once
// SaveData: the one record of every persistent part of the player's state. Written as JSON text
// with the field names as keys in the order below; dates are texts in the fixed form of
// platform/core/date_text.h, read back leniently. Members of a stored text that this version does
// not know are kept and written back after the fields, so nothing a newer version stored is lost.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/keyed_maps.h"
#include "foundation/reward_box_data.h"
#include "foundation/shared_record.h"
#include "platform/core/datetime.h"
#include "platform/json/record.h"
#include "player/graphic_setting.h"
#include "records/cat_data.h"
#include "records/deco_data.h"
#include "records/deco_resource_search_slot_data.h"
#include "records/event_level.h"
#include "records/facility_data.h"
#include "records/inven_item_data.h"
#include "records/marina_slot_data.h"
#include "records/purchase_record.h"
#include "records/quest_status.h"
#include "records/suggestion_shop_data.h"
#include "records/tutorial_progress.h"

class SaveData {
public:
    static constexpr int Version = 17;

    enum class AutoQualtiySetting : int { NotYetInited = 0, AutoOn = 1, AutoOff = 2 };

    int32_t version = Version;
    engine::DateTime createDate = engine::DateTime::MinValue();  // not saved
    engine::DateTime saveDate;                                   // not saved
    double playingTime = 0;
    std::string lastAttendDate;
    std::string lastOnlineDate;
    std::string lastMealDate;
    std::string goldBuffEndDate;
    bool isDailyGachaAvailable = false;
    bool isDailyCostumeGachaAvailable = false;
    int32_t mileage = 0;
    int32_t mileageLevel = 0;
    int32_t costumeMileage = 0;
    int32_t costumeMileageLevel = 0;
    int32_t currentIslandIndex = 0;
    double golds = 0;
    int32_t gems = 0;
    int32_t adTicket = 0;
    double additionalRewardGold = 0;
    NumberFormatMode numberFormatMode = NumberFormatMode::Auto;
    int32_t tutorialProgress = 0;
    std::vector<MiniTutorial> miniTutorialProgress;
    int32_t marinaAdWatchCount = 0;
    bool canOpenCatInfoPopup = false;
    bool canOpenRewardBox = false;
    bool canOpenFacilityInfoPopup = false;
    bool canUpgradeFacility = false;
    bool canShowInviteCondition = false;
    bool canAddFavoriteCat = false;
    bool canResourceSearch = false;
    bool canInstallDeco = false;
    bool canShowDailyQuest = false;
    bool canShowFacilitFavoriteCat = false;
    SharedList<FacilityData> facilityDatas;
    SharedList<CatData> residentCatDatas;
    std::vector<std::string> inviteItemCollectedCats;
    SharedList<InvenItemData> invenItems;
    SharedList<InvenItemData> costumeItems;
    std::shared_ptr<QuestStatus> mainQuest;  // none in a new record
    SharedList<QuestStatus> dailyQuests;
    std::shared_ptr<QuestStatus> dailyAllQuest;  // none in a new record
    DecoData decoData;
    std::vector<std::string> decoRecipes;
    std::string currentSeasonEventName;
    int32_t eventQuestRefreshCount = 0;
    SharedList<QuestStatus> currentSeasonEventQuests;
    SharedList<EventLevel> eventLevels;
    std::shared_ptr<EventLevel> repeatEventLevel;  // none in a new record
    bool haveSeasonPass = false;
    SharedList<MarinaSlotData> catVisits;
    SharedList<DecoResourceSearchSlotData> resourceSearchData;
    StringLongMap cooldowns;
    std::vector<RewardBoxData> skippedCatVisitRewards;
    std::vector<std::string> coupons;
    SharedList<SuggestionShopData> suggestionShopData;
    // The store transactions of real-money purchases and how far each has got (oldest first).
    SharedList<PurchaseRecord> purchaseLedger;
    std::string nextDailyQuestResetTime;
    bool isAuthenticated = false;
    bool bgmOn = true;
    bool sfxOn = true;
    GraphicSetting graphicSetting = GraphicSetting::high;
    bool useNotification = true;
    bool marinaNotification = true;
    bool mealNotification = true;
    bool useVibration = true;
    bool reviewed = false;
    bool saveExistOnServer = false;
    AutoQualtiySetting autoQualtiySetting = AutoQualtiySetting::NotYetInited;
    bool autoQualtiyIncreased = false;

    // Members of the stored text that are no field of this version, written back unchanged.
    engine::json::UnknownMembers unknownMembers;

    // Every default of a new record, the default decoration recipes last.
    SaveData();

    // Brings a record of an older version up to Version in place, one step per old version; a
    // record of a newer version is left as it is. Runs on the record that is PlayData::Data (the
    // steps use the player state). Throws on a record a step cannot repair.
    void Migration();

    // Appends the names of the default decoration set that the recipe list lacks, in the set's order.
    void AddDefaultDecoRecipe();

    // A record built from a save text (no migration); nothing, logged, when the text is no JSON
    // object. Keys the text lacks keep the new record's defaults.
    static std::optional<SaveData> LoadFromString(const std::string& jsonString);
    std::string ToJsonText() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        using S = SaveData;
        return std::tuple{Field("version", &S::version),
                          Field("playingTime", &S::playingTime),
                          Field("lastAttendDate", &S::lastAttendDate),
                          Field("lastOnlineDate", &S::lastOnlineDate),
                          Field("lastMealDate", &S::lastMealDate),
                          Field("goldBuffEndDate", &S::goldBuffEndDate),
                          Field("isDailyGachaAvailable", &S::isDailyGachaAvailable),
                          Field("isDailyCostumeGachaAvailable", &S::isDailyCostumeGachaAvailable),
                          Field("mileage", &S::mileage),
                          Field("mileageLevel", &S::mileageLevel),
                          Field("costumeMileage", &S::costumeMileage),
                          Field("costumeMileageLevel", &S::costumeMileageLevel),
                          Field("currentIslandIndex", &S::currentIslandIndex),
                          Field("golds", &S::golds),
                          Field("gems", &S::gems),
                          Field("adTicket", &S::adTicket),
                          Field("additionalRewardGold", &S::additionalRewardGold),
                          Field("numberFormatMode", &S::numberFormatMode),
                          Field("tutorialProgress", &S::tutorialProgress),
                          Field("miniTutorialProgress", &S::miniTutorialProgress),
                          Field("marinaAdWatchCount", &S::marinaAdWatchCount),
                          Field("canOpenCatInfoPopup", &S::canOpenCatInfoPopup),
                          Field("canOpenRewardBox", &S::canOpenRewardBox),
                          Field("canOpenFacilityInfoPopup", &S::canOpenFacilityInfoPopup),
                          Field("canUpgradeFacility", &S::canUpgradeFacility),
                          Field("canShowInviteCondition", &S::canShowInviteCondition),
                          Field("canAddFavoriteCat", &S::canAddFavoriteCat),
                          Field("canResourceSearch", &S::canResourceSearch),
                          Field("canInstallDeco", &S::canInstallDeco),
                          Field("canShowDailyQuest", &S::canShowDailyQuest),
                          Field("canShowFacilitFavoriteCat", &S::canShowFacilitFavoriteCat),
                          Field("facilityDatas", &S::facilityDatas),
                          Field("residentCatDatas", &S::residentCatDatas),
                          Field("inviteItemCollectedCats", &S::inviteItemCollectedCats),
                          Field("invenItems", &S::invenItems),
                          Field("costumeItems", &S::costumeItems),
                          Field("mainQuest", &S::mainQuest),
                          Field("dailyQuests", &S::dailyQuests),
                          Field("dailyAllQuest", &S::dailyAllQuest),
                          Field("decoData", &S::decoData),
                          Field("decoRecipes", &S::decoRecipes),
                          Field("currentSeasonEventName", &S::currentSeasonEventName),
                          Field("eventQuestRefreshCount", &S::eventQuestRefreshCount),
                          Field("currentSeasonEventQuests", &S::currentSeasonEventQuests),
                          Field("eventLevels", &S::eventLevels),
                          Field("repeatEventLevel", &S::repeatEventLevel),
                          Field("haveSeasonPass", &S::haveSeasonPass),
                          Field("catVisits", &S::catVisits),
                          Field("resourceSearchData", &S::resourceSearchData),
                          Field("cooldowns", &S::cooldowns),
                          Field("skippedCatVisitRewards", &S::skippedCatVisitRewards),
                          Field("coupons", &S::coupons),
                          Field("suggestionShopData", &S::suggestionShopData),
                          Field("purchaseLedger", &S::purchaseLedger),
                          Field("nextDailyQuestResetTime", &S::nextDailyQuestResetTime),
                          Field("isAuthenticated", &S::isAuthenticated),
                          Field("bgmOn", &S::bgmOn),
                          Field("sfxOn", &S::sfxOn),
                          Field("graphicSetting", &S::graphicSetting),
                          Field("useNotification", &S::useNotification),
                          Field("marinaNotification", &S::marinaNotification),
                          Field("mealNotification", &S::mealNotification),
                          Field("useVibration", &S::useVibration),
                          Field("reviewed", &S::reviewed),
                          Field("saveExistOnServer", &S::saveExistOnServer),
                          Field("autoQualtiySetting", &S::autoQualtiySetting),
                          Field("autoQualtiyIncreased", &S::autoQualtiyIncreased)};
    }
    static constexpr auto KeepUnknown() { return &SaveData::unknownMembers; }
};
