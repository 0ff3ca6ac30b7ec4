#include "rules/resource_search.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/prefs_store.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/deco_resource_search_slot_data.h"
#include "records/facility_data.h"
#include "rules/kill_test_support.h"
#include "rules/rule_events.h"
#include "testing/test_support.h"

namespace {

using engine::DateTime;

const DateTime kStart = DateTime::FromParts(2026, 3, 1, 10, 0, 0);

std::shared_ptr<CatData> Resident(const char* kind, int grade = 1, int level = 1) {
    auto cat = std::make_shared<CatData>(kind);
    cat->type = CatType::resident;
    cat->grade = grade;
    cat->level = level;
    PlayData::Data()->residentCatDatas.push_back(cat);
    return cat;
}

// The save's two slots as the search window sets them up: the first open, the second closed.
void TwoSlots(bool secondOpen = false, bool secondBuyable = false) {
    auto& slots = PlayData::Data()->resourceSearchData;
    slots.clear();
    for (int i = 0; i < 2; ++i) {
        auto slot = std::make_shared<DecoResourceSearchSlotData>();
        slot->isOpen = i == 0 || secondOpen;
        slot->canUnlock = i == 0 || secondBuyable;
        slot->resource = DecoResource::wood;
        slots.push_back(slot);
    }
}

std::shared_ptr<DecoResourceSearchSlotData> Slot(int i) {
    return PlayData::Data()->resourceSearchData[i];
}

int Held(const std::string& item) {
    const auto entry = Wallet::FindInvenItem(item);
    return entry ? entry->value : 0;
}

class ResourceSearchRuleTest : public engine::testing::ShippedContentTest {
protected:
    ResourceSearchRuleTest() {
        GameData::Instance()->Initialize();
        started = RuleEvents::Get().searchStarted.Subscribe([this](const auto&) { ++starts; });
        collected =
            RuleEvents::Get().searchRewardCollected.Subscribe([this](const std::string&) { ++collects; });
    }
    int starts = 0, collects = 0;
    uint64_t started = 0, collected = 0;
};

// ---- the draw -------------------------------------------------------------------------------------

// Over every intimacy grade of the shipped table, with and without the bonus character, the share
// of each result matches the row: fail less ten points for a bonus cat (never below zero), normal
// eight points more, and the great success the rest. A bonus cat of grades 3 to 5 never fails.
TEST_F(ResourceSearchRuleTest, TheDrawGivesEveryGradeItsSharesWithAndWithoutTheBonus) {
    struct Case {
        int grade;
        bool bonus;
        float fail, normal, great;  // expected shares, percent
    };
    const Case cases[] = {
        {1, false, 30, 60, 10}, {1, true, 20, 68, 12}, {2, false, 20, 65, 15}, {2, true, 10, 73, 17},
        {3, false, 10, 70, 20}, {3, true, 0, 78, 22},  {4, false, 5, 70, 25},  {4, true, 0, 78, 22},
        {5, false, 0, 70, 30},  {5, true, 0, 78, 22},
    };
    constexpr int kSteps = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.grade) + (c.bonus ? " with the bonus" : " without"));
        const SearchSuccessData* row = rules::SearchSuccessRow(c.grade);
        ASSERT_NE(row, nullptr);
        std::map<SearchResult, int> counts;
        engine::LogCapture log;
        for (int i = 0; i < kSteps; ++i) {
            const float r = (static_cast<float>(i) + 0.5f) / kSteps;
            ++counts[rules::PickSearchResult(*row, c.bonus, r)];
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "cannot assign"), 0) << "every share was taken";
        EXPECT_NEAR(counts[SearchResult::fail] * 100.0 / kSteps, c.fail, 0.05);
        EXPECT_NEAR(counts[SearchResult::success_normal] * 100.0 / kSteps, c.normal, 0.05);
        EXPECT_NEAR(counts[SearchResult::success_great] * 100.0 / kSteps, c.great, 0.05);
        EXPECT_EQ(counts.count(SearchResult::None), 0u);
    }
}

