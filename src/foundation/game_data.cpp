#include "foundation/game_data.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "foundation/content_reader.h"
#include "foundation/edition_settings.h"
#include "foundation/locale.h"
#include "foundation/world_layers.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/nav/nav_mesh.h"
#include "platform/services/remote_config.h"

namespace {

struct GameDataStatics {
    bool isRemoteConfigFetched = false;
};
engine::EngineStatic<GameDataStatics> statics;

const EditionSettings& Studio() { return EditionSettings::Studio(); }
const EditionSettings& Pellaro() { return EditionSettings::Publisher(); }
// Follows the current edition, where Studio() and Pellaro() each name a fixed one.
std::string Pick(const std::string& key) { return EditionSettings::Current().Get(key); }

// A missing file, malformed JSON and a table with no rows can all end in an empty vector; only the
// log tells them apart.
template <class Row>
std::vector<Row> LoadTable(const std::string& file) {
    const std::string path = "data/" + file;
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("[GameData] missing table file: " + path);
        return {};
    }
    auto json = ParseContentJson(*text, path);
    // ParseContentJson has already logged the problem.
    if (!json) return {};
    return ReadRows<Row>(*json, path);
}

}  // namespace

// `source` only names the text in the log; the caller gets nullopt for malformed JSON and decides
// what to use instead.
std::optional<ContentJson> ParseContentJson(const std::string& text, const std::string& source) {
    std::string problem;
    auto parsed = engine::json::ParseJsonAs<ContentJson>(text, &problem);
    if (!parsed) engine::Log::Error("[GameData] " + source + " is not valid JSON: " + problem);
    return parsed;
}

GameData::GameData() {
    // Set in the constructor, so the pairs are in place before LoadStored reads any record into
    // the object.
    catPairAnimationDatas = {
        {CatAnimState::stand_twopair_play01, CatAnimState::stand_twopair_play02},
        {CatAnimState::lie_idle_sleep_start, CatAnimState::sit_twopair02_play01_start},
        {CatAnimState::sit_twopair_watchFly_play01, CatAnimState::sit_twopair_watchFly_play02},
        {CatAnimState::sit_twopair_punch_play01, CatAnimState::sit_twopair_punch_play02},
        {CatAnimState::sit_twopair_bothering_play01, CatAnimState::sit_twopair_bothering_play02},
    };
}

// ---- editions ---------------------------------------------------------------------------------

std::string GameData::AppIdOrlevak() { return Studio().Get("appId"); }
// The getters with an edition in their name read that edition's settings whichever one is running;
// those without it, further down, follow the current edition.
std::string GameData::AppIdPellaro() { return Pellaro().Get("appId"); }
std::string GameData::iOSAppIDOrlevak() { return Studio().Get("iOSAppID"); }
std::string GameData::iOSAppIDPellaro() { return Pellaro().Get("iOSAppID"); }
std::string GameData::DynamicLinkOrlevak() { return Studio().Get("links.dynamicLink"); }
std::string GameData::DynamicLinkPellaro() { return Pellaro().Get("links.dynamicLink"); }
std::string GameData::iOSLinkOrlevak() { return Studio().Get("links.iOSLink"); }
std::string GameData::iOSLinkPellaro() { return Pellaro().Get("links.iOSLink"); }
std::string GameData::AndroidLinkOrlevak() { return Studio().Get("links.androidLink"); }
std::string GameData::AndroidLinkPellaro() { return Pellaro().Get("links.androidLink"); }
std::string GameData::DatabaseURLOrlevak() { return Studio().Get("database.url"); }
std::string GameData::DatabaseURLPellaro() { return Pellaro().Get("database.url"); }
std::string GameData::LogDatabaseURLOrlevak() { return Studio().Get("database.logUrl"); }
std::string GameData::LogDatabaseURLPellaro() { return Pellaro().Get("database.logUrl"); }
// Reads the studio settings in both editions; there is no Pellaro counterpart.
std::string GameData::kakaoChatURL() { return Studio().Get("links.kakaoChatURL"); }
std::string GameData::FacebookPageURLOrlevak() { return Studio().Get("links.facebookPage"); }
std::string GameData::InstaPageURLOrlevak() { return Studio().Get("links.instaPage"); }
std::string GameData::TwitterPageURLOrlevak() { return Studio().Get("links.twitterPage"); }
std::string GameData::FacebookPageURLPellaro() { return Pellaro().Get("links.facebookPage"); }
std::string GameData::InstaPageURLPellaro() { return Pellaro().Get("links.instaPage"); }
std::string GameData::TwitterPageURLPellaro() { return Pellaro().Get("links.twitterPage"); }
std::string GameData::TwitterPageURLPellaroJP() { return Pellaro().Get("links.twitterPageJP"); }
std::string GameData::BugMailToOrlevak() { return Studio().Get("bugMailTo"); }
std::string GameData::BugMailToPellaro() { return Pellaro().Get("bugMailTo"); }
std::string GameData::PrivacyURLOrlevak() { return Studio().Get("links.privacy"); }
std::string GameData::PrivacyURLPellaro() { return Pellaro().Get("links.privacy"); }
std::string GameData::TermsOfserviceURLOrlevak() { return Studio().Get("links.termsOfService"); }
std::string GameData::TermsOfserviceURLPellaro() { return Pellaro().Get("links.termsOfService"); }

