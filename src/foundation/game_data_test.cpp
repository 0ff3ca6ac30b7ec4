#include "foundation/game_data.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/content_reader.h"
#include "foundation/locale.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/layers.h"
#include "platform/nav/nav_mesh.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class GameDataTest : public engine::testing::ShippedContentTest {
protected:
    // Sets just the three fields these decoration tests depend on; the rest keep their defaults.
    static DecoItem Deco(std::string name, std::string set, bool open) {
        DecoItem d;
        d.name = std::move(name);
        d.setName = std::move(set);
        d.isOpen = open;
        return d;
    }
};

TEST_F(GameDataTest, UnknownIdentifierIsTheStudioEdition) {
    engine::Application::Facts().identifier = "com.someone.else";
    EXPECT_EQ(GameData::Publisher(), "unknown");
    EXPECT_EQ(GameData::BugMailTo(), GameData::BugMailToOrlevak());
    EXPECT_EQ(GameData::DatabaseURL(), GameData::DatabaseURLOrlevak());
    EXPECT_EQ(GameData::TwitterPageURL(), GameData::TwitterPageURLOrlevak());
    // The review link carries the running identifier even when no edition matches it.
    EXPECT_EQ(GameData::ReviewURL(), "https://play.google.com/store/apps/details?id=com.someone.else");
    engine::Application::Facts().identifier = GameData::AppIdOrlevak();
    EXPECT_EQ(GameData::Publisher(), "orlevak");
}

TEST_F(GameDataTest, PublisherEditionPicksItsLinksAndTheJapanesePage) {
    engine::Application::Facts().identifier = GameData::AppIdPellaro();
    EXPECT_EQ(GameData::Publisher(), "pellaro");
    EXPECT_EQ(GameData::BugMailTo(), GameData::BugMailToPellaro());
    EXPECT_NE(GameData::BugMailTo(), GameData::BugMailToOrlevak());
    // The publisher edition has two pages, and Korean stands for the languages that keep the
    // ordinary one.
    Locale::SetLocale(SystemLanguage::Korean);
    EXPECT_EQ(GameData::TwitterPageURL(), GameData::TwitterPageURLPellaro());
    Locale::SetLocale(SystemLanguage::Japanese);
    EXPECT_EQ(GameData::TwitterPageURL(), GameData::TwitterPageURLPellaroJP());
}

TEST_F(GameDataTest, DecorationLookupsAndSets) {
    GameData* data = GameData::Instance();
    // The rows cover a set with one open and one closed item, a set with only a closed one, and a
    // name, bench2, that must not be taken for "bench (2)".
    data->decoItems = {Deco("bench", "defaultDeco", true), Deco("statue", "secret", false),
                       Deco("lamp", "defaultDeco", false), Deco("bench2", "park", true)};
    // The numbered suffix of a copied object is cut off before the search, so "bench (2)" finds
    // "bench".
    ASSERT_NE(GameData::FindDecoItemByPrefabName("bench (2)"), nullptr);
    EXPECT_EQ(GameData::FindDecoItemByPrefabName("bench (2)")->name, "bench");
    EXPECT_EQ(GameData::FindDecoItemByPrefabName(" bench"), nullptr) << "a leading blank is searched unchanged";
    EXPECT_EQ(GameData::FindDecoItem("Bench"), nullptr) << "exact and case-sensitive";

    // DecoSets lists closed sets too, once each, in the order they first appear.
    EXPECT_EQ(data->DecoSets(), (std::vector<std::string>{"defaultDeco", "secret", "park"}));
    auto shown = data->GetDecoSetsToShow();
    // The set "secret" drops out because its single item is closed.
    EXPECT_EQ(shown.Keys(), (std::vector<std::string>{"defaultDeco", "park"}));
    auto open = data->GetDecosToShow("defaultDeco");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].name, "bench");

    LogCapture logs;
    EXPECT_TRUE(data->GetDecosToShow("noSuchSet").empty());
    EXPECT_EQ(logs.Count(LogLevel::Error, "no decoration set: noSuchSet"), 1);
}