// The thresholds themselves: fail 40, normal 50 gives fail below 0.4, normal below 0.9; the bonus
// moves them to 0.3 and 0.88. The ends of [0, 1] land inside the table.
TEST_F(ResourceSearchRuleTest, TheDrawSplitsAtTheRowsThresholds) {
    SearchSuccessData row;
    row.intimacyGrade = 9;
    row.fail = 40;
    row.success_normal = 50;
    struct Case {
        bool bonus;
        float r;
        SearchResult result;
    };
    const Case cases[] = {
        {false, 0.0f, SearchResult::fail},
        {false, 0.399f, SearchResult::fail},
        {false, 0.401f, SearchResult::success_normal},
        {false, 0.899f, SearchResult::success_normal},
        {false, 0.901f, SearchResult::success_great},
        {false, 1.0f, SearchResult::success_great},
        {true, 0.299f, SearchResult::fail},
        {true, 0.301f, SearchResult::success_normal},
        {true, 0.879f, SearchResult::success_normal},
        {true, 0.881f, SearchResult::success_great},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::PickSearchResult(row, c.bonus, c.r), c.result) << c.bonus << " r=" << c.r;
    // A row whose shares pass 100 keeps the fail share and cuts the normal one.
    row.fail = 60;
    row.success_normal = 60;
    EXPECT_EQ(rules::PickSearchResult(row, false, 0.59f), SearchResult::fail);
    EXPECT_EQ(rules::PickSearchResult(row, false, 0.99f), SearchResult::success_normal);
}

// A grade the table has no row for is logged and the cat fails; its shown chance is 0.
TEST_F(ResourceSearchRuleTest, AGradeWithoutARowIsLoggedAndFails) {
    ASSERT_TRUE(PlayData::Load());
    CatData cat("ashort");
    cat.grade = 42;
    engine::LogCapture log;
    EXPECT_EQ(rules::PickSearchResult(cat, CatCharacter::shy, 0.99f), SearchResult::fail);
    EXPECT_EQ(rules::SuccessChance(cat, CatCharacter::shy), 0.0f);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "no row for the intimacy grade 42"), 1);
}

// The bonus character follows the device's local date: 1 January 2024 sentimental, the next day
// clumsy, day 0 of 1970 shy; a clock before 1970 still names one.
TEST_F(ResourceSearchRuleTest, TheBonusCharacterCyclesWithTheLocalDate) {
    EXPECT_EQ(rules::BonusCatCharacterOn(DateTime::FromParts(2024, 1, 1, 0, 0, 1)),
              CatCharacter::sentimental);
    EXPECT_EQ(rules::BonusCatCharacterOn(DateTime::FromParts(2024, 1, 1, 23, 59, 59)),
              CatCharacter::sentimental);
    EXPECT_EQ(rules::BonusCatCharacterOn(DateTime::FromParts(2024, 1, 2, 0, 0, 0)), CatCharacter::clumsy);
    EXPECT_EQ(rules::BonusCatCharacterOn(DateTime::FromParts(1970, 1, 1, 12, 0, 0)), CatCharacter::shy);
    EXPECT_EQ(rules::BonusCatCharacterOn(DateTime::FromParts(1970, 1, 2)), CatCharacter::cattitude);
    const CatCharacter before = rules::BonusCatCharacterOn(DateTime::FromParts(1969, 12, 30));
    EXPECT_GE(static_cast<int>(before), 0);
    EXPECT_LE(static_cast<int>(before), 4);
}

// The chance the choice window shows: 100 less the fail share, ten more for a bonus cat.
TEST_F(ResourceSearchRuleTest, TheSuccessChanceCountsTheBonus) {
    ASSERT_TRUE(PlayData::Load());
    CatData lovely("ashort");  // a lovely kind
    lovely.grade = 1;
    EXPECT_FLOAT_EQ(rules::SuccessChance(lovely, CatCharacter::shy), 0.70f);
    EXPECT_FLOAT_EQ(rules::SuccessChance(lovely, CatCharacter::lovely), 0.80f);
    lovely.grade = 5;
    EXPECT_FLOAT_EQ(rules::SuccessChance(lovely, CatCharacter::lovely), 1.0f);
}