// The getters from here on choose by the running edition. Most need only Pick, because both
// editions store the value under the same key.
bool GameData::IsPellaro() { return EditionSettings::IsPublisherEdition(); }
std::string GameData::iOSAppID() { return Pick("iOSAppID"); }
std::string GameData::DynamicLink() { return Pick("links.dynamicLink"); }
std::string GameData::iOSLink() { return Pick("links.iOSLink"); }
std::string GameData::AndroidLink() { return Pick("links.androidLink"); }
std::string GameData::DatabaseURL() { return Pick("database.url"); }
std::string GameData::LogDatabaseURL() { return Pick("database.logUrl"); }
std::string GameData::FacebookPageURL() { return Pick("links.facebookPage"); }
std::string GameData::InstaPageURL() { return Pick("links.instaPage"); }
std::string GameData::BugMailTo() { return Pick("bugMailTo"); }
std::string GameData::PrivacyURL() { return Pick("links.privacy"); }
std::string GameData::TermsOfserviceURL() { return Pick("links.termsOfService"); }

// Cannot use Pick alone: the Pellaro edition has a second page for Japanese under its own key. The
// language plays no part in the studio edition.
std::string GameData::TwitterPageURL() {
    if (!IsPellaro()) return TwitterPageURLOrlevak();
    return Locale::currentLanguage() == SystemLanguage::Japanese ? TwitterPageURLPellaroJP()
                                                                 : TwitterPageURLPellaro();
}

// The two parts are joined with nothing between them, so the setting must bring any separator the
// address needs before the identifier.
std::string GameData::ReviewURL() {
    return EditionSettings::Current().Get("links.storeDetailsBase") + engine::Application::identifier();
}

// Decided by the application identifier, not by the edition that IsPellaro asks about. An
// identifier that matches neither edition's appId gives "unknown".
std::string GameData::Publisher() {
    const std::string& id = engine::Application::identifier();
    if (id == Studio().Find("appId")) return "orlevak";
    if (id == Pellaro().Find("appId")) return "pellaro";
    return "unknown";
}

// ---- cat kinds -----------------------------------------------------------------------------------

namespace {

// Cuts at commas and drops blanks and tabs wherever they stand, so "a b, c" gives "ab" and "c". An
// empty text gives one empty item, not an empty list, so callers check for emptiness first.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text) {
        if (c == ',') {
            out.push_back(item);
            item.clear();
        } else if (c != ' ' && c != '\t') {
            item += c;
        }
    }
    // The last item has no comma after it and is added here; "a," therefore ends with an empty
    // item.
    out.push_back(item);
    return out;
}

