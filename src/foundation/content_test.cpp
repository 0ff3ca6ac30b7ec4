// The shipped content: every table reads without an error or a duplicate key, and every key that the
// code names itself exists.
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "foundation/edition_settings.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/net/time_request.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

using ShippedContentTest = engine::testing::ShippedContentTest;

TEST_F(ShippedContentTest, EveryTableReadsAndBuildsWithoutErrors) {
    LogCapture logs;
    GameData* data = GameData::Instance();
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    ImageData::Instance();
    for (const auto& e : logs.Entries()) ADD_FAILURE() << "logged: " << e.message;
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);

    EXPECT_EQ(CatBaseData::Count(), data->catBaseDatas.size());
    EXPECT_EQ(FacilityBaseData::Count(), data->facilityBaseDatas.size());
    EXPECT_EQ(RewardBoxData::Count(), data->rewardBoxList.size());
    EXPECT_EQ(RandomBoxData::Count(), data->randomBoxList.size());
    EXPECT_EQ(StringData::Count(), LocaleData::Instance()->stringList.size());
    std::set<std::string> items, decos;
    for (const auto& i : data->invenItems) EXPECT_TRUE(items.insert(i.name).second) << "duplicate item " << i.name;
    for (const auto& d : data->decoItems) EXPECT_TRUE(decos.insert(d.name).second) << "duplicate deco " << d.name;
}