// ---- the start ------------------------------------------------------------------------------------

TEST_F(ResourceSearchRuleTest, EachStartRefusalIsAnsweredByTheQueryAndChangesNothing) {
    EXPECT_EQ(rules::CanStartSearch(nullptr, {}).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    const auto a = Resident("ashort"), b = Resident("butter"), c = Resident("coco");
    struct Case {
        const char* name;
        std::function<std::shared_ptr<DecoResourceSearchSlotData>()> slot;
        std::vector<std::shared_ptr<CatData>> cats;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no slot",
         [] { return std::shared_ptr<DecoResourceSearchSlotData>(); },
         {a, b},
         Refusal::nothingNamed},
        {"a slot not in the save",
         [] { return std::make_shared<DecoResourceSearchSlotData>(); },
         {a, b},
         Refusal::nothingNamed},
        {"one cat", [] { return Slot(0); }, {a}, Refusal::nothingNamed},
        {"the same cat twice", [] { return Slot(0); }, {a, a}, Refusal::nothingNamed},
        {"the closed slot", [] { return Slot(1); }, {a, b}, Refusal::notReady},
        {"a running slot",
         [] {
             Slot(0)->phase = SearchPhase::OnGoing;
             return Slot(0);
         },
         {a, b},
         Refusal::notReady},
        // The other slot names a copy of coco's record: the key counts, not the record.
        {"a cat on the other slot",
         [] {
             Slot(1)->isOpen = true;
             Slot(1)->searchCatDatas[0].catKey = "coco";
             Slot(1)->phase = SearchPhase::OnGoing;
             return Slot(0);
         },
         {std::make_shared<CatData>("coco"), b},
         Refusal::catBusy},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TwoSlots();
        const auto slot = k.slot();
        const std::string before = slot ? slot->ToString() : "";
        const uint64_t commits = SaveService::CommitCount();
        EXPECT_EQ(rules::CanStartSearch(slot.get(), k.cats).refusal, k.refusal);
        EXPECT_EQ(rules::StartSearch(slot, k.cats, CatCharacter::shy, kStart).refusal, k.refusal);
        if (slot) {
            EXPECT_EQ(slot->ToString(), before);
        }
        EXPECT_EQ(SaveService::CommitCount(), commits);
        EXPECT_EQ(starts, 0);
    }
    (void)c;
}

// A start draws each cat once in the order chosen, runs eight hours from the server time given and
// keeps it with one commit; the stored save reads the same back.
TEST_F(ResourceSearchRuleTest, AStartDrawsOnceDatesTheSlotAndCommitsOnce) {
    ASSERT_TRUE(PlayData::Load());
    TwoSlots();
    Slot(0)->resource = DecoResource::seed;
    const auto a = Resident("ashort", 1), b = Resident("butter", 3);
    const uint64_t commits = SaveService::CommitCount();
    float draws[] = {0.05f, 0.95f};
    int next = 0;
    ASSERT_TRUE(
        rules::StartSearch(Slot(0), {b, a}, CatCharacter::shy, kStart, [&] { return draws[next++]; }));
    EXPECT_EQ(next, 2);
    const auto& s = *Slot(0);
    EXPECT_EQ(s.phase, SearchPhase::OnGoing);
    EXPECT_EQ(s.searchCatDatas[0].catKey, "butter");
    EXPECT_EQ(s.searchCatDatas[1].catKey, "ashort");
    EXPECT_EQ(s.searchCatDatas[0].resource, DecoResource::seed);
    EXPECT_EQ(s.searchCatDatas[0].searchResult, SearchResult::fail);
    EXPECT_EQ(s.searchCatDatas[1].searchResult, SearchResult::success_great);
    EXPECT_EQ(s.startDate, engine::FormatDateTime(kStart));
    EXPECT_EQ(s.finishDate, engine::FormatDateTime(kStart.AddHours(8)));
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::resourceSearch);
    EXPECT_EQ(starts, 1);
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored && stored->resourceSearchData.size() == 2);
    EXPECT_EQ(stored->resourceSearchData[0]->searchCatDatas[1].searchResult, SearchResult::success_great);
    // Both cats are now on a search: the other slot cannot take them.
    Slot(1)->isOpen = true;
    EXPECT_EQ(rules::CanStartSearch(Slot(1).get(), {a, Resident("coco")}).refusal, Refusal::catBusy);
}