// Appends one condition per type of the list; false (nothing appended) when the values do not
// match the types one for one.
bool AppendConditions(const std::string& kindKey, InviteConditionType type, const std::string& types,
                      const std::string& values, std::vector<InviteCondition>& out) {
    // A kind without conditions of this type is valid, so no types counts as success.
    if (types.empty()) return true;
    const std::vector<std::string> names = SplitList(types);
    // Without this case an empty text would split into one empty item and count as one value, both
    // in the check and in the message.
    const std::vector<std::string> numbers = values.empty() ? std::vector<std::string>{} : SplitList(values);
    // Too few values refuse the whole list. Values beyond the last type are not read, so two types
    // with three values pass.
    if (numbers.size() < names.size()) {
        engine::Log::Error(engine::Format("cat {0}: {1} invite types \"{2}\" but only {3} values \"{4}\"; the {5} "
                                          "conditions are left out",
                                          kindKey, static_cast<int>(names.size()), types,
                                          static_cast<int>(numbers.size()), values, Enums::Name(type)));
        return false;
    }
    // Collected apart and appended only once the whole list has read, so a fault in the third
    // condition does not leave the first two in `out`.
    std::vector<InviteCondition> built;
    for (size_t i = 0; i < names.size(); ++i) {
        int value = 0;
        const std::string& text = numbers[i];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must use up the whole text: "10x" stops at the x and is refused, and so is an
        // empty value. An empty type name, as in "a,,b", is refused here too.
        if (error != std::errc{} || end != text.data() + text.size() || names[i].empty()) {
            engine::Log::Error(engine::Format("cat {0}: invite condition \"{1}\" = \"{2}\" does not read; the {3} "
                                              "conditions are left out",
                                              kindKey, names[i], text, Enums::Name(type)));
            return false;
        }
        built.emplace_back(type, names[i], value);
    }
    out.insert(out.end(), built.begin(), built.end());
    return true;
}

}  // namespace

// Clearing first lets this run again without doubling the conditions. The score and facility lists
// are judged separately, so a faulty score list still leaves the facility conditions in place.
void CatBaseData::InitInviteCondition() {
    conditions.clear();
    AppendConditions(key, InviteConditionType::score, inviteScoreTypes, inviteScoreValues, conditions);
    AppendConditions(key, InviteConditionType::facility, inviteFacilityTypes, inviteFacilityValues, conditions);
}

// ---- start-up ---------------------------------------------------------------------------------

void GameData::RefuseIdleRowsWithoutState(std::vector<CatIdleAnimationData>& rows) {
    // The animator finds a row by the exact name of the state it plays; a row naming no state would
    // never play and only weigh down the idle choice.
    std::erase_if(rows, [](const CatIdleAnimationData& row) {
        const auto state = Enums::Parse<CatAnimState>(row.key);
        // Parse ignores case, so the name is compared once more in its exact spelling: a key that
        // differs from a state only in its capitals parses but is still dropped. None is a member
        // of the enumeration but no state to play, so it goes as well.
        if (state && *state != CatAnimState::None && Enums::Name(*state) == row.key) return false;
        engine::Log::Error("[GameData] cat_idle_animations: the row '" + row.key +
                           "' names no cat animation state; it is left out");
        return true;
    });
}

// Rows are finished before they are handed over: the invite conditions are built ahead of the cat
// table's InitTable, and the idle rows are filtered ahead of theirs. Keep that order when adding a
// table that needs preparation.
void GameData::Initialize() {
    InitRemoteConfig();
    WorldLayers::Install();
    InitArea();
    for (CatBaseData& kind : catBaseDatas) kind.InitInviteCondition();
    CatBaseData::InitTable(catBaseDatas);
    FacilityBaseData::InitTable(facilityBaseDatas);
    AttachedMeshData::InitTable(attachedMeshes);
    RefuseIdleRowsWithoutState(catIdleAnimations);
    CatIdleAnimationData::InitTable(catIdleAnimations);
    RandomBoxData::InitTable(randomBoxList);
    RewardBoxData::InitTable(rewardBoxList);
}

