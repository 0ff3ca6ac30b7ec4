/*
 * Checks the defaults of a new record and the way between record and JSON text. LateGameLikeRecord
 * supplies a well-filled record for the tests of writing, while the tests of reading pass short
 * hand-written texts to LoadFromString. Expected gold and recipe names depend on the game data
 * present under the PlayerTest fixture.
 */
#include "player/save_data.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "player/player_test_support.h"

namespace {

using SaveDataTest = PlayerTest;

// The 500 golds and the two recipes come from GameData, so a change of the fixture's data shows up
// here. The version is a plain 17 instead of SaveData::Version, which makes this test fail
// whenever the version is raised.
TEST_F(SaveDataTest, ANewRecordHasTheDefaults) {
    SaveData s;
    EXPECT_EQ(s.version, 17);
    ASSERT_EQ(s.catVisits.size(), 1u);
    EXPECT_EQ(s.catVisits[0]->phase, CatVisitPhase::None);
    EXPECT_DOUBLE_EQ(s.golds, 500);
    EXPECT_EQ(s.numberFormatMode, NumberFormatMode::Auto);
    EXPECT_TRUE(s.useNotification && s.marinaNotification && s.mealNotification && s.bgmOn && s.sfxOn);
    EXPECT_EQ(s.graphicSetting, GraphicSetting::high);
    EXPECT_EQ(s.decoRecipes, (std::vector<std::string>{"[defaultDeco]bench", "[defaultDeco]lamp"}));
    EXPECT_EQ(engine::ParseDateTime(s.lastOnlineDate), engine::DateTime::MaxValue());
    for (const auto* text : {&s.lastAttendDate, &s.lastMealDate, &s.goldBuffEndDate})
        EXPECT_EQ(engine::ParseDateTime(*text), engine::DateTime::MinValue());
    EXPECT_EQ(engine::ParseDateTime(s.nextDailyQuestResetTime), engine::DeviceClock::Now().Date().AddDays(1));
    EXPECT_EQ(s.createDate, engine::DateTime::MinValue());
    EXPECT_FALSE(s.mainQuest);
    EXPECT_EQ(s.decoData.havingDefaultDecos, (std::vector<bool>{false, false, false}));
}

// Fills many fields with values other than their defaults. A new saved field needs such a value
// here too: if reading dropped it, the default would take its place, and only a differing value
// reveals that. Values must also be ones SaveBounds::Apply leaves alone, or the text written after
// reading would differ from the first.
SaveData LateGameLikeRecord() {
    SaveData s;
    s.playingTime = 123456.5;
    s.golds = 1.25e15;
    s.gems = 42;
    s.adTicket = 3;  // kept in the layout though nothing reads it
    s.useVibration = false;
    s.reviewed = true;
    s.tutorialProgress = 1535;
    s.miniTutorialProgress = {MiniTutorial::Quest, MiniTutorial::DailyQuest};
    auto facility = std::make_shared<FacilityData>();
    facility->key = "fishingSpot";
    facility->level = 12;
    facility->favoriteLevel = 2;  // one favourite slot bought
    facility->favoriteCats = {"bobTail"};
    facility->remainGoldEarningTime = 3.5f;
    s.facilityDatas.push_back(facility);
    auto cat = std::make_shared<CatData>("bobTail");
    cat->type = CatType::resident;
    cat->grade = 3;
    cat->costumes = {"hat_01"};
    PoseSlotInfo slot{"slot1", "level", 10};
    cat->poseDatas.push_back(PoseData(slot, static_cast<CatAnimState>(4101)));
    cat->gradeRewardStatus[2] = GradeRewardStatus::Received;
    s.residentCatDatas.push_back(cat);
    s.invenItems.push_back(std::make_shared<InvenItemData>("churu", 7, false));
    s.costumeItems.push_back(std::make_shared<InvenItemData>("hat_02", 1, false));
    s.mainQuest = std::make_shared<QuestStatus>("main_01");
    s.mainQuest->questPhase = QuestPhase::Started;
    s.dailyQuests.push_back(std::make_shared<QuestStatus>("daily_02"));
    auto placed = std::make_shared<InstalledDecoData>();
    placed->name = "[cherryBlossom]cushion";
    placed->x = 1.5f;
    // A quarter turn about the y axis as a unit quaternion in the order x, y, z, w; the JSON test
    // below expects these same digits.
    placed->islandDecoRot = {0, 0.70710677f, 0, 0.70710677f};
    s.decoData.installedDecos.push_back(placed);
    s.decoData.inventoryDecos.push_back(std::make_shared<InventoryDecoData>(InventoryDecoData{"[defaultDeco]lamp", 2}));
    s.eventLevels.push_back(std::make_shared<EventLevel>());
    // Added in reverse alphabetical order, so the JSON test can tell insertion order from sorted
    // order. The first value needs 64 bits.
    s.cooldowns.Add("marinaAd", 638400000000000000LL);
    s.cooldowns.Add("cat_meal", 5);
    RewardBoxData drop;
    drop.ID = "hairball";
    drop.gold = 10;
    drop.AddInvenItem("woolBall_00", 2);
    s.skippedCatVisitRewards.push_back(drop);
    s.coupons = {"WELCOME"};
    s.suggestionShopData.push_back(std::make_shared<SuggestionShopData>("suggestion_ship01"));
    auto purchase = std::make_shared<PurchaseRecord>();
    purchase->transactionId = "GPA.1-1";
    purchase->productId = "gem_550";
    purchase->state = PurchaseState::granted;
    purchase->dateTick = 5;
    s.purchaseLedger.push_back(purchase);
    auto slot2 = std::make_shared<DecoResourceSearchSlotData>();
    slot2->phase = SearchPhase::OnGoing;
    // The slot is written by index without adding an entry first, so a new slot must already hold
    // at least one.
    slot2->searchCatDatas[0].catKey = "bobTail";
    slot2->searchCatDatas[0].searchResult = SearchResult::success_great;
    s.resourceSearchData.push_back(slot2);
    return s;
}

TEST_F(SaveDataTest, WritingAndReadingBackKeepsEverySavedField) {
    SaveData original = LateGameLikeRecord();
    const std::string text = original.ToJsonText();
    auto parsed = SaveData::LoadFromString(text);
    ASSERT_TRUE(parsed);
    // The same text again means the same value of every saved field.
    EXPECT_EQ(parsed->ToJsonText(), text);
    // Comparing texts can't notice a field missing from SaveData::Fields, since both texts would
    // lack it. These checks look at some values in the record itself.
    EXPECT_EQ(parsed->residentCatDatas[0]->poseDatas[0].poseSlotInfo.value, 10);
    EXPECT_EQ(parsed->skippedCatVisitRewards[0].invenItemDic.Find("woolBall_00") != nullptr, true);
    EXPECT_TRUE(parsed->useVibration == false && parsed->reviewed && parsed->adTicket == 3);
    EXPECT_EQ(parsed->createDate, engine::DateTime::MinValue());
}

// Walks the keys in the order they are written, so moving an entry in SaveData::Fields can break
// this test. The record has no unknown members, which would add keys after the last field and
// change both the count and the final key.
TEST_F(SaveDataTest, KeysFollowTheRecordOrderAndTheCooldownsAreParallelArrays) {
    SaveData s = LateGameLikeRecord();
    auto json = engine::json::ToJson(s);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    ASSERT_EQ(keys.size(), 67u);  // 69 fields less the two dates that are never saved
    EXPECT_EQ(keys.front(), "version");
    EXPECT_EQ(keys[1], "playingTime");
    EXPECT_EQ(keys.back(), "autoQualtiyIncreased");
    // A key and its value share an index: "cat_meal" is second in _keys, so its 5 is second in
    // _values. The empty _keyValues array is part of the expected text.
    EXPECT_EQ(json["cooldowns"].dump(),
              R"({"_keys":["marinaAd","cat_meal"],"_values":[638400000000000000,5],"_keyValues":[]})");
    EXPECT_FALSE(json.contains("saveDate"));
    EXPECT_FALSE(json.contains("createDate"));
    EXPECT_FALSE(json["skippedCatVisitRewards"][0].contains("catItem"));
    EXPECT_EQ(json["skippedCatVisitRewards"][0].begin().key(), "ID");
    // The floats appear with their short digits, not with the longer tail they would show if
    // widened to double.
    EXPECT_EQ(json["decoData"]["installedDecos"][0]["islandDecoRot"].dump(),
              R"({"x":0.0,"y":0.70710677,"z":0.0,"w":0.70710677})");
    // Nothing is ever null, an absent nested record included.
    EXPECT_TRUE(json["dailyAllQuest"].is_object());
    // Searches the whole text, string values included, so no name or key in LateGameLikeRecord may
    // contain these four letters.
    EXPECT_EQ(json.dump().find("null"), std::string::npos);
}

// The version is absent as well and stays at 17. The recipes show that filling in the default set
// a second time adds nothing, and catVisits keeps the single slot made by the constructor.
TEST_F(SaveDataTest, AnEmptyObjectReadsAsANewRecord) {
    auto parsed = SaveData::LoadFromString("{}");
    ASSERT_TRUE(parsed);
    SaveData fresh;
    EXPECT_EQ(parsed->ToJsonText(), fresh.ToJsonText());
    EXPECT_EQ(parsed->catVisits.size(), 1u);
}

// The stored list replaces the constructor's bench and lamp. Going through the default set in
// order, bench is missing and goes to the end, while lamp is found and stays second, giving
// cushion, lamp, bench.
TEST_F(SaveDataTest, ADefaultRecipeListedInTheTextIsKeptOnce) {
    auto parsed = SaveData::LoadFromString(R"({"decoRecipes":["[cherryBlossom]cushion","[defaultDeco]lamp"]})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->decoRecipes,
              (std::vector<std::string>{"[cherryBlossom]cushion", "[defaultDeco]lamp", "[defaultDeco]bench"}));
}

// Version 18 is above the current 17 and must come back as 18, since loading doesn't lower it. The
// known "gems" sits between two unknown members to show that it still reaches its field while they
// are kept aside.
TEST_F(SaveDataTest, KeysOfANewerVersionAreKeptAndWrittenBack) {
    auto parsed = SaveData::LoadFromString(R"({"version":18,"petHotel":{"rooms":[1,2]},"gems":5,"newFlag":true})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->gems, 5);
    auto json = engine::json::ToJson(*parsed);
    EXPECT_EQ(json["petHotel"].dump(), R"({"rooms":[1,2]})");
    EXPECT_EQ(json["newFlag"], true);
    EXPECT_EQ(json["version"], 18);
}

// Covers an empty text, plain words, valid JSON whose root is an array, and an object cut off
// after a key. The streamed text names the failing case.
TEST_F(SaveDataTest, TextThatIsNoSaveIsRefused) {
    for (const char* bad : {"", "not json", "[1,2]", "{\"gems\":"}) EXPECT_FALSE(SaveData::LoadFromString(bad)) << bad;
}

// Both 3 and 4 could be a month, so this fixes the order as month first: 4 March, with 1 PM read
// as hour 13.
TEST_F(SaveDataTest, DatesOfOlderCultureFormsStillRead) {
    auto parsed = SaveData::LoadFromString(R"({"lastAttendDate":"3/4/2026 1:00:00 PM"})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(engine::ParseDateTime(parsed->lastAttendDate), engine::DateTime::FromParts(2026, 3, 4, 13, 0, 0));
}

}  // namespace