// ---- the skips ------------------------------------------------------------------------------------

// A ticket skip ends the wait at once and spends one ticket in the same commit; once the finish has
// passed, a second skip is refused, not wasted.
TEST_F(ResourceSearchRuleTest, ATicketSkipIsTakenOnceAndTheSecondIsRefused) {
    ASSERT_TRUE(PlayData::Load());
    TwoSlots();
    Wallet::AddAdTicket(2, "default");
    ASSERT_TRUE(
        rules::StartSearch(Slot(0), {Resident("ashort"), Resident("butter")}, CatCharacter::shy, kStart));
    const DateTime now = kStart.AddHours(1);
    EXPECT_TRUE(rules::CanSkipSearchByTicket(Slot(0).get(), now));
    int raised = 0;
    const uint64_t quest = QuestEvents::Get().onShowRewardedAd.Subscribe([&] { ++raised; });
    const uint64_t commits = SaveService::CommitCount();
    ASSERT_TRUE(rules::SkipSearchByTicket(Slot(0), now));
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    EXPECT_EQ(Held(GameData::adTicket), 1);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 8);
    EXPECT_FALSE(Slot(0)->GetFinishDate() > now) << "the finish is no later than now";
    EXPECT_EQ(raised, 1);
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->resourceSearchData[0]->reducedHours, 8);
    // The finish is past: neither a ticket nor an ad is taken again.
    const DateTime later = now.AddSeconds(1);
    EXPECT_FALSE(rules::IsSkipOffered(*Slot(0), later));
    EXPECT_EQ(rules::SkipSearchByTicket(Slot(0), later).refusal, Refusal::notReady);
    EXPECT_EQ(rules::SkipSearchByAd(Slot(0), later).refusal, Refusal::notReady);
    EXPECT_EQ(Held(GameData::adTicket), 1);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 8);
    QuestEvents::Get().onShowRewardedAd.Unsubscribe(quest);
}

TEST_F(ResourceSearchRuleTest, ASkipWithoutATicketOrOnAnIdleSlotIsRefused) {
    ASSERT_TRUE(PlayData::Load());
    TwoSlots();
    EXPECT_EQ(rules::CanSkipSearchByTicket(Slot(0).get(), kStart).refusal, Refusal::notReady);
    ASSERT_TRUE(
        rules::StartSearch(Slot(0), {Resident("ashort"), Resident("butter")}, CatCharacter::shy, kStart));
    EXPECT_EQ(rules::CanSkipSearchByTicket(Slot(0).get(), kStart).refusal, Refusal::notEnoughItems);
    EXPECT_TRUE(rules::CanSkipSearchByAd(Slot(0).get(), kStart));
    ASSERT_TRUE(rules::SkipSearchByAd(Slot(0), kStart));
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 8);
}

// ---- collecting -----------------------------------------------------------------------------------

std::shared_ptr<DecoResourceSearchSlotData> FinishedSlot(SearchResult first, SearchResult second) {
    TwoSlots();
    auto slot = Slot(0);
    slot->phase = SearchPhase::Finished;
    slot->searchCatDatas[0].catKey = "ashort";
    slot->searchCatDatas[1].catKey = "butter";
    slot->searchCatDatas[0].searchResult = first;
    slot->searchCatDatas[1].searchResult = second;
    for (auto& entry : slot->searchCatDatas) entry.resource = DecoResource::wood;
    return slot;
}