int GameData::AreaFromName(const std::string& name) { return engine::NavMesh::GetAreaFromName(name); }

// Area 0 gives 1 and area 3 gives 8, so the masks of several areas can be joined with |.
int GameData::AreaBit(int area) {
    // The shift count is taken mod 32 (no area, -1, gives bit 31); shifting an unsigned value keeps
    // bit 31 defined, and the result is that bit pattern as a signed mask.
    return static_cast<int>(uint32_t{1} << (static_cast<uint32_t>(area) & 31u));
}

void GameData::InitArea() {
    // Computed first because the walkable mask includes it. With the walkable area at 0 and the
    // pair area at 3, the masks are 8 for pairs and 1 | 8 = 9 for walking.
    PairAniSafeMask = AreaBit(AreaFromName(pairAniSafeAreaName));
    WalkableAreaMask = AreaBit(AreaFromName(walkableAreaName)) | PairAniSafeMask;
    FacilityAreaMask = AreaBit(AreaFromName(facilityAreaName));
}

// Zone areas are found by name, the prefix followed by the number: index 2 asks for the prefix
// plus "2".
int GameData::GetZoneAreaMask(int index) const { return AreaBit(AreaFromName(zoneAreaPrefix + std::to_string(index))); }

// ---- lookups ----------------------------------------------------------------------------------

const InvenItemInfo* GameData::FindItem(const std::string& itemKey) {
    // The first row with the name wins. The result points into the table itself, so it must not be
    // kept across a change that moves or removes rows.
    for (const auto& item : Instance()->invenItems)
        if (item.name == itemKey) return &item;
    return nullptr;
}

const ShopProductData* GameData::FindShopProduct(const std::string& productId) {
    for (const auto& row : Instance()->shopProducts)
        if (row.ID == productId) return &row;
    return nullptr;
}

// Goes through the name index instead of walking the rows. The pointer leads into decoItems and
// lasts only as long as that vector keeps its rows in place.
const DecoItem* GameData::FindDecoItem(const std::string& itemKey) {
    GameData* data = Instance();
    const int index = data->FindDecoItemIndex(itemKey);
    return index < 0 ? nullptr : &data->decoItems[static_cast<size_t>(index)];
}

// Rebuilt only when the number of rows differs from the indexed one. A row changed in place goes
// unnoticed here, which is why FindDecoItemIndex checks its hit against the row.
const GameData::DecoIndex& GameData::decoIndex() {
    if (decoIndex_.rowCount == decoItems.size()) return decoIndex_;
    DecoIndex index;
    index.rowCount = decoItems.size();
    index.setOfRow.reserve(decoItems.size());
    for (size_t i = 0; i < decoItems.size(); ++i) {
        const DecoItem& row = decoItems[i];
        // emplace keeps the earlier entry, so of two rows with one name the first is found, as in
        // a walk from the front.
        index.rowByName.emplace(row.name, static_cast<int>(i));
        auto set = std::find(index.setNames.begin(), index.setNames.end(), row.setName);
        // Sets are numbered in the order they first appear: rows of sets A, B, A get the numbers
        // 0, 1, 0 and the sizes become 2 and 1.
        if (set == index.setNames.end()) {
            index.setNames.push_back(row.setName);
            index.setSizes.push_back(0);
            // push_back may have moved the names to new storage, so the iterator is taken afresh.
            set = index.setNames.end() - 1;
        }
        const auto number = static_cast<size_t>(set - index.setNames.begin());
        ++index.setSizes[number];
        index.setOfRow.push_back(static_cast<int>(number));
    }
    decoIndex_ = std::move(index);
    return decoIndex_;
}