TEST_F(GameDataTest, TradePricesAndMileageLimits) {
    GameData* data = GameData::Instance();
    // Each row holds the grade, the buy price and then the sell price.
    data->tradePriceData = {{Grade::Normal, 10, 2}, {Grade::Rare, 30, 6}};
    EXPECT_EQ(GameData::GetTradePrice(Grade::Rare, TradeMode::Buy), 30);
    EXPECT_EQ(GameData::GetTradePrice(Grade::Rare, TradeMode::Sell), 6);
    // None is priced like Sell, so a caller that forgets the mode gets 6 and no error.
    EXPECT_EQ(GameData::GetTradePrice(Grade::Rare, TradeMode::None), 6);
    LogCapture logs;
    EXPECT_EQ(GameData::GetTradePrice(Grade::Special, TradeMode::Buy), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no trade price for grade Special"), 1);

    data->MaxMileageLimits = {10, 20, 30};
    // Levels are clamped to the table: -1 reads the first limit, while 3 and 5 read the last one,
    // 30.
    const std::map<int, int> expected{{-1, 10}, {0, 10}, {2, 30}, {3, 30}, {5, 30}};
    for (auto [level, limit] : expected) EXPECT_EQ(data->CurrentMaxMileage(level), limit) << level;
    // An empty table has no last entry to clamp to, so the answer is 0.
    data->MaxCostumeMileageLimits.clear();
    EXPECT_EQ(data->CurrentMaxCostumeMileage(0), 0);
}

TEST_F(GameDataTest, NavigationMasksFromAreaNumbers) {
    // The navigation mesh's names (kept by the process, so put back afterwards): the walkable area
    // at another number, a number for the pair animations and the zone, none for the facilities.
    struct Restore {
        std::map<int, std::pair<std::string, float>> areas;
        Restore() {
            for (int area = 0; area < engine::NavMesh::MaxAreas; ++area) {
                areas[area] = {engine::NavMesh::GetAreaName(area), engine::NavMesh::GetAreaCost(area)};
                engine::NavMesh::SetAreaName(area, "");
            }
        }
        ~Restore() {
            for (const auto& [area, was] : areas) engine::NavMesh::SetAreaName(area, was.first, was.second);
        }
    } restore;
    engine::NavMesh::SetAreaName(3, "Walkable");
    engine::NavMesh::SetAreaName(5, "pairAniSafe");
    engine::NavMesh::SetAreaName(1, "Zone2");
    GameData* data = GameData::Instance();
    data->InitArea();
    EXPECT_EQ(data->WalkableAreaMask, 40);
    EXPECT_EQ(data->PairAniSafeMask, 32);
    EXPECT_EQ(data->FacilityAreaMask, INT_MIN) << "an unknown area sets bit 31";
    EXPECT_EQ(data->GetZoneAreaMask(2), 2);
    EXPECT_EQ(GameData::AreaBit(31), INT_MIN);
    EXPECT_EQ(GameData::AreaBit(0), 1);
    EXPECT_EQ(GameData::AreaBit(33), 2) << "shift counts are taken mod 32";
}

TEST_F(GameDataTest, InitializeGivesTheMasksTheIslandsAreaNumbers) {
    GameData* data = GameData::Instance();
    data->Initialize();
    EXPECT_EQ(data->WalkableAreaMask, (1 << 0) | (1 << 3)) << "Walkable and pairAniSafe";
    EXPECT_EQ(data->PairAniSafeMask, 1 << 3);
    EXPECT_EQ(data->FacilityAreaMask, 1 << 4);
    EXPECT_EQ(engine::LayerMask::GetMask({"Focus", "Interactable"}), (1 << 10) | (1 << 11));
    EXPECT_EQ(engine::LayerMask::NameToLayer("DecoArea"), 13);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Map"), 9);
}

TEST_F(GameDataTest, RandomBoxItemsAreOpenBoxItemsOutsideDeveloperMode) {
    GameData* data = GameData::Instance();
    InvenItemInfo a, b, c;
    a.name = "a", a.isOpen = true, a.isRandomBox = true;
    b.name = "b", b.isOpen = false, b.isRandomBox = true;
    c.name = "c", c.isOpen = true, c.isRandomBox = false;
    data->invenItems = {a, b, c};
    struct On final : DevItemsSwitch {
        bool ShowDevItems() const override { return true; }
    };
    DevItemsSwitchPort::Install(std::make_shared<On>());
    engine::Application::Facts().isDevelopmentBuild = false;
    ASSERT_EQ(data->RandomBoxItems().size(), 1u);
    EXPECT_EQ(data->RandomBoxItems()[0].name, "a");
    engine::Application::Facts().isDevelopmentBuild = true;
    EXPECT_EQ(data->RandomBoxItems().size(), engine::kDevelopmentBuild ? 3u : 1u);
}

TEST_F(GameDataTest, RowsWithAnUnknownEnumerationNameAreSkipped) {
    LogCapture logs;
    // The four rows are a valid one, an unknown enumeration name, a wrong field type and an
    // enumeration given by number.
    auto json = ContentJson::parse(R"([
        {"name": "ok", "category": "CatItem", "isOpen": true},
        {"name": "bad", "category": "Furniture"},
        {"name": "wrongType", "isOpen": "yes"},
        {"name": "byNumber", "category": 2}
    ])");
    auto rows = ReadRows<InvenItemInfo>(json, "data/test.json");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "ok");
    // This is the fourth source row: the number 2 is read as Resource, and the two skipped rows
    // leave no gaps.
    EXPECT_EQ(rows[1].category, InvenItemCategory::Resource);
    EXPECT_TRUE(logs.Contains("\"Furniture\" names no value"));
    // The log counts rows from zero in the source array, so row 1 is "bad".
    EXPECT_TRUE(logs.Contains("data/test.json row 1 skipped"));
    EXPECT_TRUE(logs.Contains("field 'isOpen' is not a boolean"));
}

TEST_F(GameDataTest, SecretKeyComesFromTheEditionSettings) {
    EXPECT_EQ(GameData::Instance()->secretKey, "vuldan");
}

}  // namespace