// Each cat's find is granted once, marked collected in the same commit as the grant; a second
// collect is refused.
TEST_F(ResourceSearchRuleTest, AFindIsGrantedOnceAndMarkedInTheSameCommit) {
    ASSERT_TRUE(PlayData::Load());
    const auto slot = FinishedSlot(SearchResult::success_great, SearchResult::fail);
    const int before = Held("wood");
    const uint64_t commits = SaveService::CommitCount();
    std::optional<RewardBoxData> box;
    ASSERT_TRUE(rules::CollectSearchReward("ashort", &box));
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->ID, "decoResourceSearchResult_success_great_wood");
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    const int great = Held("wood") - before;
    EXPECT_GT(great, 0);
    EXPECT_TRUE(slot->searchCatDatas[0].receivedReward);
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->resourceSearchData[0]->searchCatDatas[0].receivedReward);
    int storedWood = 0;
    for (const auto& e : stored->invenItems)
        if (e->key == "wood") storedWood = e->value;
    EXPECT_EQ(storedWood, Held("wood"));
    EXPECT_EQ(rules::CollectSearchReward("ashort").refusal, Refusal::alreadyClaimed);
    EXPECT_EQ(Held("wood") - before, great);
    // The failed cat brings its own small box.
    ASSERT_TRUE(rules::CollectSearchReward("butter"));
    EXPECT_GT(Held("wood") - before, great);
    EXPECT_EQ(collects, 2);
}

TEST_F(ResourceSearchRuleTest, EachCollectRefusalChangesNothing) {
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string key;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no slot holds the cat", [] { FinishedSlot(SearchResult::fail, SearchResult::fail); }, "coco",
         Refusal::nothingNamed},
        {"a blank key", [] { FinishedSlot(SearchResult::fail, SearchResult::fail); }, "",
         Refusal::nothingNamed},
        {"still running",
         [] { FinishedSlot(SearchResult::fail, SearchResult::fail)->phase = SearchPhase::OnGoing; }, "ashort",
         Refusal::notReady},
        {"no result drawn", [] { FinishedSlot(SearchResult::None, SearchResult::fail); }, "ashort",
         Refusal::nothingNamed},
        {"no resource, so no box",
         [] {
             FinishedSlot(SearchResult::fail, SearchResult::fail)->searchCatDatas[0].resource =
                 DecoResource::none;
         },
         "ashort", Refusal::nothingNamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::string before = Slot(0)->ToString();
        const int wood = Held("wood");
        EXPECT_EQ(rules::CanCollectSearchReward(c.key).refusal, c.refusal);
        EXPECT_EQ(rules::CollectSearchReward(c.key).refusal, c.refusal);
        EXPECT_EQ(Slot(0)->ToString(), before);
        EXPECT_EQ(Held("wood"), wood);
    }
    EXPECT_EQ(collects, 0);
}

// ---- the second slot ------------------------------------------------------------------------------

TEST_F(ResourceSearchRuleTest, BuyingTheSecondSlotTakesTheGoldOpensItAndRaisesTheAtelier) {
    ASSERT_TRUE(PlayData::Load());
    TwoSlots(false, true);
    EXPECT_EQ(rules::CanUnlockSearchSlot(Slot(1).get()).refusal, Refusal::nothingNamed) << "no atelier";
    auto atelier = std::make_shared<FacilityData>();
    atelier->key = "atelier";
    atelier->level = 1;
    PlayData::Data()->facilityDatas.push_back(atelier);
    Wallet::SetGold(rules::SearchSlotUnlockCost - 1);
    EXPECT_EQ(rules::UnlockSearchSlot(Slot(1)).refusal, Refusal::notEnoughGold);
    EXPECT_FALSE(Slot(1)->isOpen);
    Wallet::SetGold(rules::SearchSlotUnlockCost + 5);
    const uint64_t commits = SaveService::CommitCount();
    ASSERT_TRUE(rules::UnlockSearchSlot(Slot(1)));
    EXPECT_DOUBLE_EQ(PlayData::Data()->golds, 5);
    EXPECT_TRUE(Slot(1)->isOpen);
    EXPECT_EQ(Slot(1)->phase, SearchPhase::Idle);
    EXPECT_EQ(atelier->level, 2);
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    EXPECT_EQ(rules::CanUnlockSearchSlot(Slot(1).get()).refusal, Refusal::notReady) << "open already";
    EXPECT_EQ(rules::CanUnlockSearchSlot(Slot(0).get()).refusal, Refusal::notReady);
}