int GameData::FindDecoItemIndex(const std::string& itemKey) {
    const DecoIndex& index = decoIndex();
    auto it = index.rowByName.find(itemKey);
    // The hit counts only while the row still bears the name; otherwise the index would return a
    // row that has since been renamed.
    if (it != index.rowByName.end() && decoItems[static_cast<size_t>(it->second)].name == itemKey)
        return it->second;
    // A row renamed in place after the index was built is looked for the slow way.
    for (size_t i = 0; i < decoItems.size(); ++i)
        if (decoItems[i].name == itemKey) return static_cast<int>(i);
    // Reached only after a full walk, so asking for a name that does not exist costs a pass over
    // all rows each time.
    return -1;
}

const DecoItem* GameData::FindDecoItemByPrefabName(const std::string& objectName) {
    // A placed copy is named like "bench (2)": the row's name is the part before the first blank.
    const auto blank = objectName.find(' ');
    // A name that begins with a blank is looked up whole, since cutting it there would leave an
    // empty name.
    const std::string name = (blank != std::string::npos && blank > 0) ? objectName.substr(0, blank) : objectName;
    return FindDecoItem(name);
}

int GameData::GetTradePrice(Grade grade, TradeMode mode) {
    // Any mode other than Buy gets the selling price. A grade without a row is logged and priced
    // at 0, which a caller cannot tell from a row that says 0.
    for (const auto& row : Instance()->tradePriceData)
        if (row.grade == grade) return mode == TradeMode::Buy ? row.buy : row.sell;
    engine::Log::Error("[GameData] no trade price for grade " + Enums::Name(grade));
    return 0;
}

bool GameData::ShowDevItems() {
    return engine::Application::isDevelopmentBuild() && DevItemsSwitchPort::Get().ShowDevItems();
}

std::vector<InvenItemInfo> GameData::RandomBoxItems() const {
    // With the development switch on, the whole inventory is returned, including items not marked
    // for random boxes. Otherwise an item needs both flags.
    if (ShowDevItems()) return invenItems;
    std::vector<InvenItemInfo> out;
    for (const auto& item : invenItems)
        if (item.isOpen && item.isRandomBox) out.push_back(item);
    return out;
}

const engine::SerializableDictionary<std::string, std::vector<DecoItem>>& GameData::decoSetItems() {
    // The grouping is made on the first call and then kept, so the rows must be complete by then.
    // It holds copies, and a later edit of decoItems does not reach them.
    if (!decoSetCacheBuilt_) {
        for (const auto& item : decoItems) _decoSetItems[item.setName].push_back(item);
        decoSetCacheBuilt_ = true;
    }
    return _decoSetItems;
}

std::vector<std::string> GameData::DecoSets() { return decoSetItems().Keys(); }

engine::SerializableDictionary<std::string, std::vector<DecoItem>> GameData::GetDecoSetsToShow() {
    const bool all = ShowDevItems();
    engine::SerializableDictionary<std::string, std::vector<DecoItem>> out;
    for (const auto& [set, items] : decoSetItems()) {
        // One open item is enough to show a set, and the set is then returned with all its items,
        // closed ones included; GetDecosToShow is the one that filters them. With the development
        // switch on, each set that has an item is shown.
        bool show = all && !items.empty();
        for (const auto& item : items) show = show || item.isOpen;
        if (show) out.Add(set, items);
    }
    return out;
}

std::vector<DecoItem> GameData::GetDecosToShow(const std::string& setId) {
    // An unknown set is logged and gives an empty list, as does a known set with no open item, but
    // that one without a log line.
    const auto* items = decoSetItems().Find(setId);
    if (!items) {
        engine::Log::Error("[GameData] no decoration set: " + setId);
        return {};
    }
    if (ShowDevItems()) return *items;
    std::vector<DecoItem> out;
    for (const auto& item : *items)
        if (item.isOpen) out.push_back(item);
    return out;
}