TEST_F(ShippedContentTest, TheKeysTheCodeNamesExist) {
    GameData* data = GameData::Instance();
    data->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);

    ASSERT_EQ(data->islands.size(), 3u);
    for (int i = 0; i < GameData::LastIslandIndex; ++i)
        EXPECT_EQ(data->islands[i].key, GameData::IslandKeyPrefix + "0" + std::to_string(i + 1));

    EXPECT_NE(CatBaseData::Find(GameData::TutorialCatKey), nullptr);
    EXPECT_NE(GameData::FindItem(GameData::TutorialInviteItemKey), nullptr);
    EXPECT_NE(GameData::FindDecoItem(GameData::TutorialDeco), nullptr);
    for (const std::string& set : {GameData::DefaultDecoSet, GameData::CherryBlossomSet})
        EXPECT_FALSE(data->GetDecosToShow(set).empty()) << set;
    for (const std::string& key : {GameData::CatHouse, GameData::Marina, GameData::Atelier, std::string("ship01"),
                                   std::string("ship02"), std::string("ship03")})
        EXPECT_NE(FacilityBaseData::Find(key), nullptr) << key;
    for (const char* box : {"DailyQuestReward_completeAll", "interaction_rub", "hairball", "free_lucky_box",
                            "costume_box_01", "mileage"})
        EXPECT_TRUE(RewardBoxData::IsExist(box)) << box;
    for (const auto& box : data->rewardBoxList)
        if (!box.randomBox.empty()) {
            EXPECT_TRUE(RandomBoxData::IsExist(box.randomBox)) << box.randomBox;
        }
    std::set<std::string> products;
    for (const auto& p : data->shopProducts) products.insert(p.ID);
    for (const std::string& id : {GameData::FreeLuckyBox, GameData::TastePackage, GameData::DecoPackage})
        EXPECT_TRUE(products.count(id)) << id;
    std::set<std::string> quests;
    for (const auto& q : data->allQuests) quests.insert(q.id);
    for (const std::string& id : {std::string("moveNextIsland"), std::string("moveNextIsland02"),
                                  std::string("shareScreenshot"), GameData::DailyAllQuestId})
        EXPECT_TRUE(quests.count(id)) << id;
    for (Grade g : {Grade::Normal, Grade::Rare, Grade::Special}) EXPECT_GT(GameData::GetTradePrice(g, TradeMode::Buy), 0);
    EXPECT_EQ(data->catGradeStatDatas.size(), 3u);

    // Sprites: the placeholder, the fixed keys and a picture for every row that shows one.
    ImageData* images = ImageData::Instance();
    for (const char* key : {"Etc.dummy", "Etc.gift", "Facility.dummyFacility", "Shop.gold_1h", "Price.Gold",
                            "Price.Gem", "Resource.churu", "Resource.churu50", "Resource.sandGlass",
                            "Resource.seasonEventPoint", "Resource.seasonEventPass", "Resource.adTicket",
                            "Resource.catnip", "Grade.Normal", "Grade.Rare", "Grade.Special"})
        EXPECT_TRUE(images->Contains(key)) << key;
    for (const auto& c : data->catBaseDatas) EXPECT_TRUE(images->Contains("Cat." + c.key)) << c.key;
    for (const auto& f : data->facilityBaseDatas) EXPECT_TRUE(images->Contains("Facility." + f.key)) << f.key;
    for (const auto& i : data->islands) EXPECT_TRUE(images->Contains("Island." + i.key)) << i.key;
    for (const auto& i : data->invenItems) EXPECT_TRUE(images->Contains(i.ThumbnailKey())) << i.ThumbnailKey();
    for (const auto& d : data->decoItems) EXPECT_TRUE(images->Contains("Deco." + d.name)) << d.name;

    // Texts: the units of every language that has its own, and the texts the foundation shows.
    for (SystemLanguage l : Numbers::knownLanguage())
        EXPECT_GE(Numbers::SplitUnits(Locale::Get(l, "countUnit_local")).size(), 2u) << Enums::Name(l);
    for (const char* key : {"countUnit_local", "error.title", "ui.popup.warning", "required_connection", "no_gem",
                            "no_resource", "ui.btn.yes", "ui.useAdTicket"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // The local notifications' texts.
    for (const char* key : {"notification.remind.title", "notification.offlinerewardfull.title",
                            "notification.offlinerewardfull.message", "notification.marina.title",
                            "notification.marina.message", "notification.meal.title", "notification.meal.message"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    for (int i = 1; i <= data->MaxRemindMessageNum; ++i) {
        const std::string key = std::string("notification.remind.msg") + (i < 10 ? "0" : "") + std::to_string(i);
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    }
    EXPECT_NE(Locale::Get("notification.offlinerewardfull.message", "1.2K").find("1.2K"), std::string::npos);
    for (const auto& c : data->catBaseDatas) EXPECT_TRUE(Locale::IsExist("catName." + c.key)) << c.key;
    for (const auto& f : data->facilityBaseDatas) EXPECT_TRUE(Locale::IsExist("facilityName." + f.key)) << f.key;
    for (SystemLanguage l : Locale::availableLanguage())
        EXPECT_TRUE(Locale::IsExist("language." + Enums::Name(l))) << Enums::Name(l);
}

TEST_F(ShippedContentTest, BothEditionsHaveEverySetting) {
    LogCapture logs;
    for (const std::string& id : {GameData::AppIdOrlevak(), GameData::AppIdPellaro()}) {
        engine::Application::Facts().identifier = id;
        for (const auto& value :
             {GameData::iOSAppID(), GameData::DynamicLink(), GameData::iOSLink(), GameData::AndroidLink(),
              GameData::DatabaseURL(), GameData::LogDatabaseURL(), GameData::FacebookPageURL(),
              GameData::InstaPageURL(), GameData::BugMailTo(), GameData::PrivacyURL(), GameData::TermsOfserviceURL(),
              GameData::TwitterPageURL(), GameData::ReviewURL(), GameData::kakaoChatURL(),
              GameData::TwitterPageURLPellaroJP()})
            EXPECT_FALSE(value.empty());
        const EditionSettings& edition = EditionSettings::Current();
        EXPECT_EQ(edition.Get("secretKey"), "vuldan");
        EXPECT_EQ(edition.Get("cipherSalt"), "5CA13E97D2460BF8");
        for (const char* key : {"label", "timeServerUrl", "ads.rewardedAdUnitAndroid", "ads.sdkKey",
                                "analytics.appsFlyerDevKey"})
            EXPECT_FALSE(edition.Get(key).empty()) << key;
        // A time source the clock can ask; a local run needs no network.
        EXPECT_TRUE(engine::IsAbsoluteUri(edition.Get("timeServerUrl")));
    }
    EXPECT_NE(GameData::AppIdOrlevak(), GameData::AppIdPellaro());
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