// ---- a kill between the two collects ------------------------------------------------------------

// The collector: only run by the kill test, in a process of its own. A fresh save gets a finished
// slot of two normal wood finds first (written); then every find not collected yet is collected,
// and the process dies before the given save step of the first collect.
TEST(SearchKillChild, DISABLED_Collector) {
    const char* dir = kill_test::Dir();
    ASSERT_TRUE(dir);
    const int killStep = kill_test::Step();
    engine::Engine engine;
    engine::Resources::SetContentRoot(engine::testing::ShippedContentDir());
    GameData::Instance()->Initialize();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
    ASSERT_TRUE(PlayData::Load());
    if (PlayData::Data()->resourceSearchData.empty()) {
        FinishedSlot(SearchResult::success_normal, SearchResult::success_normal);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
    }
    kill_test::DieBeforeSaveStep(killStep);
    for (const char* key : {"ashort", "butter"})
        if (rules::CanCollectSearchReward(key)) {
            ASSERT_TRUE(rules::CollectSearchReward(key));
        }
}

int RunCollector(const std::string& dir, int killStep) {
    return kill_test::RunChild("SearchKillChild.DISABLED_Collector", dir, killStep);
}

struct StoredFinds {
    int wood = -1;
    int collected = 0;
};

std::optional<StoredFinds> ReadFinds(const std::string& dir) {
    auto store = engine::PrefsStore::Open(dir + "/prefs.db");
    if (!store) return std::nullopt;
    const auto text = store->GetString(PlayData::SaveFileName);
    if (!text) return std::nullopt;
    const auto save = SaveData::LoadFromString(*text);
    if (!save || save->resourceSearchData.empty()) return std::nullopt;
    StoredFinds out;
    out.wood = 0;
    for (const auto& e : save->invenItems)
        if (e->key == "wood") out.wood = e->value;
    for (const auto& entry : save->resourceSearchData[0]->searchCatDatas)
        out.collected += entry.receivedReward;
    return out;
}

// Killed anywhere in the first collect's save, the stored save has that find collected and granted
// or neither; the next run collects what is left, and each find is granted exactly once.
TEST_F(ResourceSearchRuleTest, AKillWhileCollectingGrantsEachFindOnce) {
    const auto box = RewardBoxData::GetResourceRewardData(DecoResource::wood, SearchResult::success_normal);
    ASSERT_TRUE(box && box->invenItemDic.Find("wood"));
    const int each = *box->invenItemDic.Find("wood");
    for (int step = 0; step <= static_cast<int>(PlayData::SaveStep::Done); ++step) {
        SCOPED_TRACE("killed before save step " + std::to_string(step));
        const std::string dir = engine::testing::TestDataDir() + "/collect" + std::to_string(step);
        std::filesystem::create_directories(dir);
        EXPECT_EQ(RunCollector(dir, step), SIGKILL);
        const auto killed = ReadFinds(dir);
        ASSERT_TRUE(killed.has_value());
        EXPECT_EQ(killed->wood, killed->collected * each) << "granted and marked together";
        EXPECT_EQ(RunCollector(dir, -1), 0);
        const auto next = ReadFinds(dir);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->collected, 2);
        EXPECT_EQ(next->wood, 2 * each);
    }
}

}  // namespace