int GameData::LimitAt(const std::vector<int>& limits, int level, const char* what) {
    // Has to come first, because front() and back() of an empty vector are undefined.
    if (limits.empty()) {
        engine::Log::Error(std::string("[GameData] no ") + what + " limits");
        return 0;
    }
    if (level < 0) {
        engine::Log::Warning(std::string("[GameData] ") + what + " level below 0: " + std::to_string(level));
        return limits.front();
    }
    // Levels past the end keep the last limit: with limits 10, 20, 30, level 1 gives 20 and level
    // 7 gives 30. A negative level was already answered with the first limit, 10.
    return level >= static_cast<int>(limits.size()) ? limits.back() : limits[level];
}

int GameData::CurrentMaxMileage(int mileageLevel) const { return LimitAt(MaxMileageLimits, mileageLevel, "mileage"); }

int GameData::CurrentMaxCostumeMileage(int costumeMileageLevel) const {
    return LimitAt(MaxCostumeMileageLimits, costumeMileageLevel, "costume mileage");
}

// ---- remote configuration ---------------------------------------------------------------------

void GameData::InitRemoteConfig() {
    // The int64_t casts give the numbers the type their getters read with LongValue. The review
    // version defaults to the application's own version.
    engine::RemoteConfig::DefaultInstance().SetDefaults({
        {RemoteConfigKeyIOSReview_version, engine::Application::version()},
        {RemoteConfigKeyGameVersion, int64_t{1}},
        {RemoteConfigKeyForceUpdateGameVersion, int64_t{1}},
        {RemoteConfigKeyDBLogLevel, int64_t{2}},
        {RemoteConfigKeyUseNumberFormatAlphabet, false},
    });
}

// `onLoad` runs only when the fetch was neither cancelled nor faulted. After a failure nothing is
// called back, so a caller must not make its progress depend on it alone.
void GameData::LoadRemoteConfig(std::function<void()> onLoad) {
    auto& service = engine::RemoteConfig::DefaultInstance();
    service.SetDeveloperMode(engine::Application::isDevelopmentBuild());
    service.FetchAsync(engine::TimeSpan{0}, [onLoad = std::move(onLoad)](const engine::FetchOutcome& outcome) {
        engine::Log::Info(std::string("[Remote Config] fetch completed: ") + (outcome.IsCompleted ? "True" : "False") +
                          ", cancelled: " + (outcome.IsCanceled ? "True" : "False") +
                          ", faulted: " + (outcome.IsFaulted ? "True" : "False"));
        if (outcome.IsCanceled || outcome.IsFaulted) {
            engine::Log::Error("[Remote Config] " + outcome.error);
            return;
        }
        // Stored before the callback, so `onLoad` can already ask IsRemoteConfigFetched. The flag
        // is what ActivateFetched returned; `onLoad` runs even when that is false.
        statics->isRemoteConfigFetched = engine::RemoteConfig::DefaultInstance().ActivateFetched();
        if (onLoad) onLoad();
    });
}

bool GameData::IsRemoteConfigFetched() { return statics->isRemoteConfigFetched; }

// This getter and those below ask the service on each call and keep no copy, so they follow
// whatever values the service holds at that moment.
std::string GameData::RemoteConfigIOSReview_version() {
    return engine::RemoteConfig::DefaultInstance().GetValue(RemoteConfigKeyIOSReview_version).StringValue();
}
int64_t GameData::RemoteConfigGameVersion() {
    return engine::RemoteConfig::DefaultInstance().GetValue(RemoteConfigKeyGameVersion).LongValue();
}
int64_t GameData::RemoteConfigForceUpdateGameVersion() {
    return engine::RemoteConfig::DefaultInstance().GetValue(RemoteConfigKeyForceUpdateGameVersion).LongValue();
}
int64_t GameData::RemoteConfigLogLevel() {
    return engine::RemoteConfig::DefaultInstance().GetValue(RemoteConfigKeyDBLogLevel).LongValue();
}
bool GameData::RemoteConfigUseNumberFormatAlphabet() {
    return engine::RemoteConfig::DefaultInstance().GetValue(RemoteConfigKeyUseNumberFormatAlphabet).BooleanValue();
}

