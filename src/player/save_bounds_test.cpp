// The range of every saved field, checked when a save is read; the migrations and the gold on
// hostile values; the kept-aside texts; the save after a storage fault at start-up.
#include "player/save_bounds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/faulty_disk.h"
#include "platform/storage/player_prefs.h"
#include "player/kept_aside.h"
#include "player/play_data.h"
#include "player/player_test_support.h"
#include "player/save_data.h"
#include "player/storage_fault_notice.h"
#include "player/wallet.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class SaveBoundsTest : public PlayerTest {};

std::string Repeat(const std::string& element, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + element;
    return out;
}

// One case per saved number: the members of a hostile save text, and what the record holds after
// reading it. Every case changes at least one value (logged).
TEST_F(SaveBoundsTest, EverySavedNumberIsCheckedAgainstItsFieldsRange) {
    struct Case {
        std::string members;
        std::function<bool(const SaveData&)> holds;
    };
    const std::vector<Case> cases = {
        {R"("playingTime":1e308)",
         [](const SaveData& d) { return d.playingTime == SaveBounds::MaxPlayingMilliseconds; }},
        {R"("playingTime":-5)", [](const SaveData& d) { return d.playingTime == 0; }},
        {R"("golds":-1)", [](const SaveData& d) { return d.golds == 0; }},
        {R"("golds":1e305)", [](const SaveData& d) { return d.golds == SaveBounds::MaxGold; }},
        {R"("additionalRewardGold":-3)", [](const SaveData& d) { return d.additionalRewardGold == 0; }},
        {R"("gems":-1)", [](const SaveData& d) { return d.gems == 0; }},
        {R"("mileage":-1)", [](const SaveData& d) { return d.mileage == 0; }},
        {R"("mileageLevel":-2147483648)", [](const SaveData& d) { return d.mileageLevel == 0; }},
        {R"("costumeMileage":-1)", [](const SaveData& d) { return d.costumeMileage == 0; }},
        {R"("costumeMileageLevel":-1)", [](const SaveData& d) { return d.costumeMileageLevel == 0; }},
        {R"("adTicket":-7)", [](const SaveData& d) { return d.adTicket == 0; }},
        {R"("marinaAdWatchCount":-1)", [](const SaveData& d) { return d.marinaAdWatchCount == 0; }},
        {R"("eventQuestRefreshCount":-1)", [](const SaveData& d) { return d.eventQuestRefreshCount == 0; }},
        {R"("currentIslandIndex":2000000000)",
         [](const SaveData& d) { return d.currentIslandIndex == SaveBounds::IslandCount() - 1; }},
        {R"("currentIslandIndex":-1)", [](const SaveData& d) { return d.currentIslandIndex == 0; }},
        {R"("numberFormatMode":99)",
         [](const SaveData& d) { return d.numberFormatMode == NumberFormatMode::Auto; }},
        {R"("tutorialProgress":-1)", [](const SaveData& d) { return d.tutorialProgress == 0; }},
        {R"("tutorialProgress":99999)", [](const SaveData& d) { return d.tutorialProgress == 2047; }},
        {R"("miniTutorialProgress":[0,999,-1])",
         [](const SaveData& d) {
             return d.miniTutorialProgress == std::vector<MiniTutorial>{MiniTutorial::Quest};
         }},
        {R"("graphicSetting":99)",
         [](const SaveData& d) { return d.graphicSetting == GraphicSetting::high; }},
        {R"("autoQualtiySetting":7)",
         [](const SaveData& d) {
             return d.autoQualtiySetting == SaveData::AutoQualtiySetting::NotYetInited;
         }},
        {R"("facilityDatas":[{"key":"marina","level":2000000000}])",
         [](const SaveData& d) { return d.facilityDatas[0]->level == SaveBounds::MaxFacilityLevel; }},
        {R"("facilityDatas":[{"key":"a","level":-1}])",
         [](const SaveData& d) { return d.facilityDatas[0]->level == 0; }},
        {R"("facilityDatas":[{"key":"a","seatLevel":0}])",
         [](const SaveData& d) { return d.facilityDatas[0]->seatLevel == 1; }},
        {R"("facilityDatas":[{"key":"a","specialLevel":-1}])",
         [](const SaveData& d) { return d.facilityDatas[0]->specialLevel == 0; }},
        {R"("facilityDatas":[{"key":"a","favoriteLevel":0}])",
         [](const SaveData& d) { return d.facilityDatas[0]->favoriteLevel == 1; }},
        {R"("facilityDatas":[{"key":"a","maxFavoriteLevel":99999}])",
         [](const SaveData& d) {
             return d.facilityDatas[0]->maxFavoriteLevel == SaveBounds::MaxFacilityLevel;
         }},
        {R"("facilityDatas":[{"key":"a","remainGoldEarningTime":-1}])",
         [](const SaveData& d) { return d.facilityDatas[0]->remainGoldEarningTime == 0; }},
        {R"("residentCatDatas":[{"key":"coco","grade":-2147483648}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->grade == 0; }},
        {R"("residentCatDatas":[{"key":"coco","grade":99}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->grade == CatData::MaxGrade; }},
        {R"("residentCatDatas":[{"key":"coco","level":0}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->level == 1; }},
        {R"("residentCatDatas":[{"key":"coco","type":9}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->type == CatType::resident; }},
        {R"("residentCatDatas":[{"key":"coco","xp":-1}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->xp == 0; }},
        {R"("residentCatDatas":[{"key":"coco","visitCount":-1}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->visitCount == 0; }},
        {R"("residentCatDatas":[{"key":"coco","costumeNormalCount":-1,"costumeRareCount":-1,"costumeSpecialCount":-1,"costumeUnderGradeCount":-1}])",
         [](const SaveData& d) {
             const CatData& c = *d.residentCatDatas[0];
             return c.costumeNormalCount == 0 && c.costumeRareCount == 0 && c.costumeSpecialCount == 0 &&
                    c.costumeUnderGradeCount == 0;
         }},
        {R"("residentCatDatas":[{"key":"coco","poseDatas":[{"anim":2000000000}]}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->poseDatas[0].anim == PoseData::NoAnim; }},
        {R"("residentCatDatas":[{"key":"coco","gradeRewardStatus":[-1,-1,7,0,0,0,0,0]}])",
         [](const SaveData& d) {
             const auto& g = d.residentCatDatas[0]->gradeRewardStatus;
             return g.size() == 6 && g[2] == GradeRewardStatus::None;
         }},
        {R"("invenItems":[{"key":"churu","value":2000000000}])",
         [](const SaveData& d) { return d.invenItems[0]->value == SaveBounds::MaxCount; }},
        {R"("costumeItems":[{"key":"hat","value":-2000000000}])",
         [](const SaveData& d) { return d.costumeItems[0]->value == -SaveBounds::MaxCount; }},
        {R"("mainQuest":{"questId":"q","questProgress":-1})",
         [](const SaveData& d) { return d.mainQuest->questProgress == 0; }},
        {R"("dailyQuests":[{"questId":"q","questPhase":9}])",
         [](const SaveData& d) { return d.dailyQuests[0]->questPhase == QuestPhase::None; }},
        {R"("dailyAllQuest":{"questId":"q","questPhase":-5})",
         [](const SaveData& d) { return d.dailyAllQuest->questPhase == QuestPhase::None; }},
        {R"("currentSeasonEventQuests":[{"questId":"q","questProgress":-4}])",
         [](const SaveData& d) { return d.currentSeasonEventQuests[0]->questProgress == 0; }},
        {R"("decoData":{"installedDecos":[{"name":"a","x":1e30},{"name":"b","islandIndex":99}]})",
         [](const SaveData& d) {
             // "b" stood on an island that does not exist: it is back in the inventory.
             const auto& inventory = d.decoData.inventoryDecos;
             return d.decoData.installedDecos.empty() && inventory.size() == 1 && inventory[0]->name == "b" &&
                    inventory[0]->count == 1;
         }},
        {R"("decoData":{"installedDecos":[{"name":"a","islandDecoRot":{"x":0,"y":0,"z":0,"w":1e20}},{"name":"b","defaultDecoIndex":-9}]})",
         [](const SaveData& d) {
             const auto& i = d.decoData.installedDecos;
             return i.size() == 1 && i[0]->defaultDecoIndex == -1;
         }},
        {R"("decoData":{"inventoryDecos":[{"name":"a","count":-1,"islandIndex":-7,"defaultDecoIndex":99999}]})",
         [](const SaveData& d) {
             const auto& e = *d.decoData.inventoryDecos[0];
             return e.count == 0 && e.islandIndex == -1 && e.defaultDecoIndex == SaveBounds::MaxListEntries;
         }},
        {R"("eventLevels":[{"freeRewardPhase":9,"passRewardPhase":0}])",
         [](const SaveData& d) { return d.eventLevels[0]->freeRewardPhase == EventRewardPhase::None; }},
        {R"("repeatEventLevel":{"freeRewardPhase":0,"passRewardPhase":-9})",
         [](const SaveData& d) { return d.repeatEventLevel->passRewardPhase == EventRewardPhase::None; }},
        {R"("catVisits":[)" + Repeat("{}", SaveBounds::MaxFacilityLevel + 5) + "]",
         [](const SaveData& d) {
             return d.catVisits.size() == static_cast<size_t>(SaveBounds::MaxFacilityLevel);
         }},
        {R"("catVisits":[{"phase":7,"reducedHours":-1}])",
         [](const SaveData& d) {
             return d.catVisits[0]->phase == CatVisitPhase::None && d.catVisits[0]->reducedHours == 0;
         }},
        {R"("resourceSearchData":[{"phase":9,"reducedHours":-2,"searchCatDatas":[{"searchResult":2000000000}]}])",
         [](const SaveData& d) {
             const auto& s = *d.resourceSearchData[0];
             return s.phase == SearchPhase::None && s.reducedHours == 0 &&
                    s.searchCatDatas[0].searchResult == SearchResult::None;
         }},
        {R"("cooldowns":{"_keys":["late","fine"],"_values":[-5,100],"_keyValues":[]})",
         [](const SaveData& d) { return d.cooldowns.size() == 1 && d.cooldowns.Find("fine") != nullptr; }},
        {R"("skippedCatVisitRewards":[{"gem":-1,"gold":-5,"invenItemDic":{"_keys":["x"],"_values":[-3],"_keyValues":[]}}])",
         [](const SaveData& d) {
             const auto& r = d.skippedCatVisitRewards[0];
             return r.gem == 0 && r.gold == 0 && *r.invenItemDic.Find("x") == 0;
         }},
        {R"("suggestionShopData":[{"id":"a","startDateTick":-1},{"id":"b","startDateTick":5}])",
         [](const SaveData& d) {
             return d.suggestionShopData.size() == 1 && d.suggestionShopData[0]->id == "b";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.substr(0, 200));
        LogCapture log;
        int repaired = 0;
        const std::optional<SaveData> read = LoadSaveText("{\"version\":17," + c.members + "}", &repaired);
        ASSERT_TRUE(read);
        EXPECT_GE(repaired, 1);
        EXPECT_GE(log.Count(LogLevel::Error, "SaveBounds"), 1);
        EXPECT_TRUE(c.holds(*read));
    }
    // A save the game wrote reads with nothing changed.
    SaveData fresh;
    int repaired = -1;
    ASSERT_TRUE(LoadSaveText(fresh.ToJsonText(), &repaired));
    EXPECT_EQ(repaired, 0);
}

TEST_F(SaveBoundsTest, AVersionBelowZeroIsUnreadableAndKeptAsideNotReset) {
    const std::string text = R"({"version":-1,"gems":77})";
    LogCapture log;
    EXPECT_FALSE(SaveData::LoadFromString(text));
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, text);
    ASSERT_TRUE(PlayData::Load());
    EXPECT_FALSE(PlayData::IsFullResetPending());
    ASSERT_FALSE(KeptAsideSaves::List().empty());
    EXPECT_EQ(KeptAsideSaves::List()[0].text, text);
    EXPECT_EQ(log.Count(LogLevel::Error, "is no version of the save"), 2);
}

TEST_F(SaveBoundsTest, HostileValuesOfOldVersionsMigrateWithoutCrashOrFlood) {
    // A cat grade of INT_MIN through the grade-reward step, a marina of level 2e9 through the visit
    // slot step.
    engine::PlayerPrefs::SetString(PlayData::SaveFileName,
                                   R"({"version":6,"residentCatDatas":[{"key":"coco","grade":-2147483648}],)"
                                   R"("facilityDatas":[{"key":"marina","level":2000000000}]})");
    LogCapture log;
    ASSERT_TRUE(PlayData::Load());
    SaveData* d = PlayData::Data();
    EXPECT_EQ(d->version, SaveData::Version);
    EXPECT_EQ(d->residentCatDatas[0]->grade, 0);
    EXPECT_LE(d->catVisits.size(), static_cast<size_t>(SaveBounds::MaxFacilityLevel));
}

TEST_F(SaveBoundsTest, GoldStaysFiniteAndASaveNeverWritesItAsZero) {
    LoadNew();
    Wallet::SetGold(1e300);
    LogCapture log;
    EXPECT_FALSE(Wallet::AddGold(1e300));
    EXPECT_FALSE(Wallet::AddGold(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(Wallet::Golds().Value(), 1e300);
    Wallet::SetGold(std::numeric_limits<double>::infinity());
    Wallet::SetGold(std::nan(""));
    EXPECT_EQ(Wallet::Golds().Value(), 1e300);
    EXPECT_EQ(log.Count(LogLevel::Error, "gold"), 4);
    SaveService::Commit(SaveReason::localSave);
    const std::optional<SaveData> saved = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->golds, 1e300);
}

// A save read with fields of the wrong type is kept aside as it was before the repaired record is
// written; kept texts are not written over by the next: the last few are kept, with their times.
TEST_F(SaveBoundsTest, TextsReadInPartAreKeptAsideTheLastFewWithTheirTimes) {
    std::vector<std::string> texts;
    for (int i = 0; i < KeptAsideSaves::Count + 2; ++i) {
        texts.push_back(R"({"version":17,"gems":"many)" + std::to_string(i) + R"(","golds":12})");
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, texts.back());
        LogCapture log;
        ASSERT_TRUE(PlayData::Load());
        EXPECT_EQ(PlayData::Data()->gems, 0);
        EXPECT_EQ(PlayData::Data()->golds, 12);
        EXPECT_EQ(log.Count(LogLevel::Error, "defaulted, clamped or left out"), 1);
        // Reading the same text again keeps no second copy.
        ASSERT_TRUE(PlayData::Load());
    }
    const std::vector<KeptAsideSaves::Entry> kept = KeptAsideSaves::List();
    ASSERT_EQ(kept.size(), static_cast<size_t>(KeptAsideSaves::Count));
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].text, texts[texts.size() - 1 - i]);
        EXPECT_FALSE(kept[i].time.empty());
    }
}

// A storage fault at start-up: the player is told, nothing is written over the save, and once the
// fault is gone the next start has the old save.
TEST_F(SaveBoundsTest, AfterAStorageFaultAtStartUpTheNextStartHasTheOldSave) {
    using Fault = engine::FaultyDisk::Fault;
    for (Fault fault :
         {Fault::NoFileDescriptors, Fault::ReadErrors, Fault::ReadOnlyFolder, Fault::DiskFull}) {
        SCOPED_TRACE(static_cast<int>(fault));
        engine::PlayerPrefs::DeleteAll();
        LoadNew();
        Wallet::SetGem(321);
        SaveService::Commit(SaveReason::localSave);
        const std::string saved = PlayData::GetRawJsonString();
        ASSERT_NE(saved.find("\"gems\":321"), std::string::npos);

        // The next start meets the fault.
        engine_.reset();
        engine::FaultyDisk::Set(engine::testing::TestDataDir(), fault);
        engine_ = std::make_unique<engine::Engine>();
        std::vector<std::string> windows;
        StorageFaultNotice::Install([&](const std::string& title, const std::string& message) {
            windows.push_back(title + "|" + message);
            return true;
        });
        {
            LogCapture log;
            ASSERT_TRUE(PlayData::Load());
            Wallet::SetGem(5);
            SaveService::Commit(SaveReason::localSave);
            StorageFaultNotice::ShowPending();
            Step();
        }
        EXPECT_GE(windows.size(), 1u);

        // The fault ends; the next start has the old save.
        engine_.reset();
        engine::FaultyDisk::Clear();
        engine_ = std::make_unique<engine::Engine>();
        EXPECT_EQ(PlayData::GetRawJsonString(), saved);
        ASSERT_TRUE(PlayData::Load());
        EXPECT_EQ(Wallet::Gems().Value(), 321);
    }
}

}  // namespace

// What the content rules out: three islands and three kinds of cat. Each hostile save loads with a
// note, its text kept aside, its hostile part repaired and everything else (the gems) kept.
class ContentBoundsTest : public SaveBoundsTest {
protected:
    ContentBoundsTest() {
        GameData* game = GameData::Instance();
        game->islands.assign(3, IslandBaseData{});
        game->catBaseDatas.clear();
        for (const char* key : {"butter", "mimi", "coco"}) {
            CatBaseData kind;
            kind.key = key;
            game->catBaseDatas.push_back(kind);
        }
    }
};

TEST_F(ContentBoundsTest, WhatTheContentRulesOutIsRepairedWithANoteAndTheTextKeptAside) {
    using G = GradeRewardStatus;
    struct Case {
        std::string members;
        std::function<bool(const SaveData&)> holds;
    };
    const std::string cats1024 = [] {
        std::string list;
        for (int i = 0; i < 1024; ++i)
            list += std::string(i ? "," : "") + R"({"key":")" + (i % 2 ? "mimi" : "butter") + R"("})";
        return list;
    }();
    const std::vector<Case> cases = {
        {R"("currentIslandIndex":3)", [](const SaveData& d) { return d.currentIslandIndex == 2; }},
        {R"("currentIslandIndex":15)", [](const SaveData& d) { return d.currentIslandIndex == 2; }},
        {R"("residentCatDatas":[{"key":"butter","level":5},{"key":"mimi"},{"key":"butter","level":9}])",
         [](const SaveData& d) {
             return d.residentCatDatas.size() == 2 && d.residentCatDatas[0]->level == 5 &&
                    d.residentCatDatas[1]->key == "mimi";
         }},
        {R"("residentCatDatas":[{"key":"ghost"},{"key":"coco"}])",
         [](const SaveData& d) {
             return d.residentCatDatas.size() == 1 && d.residentCatDatas[0]->key == "coco";
         }},
        {R"("residentCatDatas":[)" + cats1024 + "]",
         [](const SaveData& d) { return d.residentCatDatas.size() == 2; }},
        {R"("facilityDatas":[{"key":"a","favoriteLevel":4,"favoriteCats":["mimi","mimi","mimi","coco"]}])",
         [](const SaveData& d) {
             return d.facilityDatas[0]->favoriteCats == std::vector<std::string>{"mimi", "coco"};
         }},
        {R"("facilityDatas":[{"key":"a","favoriteLevel":2,"favoriteCats":["mimi","coco","butter"]}])",
         [](const SaveData& d) {
             return d.facilityDatas[0]->favoriteCats == std::vector<std::string>{"mimi"};
         }},
        {R"("facilityDatas":[{"key":"a","favoriteLevel":99,"maxFavoriteLevel":99,"favoriteCats":["a","b","c","d","e"]}])",
         [](const SaveData& d) {
             return d.facilityDatas[0]->favoriteCats.size() ==
                    static_cast<size_t>(GameData::MaxFacilityFavoriteCatCount);
         }},
        {R"("decoData":{"installedDecos":[{"name":"x","islandIndex":5},{"name":"y","islandIndex":1}]})",
         [](const SaveData& d) {
             const auto& placed = d.decoData.installedDecos;
             const InventoryDecoData* back = d.decoData.FindInvenDeco("x");
             return placed.size() == 1 && placed[0]->name == "y" && back && back->count == 1;
         }},
        {R"("residentCatDatas":[{"key":"coco","grade":0,"gradeRewardStatus":[0,1,0,0,2,2]}])",
         [](const SaveData& d) {
             return d.residentCatDatas[0]->gradeRewardStatus ==
                    std::vector<G>{G::None,        G::None,        G::GradeNotMet,
                                   G::GradeNotMet, G::GradeNotMet, G::GradeNotMet};
         }},
        {R"("residentCatDatas":[{"key":"coco","grade":3,"gradeRewardStatus":[-1,-1,1,0,0,2]}])",
         [](const SaveData& d) {
             return d.residentCatDatas[0]->gradeRewardStatus ==
                    std::vector<G>{G::None,      G::None,        G::Received,
                                   G::Available, G::GradeNotMet, G::GradeNotMet};
         }},
        {R"("tutorialProgress":1024)", [](const SaveData& d) { return d.tutorialProgress == 1535; }},
        {R"("tutorialProgress":17)", [](const SaveData& d) { return d.tutorialProgress == 31; }},
        // One broken byte, or a lone surrogate escape, in a cat's name: the name is mended.
        {"\"residentCatDatas\":[{\"key\":\"coco\",\"name\":\"Mi\xFFmi\"}]",
         [](const SaveData& d) { return d.residentCatDatas[0]->name == "Mi\xEF\xBF\xBDmi"; }},
        {R"("residentCatDatas":[{"key":"coco","name":"Mi\ud800mi"}])",
         [](const SaveData& d) { return d.residentCatDatas[0]->name == "Mi\xEF\xBF\xBDmi"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.substr(0, 200));
        const std::string text = R"({"version":17,"gems":77,)" + c.members + "}";
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, text);
        LogCapture log;
        ASSERT_TRUE(PlayData::Load());
        EXPECT_EQ(log.Count(LogLevel::Error, "defaulted, clamped or left out"), 1);
        EXPECT_GE(log.Count(LogLevel::Error, "prefs.db"), 1) << "the log says where the text is kept";
        ASSERT_FALSE(KeptAsideSaves::List().empty());
        EXPECT_EQ(KeptAsideSaves::List()[0].text, text);
        EXPECT_TRUE(c.holds(*PlayData::Data()));
        EXPECT_EQ(Wallet::Gems().Value(), 77);
    }
}

TEST_F(ContentBoundsTest, ASaveTheGameWroteWithTheContentReadsUnchanged) {
    LoadNew();
    SaveData* d = PlayData::Data();
    d->currentIslandIndex = 2;
    d->tutorialProgress = 1535;
    for (const char* key : {"butter", "mimi"}) d->residentCatDatas.push_back(std::make_shared<CatData>(key));
    d->residentCatDatas[0]->name = "Mi\xC3\xA9";
    auto f = std::make_shared<FacilityData>();
    f->key = "a";
    f->favoriteLevel = 3;
    f->favoriteCats = {"butter", "mimi"};
    d->facilityDatas.push_back(f);
    int repaired = -1;
    ASSERT_TRUE(LoadSaveText(PlayData::ToJson(), &repaired));
    EXPECT_EQ(repaired, 0);
    EXPECT_EQ(SaveBounds::IslandCount(), 3);
    EXPECT_EQ(SaveBounds::MaxCats(), 3);
}

// A save kept aside can be brought back; the save it replaces is kept aside in its turn.
TEST_F(ContentBoundsTest, AKeptSaveCanBeBroughtBackAndNothingIsLost) {
    const std::string unreadable = R"({"version":17,"gems":55,"residentCatDatas":[{"key":"mimi")";
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, unreadable);
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(Wallet::Gems().Value(), 0);  // a new game, the text kept aside
    Wallet::SetGem(3);
    SaveService::Commit(SaveReason::localSave);
    const std::string newGame = PlayData::GetRawJsonString();
    ASSERT_EQ(KeptAsideSaves::List()[0].text, unreadable);

    LogCapture log;
    EXPECT_FALSE(KeptAsideSaves::Restore(5));
    EXPECT_EQ(log.Count(LogLevel::Error, "no kept save"), 1);
    EXPECT_TRUE(KeptAsideSaves::Restore(0));
    EXPECT_EQ(PlayData::GetRawJsonString(), unreadable);
    EXPECT_EQ(KeptAsideSaves::List()[0].text, newGame);
    EXPECT_EQ(KeptAsideSaves::List()[1].text, unreadable);
}