// ---- stored form ------------------------------------------------------------------------------

std::shared_ptr<GameData> GameData::LoadStored() {
    auto data = std::make_shared<GameData>();
    // Trouble with the general record is logged and the tables below are still loaded, so the
    // returned pointer is not null even when files are missing.
    if (auto text = engine::Resources::LoadText("data/game_data.json")) {
        if (auto json = ParseContentJson(*text, "data/game_data.json")) {
            if (!ReadRecord(*json, *data, "data/game_data.json"))
                engine::Log::Error("[GameData] data/game_data.json has errors; its defaults are used");
        }
    } else {
        engine::Log::Error("[GameData] missing data/game_data.json");
    }
    data->islands = LoadTable<IslandBaseData>("islands.json");
    data->catBaseDatas = LoadTable<CatBaseData>("cat_base_data.json");
    data->catGradeStatDatas = LoadTable<CatGradeStatData>("cat_grade_stat_data.json");
    data->facilityBaseDatas = LoadTable<FacilityBaseData>("facility_base_data.json");
    data->attachedMeshes = LoadTable<AttachedMeshData>("attached_meshes.json");
    data->catIdleAnimations = LoadTable<CatIdleAnimationData>("cat_idle_animations.json");
    data->mainQuests = LoadTable<QuestData>("main_quests.json");
    data->dailyQuests = LoadTable<QuestData>("daily_quests.json");
    data->seasonEventQuests = LoadTable<QuestData>("season_event_quests.json");
    // Holds copies in the order main, daily, season, so it has to be built after those three lists
    // are loaded, and a later change to one of them does not show here.
    data->allQuests = data->mainQuests;
    data->allQuests.insert(data->allQuests.end(), data->dailyQuests.begin(), data->dailyQuests.end());
    data->allQuests.insert(data->allQuests.end(), data->seasonEventQuests.begin(), data->seasonEventQuests.end());
    data->invenItems = LoadTable<InvenItemInfo>("inven_items.json");
    data->decoItems = LoadTable<DecoItem>("deco_items.json");
    data->searchSuccessDatas = LoadTable<SearchSuccessData>("search_success_data.json");
    data->rewardBoxList = LoadTable<RewardBoxData>("reward_boxes.json");
    data->randomBoxList = LoadTable<RandomBoxData>("random_boxes.json");
    data->poseSlots = LoadTable<PoseSlotInfo>("pose_slots.json");
    data->shopProducts = LoadTable<ShopProductData>("shop_products.json");
    data->tradePriceData = LoadTable<CatItemTradeData>("trade_prices.json");
    data->seasonEventLevelDatas = LoadTable<SeasonEventLevelData>("season_event_levels.json");
    // The repeat level stands one above the last ladder level, 50 points past its threshold; a row
    // that says otherwise (0 would make it claimable from 30 points) is set right.
    const int repeatLevel = static_cast<int>(data->seasonEventLevelDatas.size()) + 1;
    // Needs the ladder loaded above. A ladder of 30 rows makes the repeat level 31, and an empty
    // one makes it 1.
    if (data->RepeatSeasonEventLevelData.level != repeatLevel) {
        engine::Log::Warning(engine::Format("[GameData] the repeat season level {0} is set to {1}, one above the ladder",
                                            data->RepeatSeasonEventLevelData.level, repeatLevel));
        data->RepeatSeasonEventLevelData.level = repeatLevel;
    }
    // Taken from the current edition after the record has been read, so it replaces whatever the
    // object held until then.
    data->secretKey = EditionSettings::Current().Get("secretKey");
    return data;
}
