// The resource search manager and its windows over a loaded save: the slots' set-up, the
// once-a-second finishing check against the server clock, a finish that does not read, the ad skips
// held for the clock, the cat choice's order and chance, and the row's timer.
#include "decorations/resource_search_manager.h"

#include <gtest/gtest.h>

#include "decorations/resource_search_event_popup.h"
#include "decorations/resource_search_popup.h"
#include "facilities/marina_ports.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "rules/resource_search.h"
#include "testing/test_support.h"

namespace {

using engine::DateTime;

const DateTime kTen = DateTime::FromParts(2026, 3, 1, 10, 0, 0);

// An ad service whose ads the test answers: each request waits until `Watch` or `Fail`.
struct HeldAds final : NullMarinaServices {
    std::vector<std::function<void()>> watched;
    std::vector<std::function<void(const std::string&)>> failed;
    void ShowRewardedAd(std::function<void()> onSuccess,
                        std::function<void(const std::string&)> onError) override {
        watched.push_back(std::move(onSuccess));
        failed.push_back(std::move(onError));
    }
};

class ResourceSearchManagerTest : public engine::testing::ShippedContentTest {
protected:
    ResourceSearchManagerTest() {
        GameData::Instance()->Initialize();
        EXPECT_TRUE(PlayData::Load());
        InstallServerClock([this] { return now; });
        NetworkTimeSynchronizer::set_Synced(true);
        manager = engine::GameObject::Create("ResourceSearchManager")->AddComponent<ResourceSearchManager>();
        ResourceSearchManager::SetUpSlots(1);
    }
    std::shared_ptr<CatData> Resident(const char* kind, int level = 1, int grade = 1) {
        auto cat = std::make_shared<CatData>(kind);
        cat->type = CatType::resident;
        cat->level = level;
        cat->grade = grade;
        PlayData::Data()->residentCatDatas.push_back(cat);
        return cat;
    }
    static std::shared_ptr<DecoResourceSearchSlotData> Slot(int i) {
        return ResourceSearchManager::GetSearchData(i);
    }
    void Start(int slot = 0) {
        Slot(slot)->isOpen = true;
        Slot(slot)->resource = DecoResource::cloth;
        ASSERT_TRUE(manager->StartSearch(Slot(slot), {Resident("ashort"), Resident("butter")}));
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    DateTime now = kTen;
    ResourceSearchManager* manager = nullptr;
};

// A new save gets two slots: the first open and idle, the second closed on the first two islands,
// buyable from the third, open on any island with the atelier at level 2.
TEST_F(ResourceSearchManagerTest, TheSlotsAreSetUpByIslandAndAtelier) {
    struct Case {
        int island, atelier;
        bool open, canUnlock;
    };
    const Case cases[] = {
        {0, 1, false, false}, {1, 1, false, false}, {2, 1, false, true}, {0, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("island " + std::to_string(c.island) + ", atelier " + std::to_string(c.atelier));
        PlayData::Data()->resourceSearchData.clear();
        PlayData::Data()->currentIslandIndex = c.island;
        ResourceSearchManager::SetUpSlots(c.atelier);
        ASSERT_EQ(ResourceSearchManager::Slots().size(), 2u);
        EXPECT_TRUE(Slot(0)->isOpen);
        EXPECT_EQ(Slot(0)->phase, SearchPhase::Idle);
        EXPECT_EQ(Slot(1)->isOpen, c.open);
        EXPECT_EQ(Slot(1)->canUnlock, c.canUnlock);
    }
    // A running second slot is closed again on the first islands, its record kept.
    PlayData::Data()->currentIslandIndex = 2;
    ResourceSearchManager::SetUpSlots(1);
    Slot(1)->isOpen = true;
    Start(1);
    PlayData::Data()->currentIslandIndex = 0;
    ResourceSearchManager::SetUpSlots(1);
    EXPECT_FALSE(Slot(1)->isOpen);
    EXPECT_EQ(Slot(1)->phase, SearchPhase::OnGoing);
}

// The check runs once a second and finishes a search strictly after its finish; with the clock
// unsynced it waits and tries again about four seconds later.
TEST_F(ResourceSearchManagerTest, TheFinishingCheckFollowsTheServerClockStrictly) {
    Start();
    EXPECT_FALSE(ResourceSearchManager::IsFinished());
    now = kTen.AddHours(8);
    Seconds(1.2f);
    EXPECT_EQ(Slot(0)->phase, SearchPhase::OnGoing) << "at the finish itself it still runs";
    now = kTen.AddHours(8).AddSeconds(1);
    NetworkTimeSynchronizer::set_Synced(false);
    Seconds(1.2f);
    EXPECT_EQ(Slot(0)->phase, SearchPhase::OnGoing) << "no finish on an unsynced clock";
    NetworkTimeSynchronizer::set_Synced(true);
    Seconds(2.5f);
    EXPECT_EQ(Slot(0)->phase, SearchPhase::OnGoing) << "the check waits after an unsynced try";
    Seconds(2.0f);
    EXPECT_EQ(Slot(0)->phase, SearchPhase::Finished);
    EXPECT_TRUE(ResourceSearchManager::IsFinished());
    EXPECT_TRUE(ResourceSearchManager::IsIdleOrFinished());
}

// A finish a damaged save left unreadable is mended to the start plus eight hours: the search
// finishes and its cats come free, instead of never.
TEST_F(ResourceSearchManagerTest, AnUnreadableFinishIsMendedToTheStartPlusEightHours) {
    Start();
    Slot(0)->finishDate = "not a date";
    EXPECT_EQ(Slot(0)->GetFinishDate(), DateTime::MaxValue());
    engine::LogCapture log;
    manager->Init();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "does not read"), 1);
    EXPECT_EQ(Slot(0)->finishDate, engine::FormatDateTime(kTen.AddHours(8)));
    // Neither date reads: the search runs from now.
    Slot(0)->startDate = "??";
    Slot(0)->finishDate = "";
    now = kTen.AddHours(1);
    manager->Init();
    EXPECT_EQ(Slot(0)->finishDate, engine::FormatDateTime(kTen.AddHours(9)));
    now = kTen.AddHours(9).AddSeconds(1);
    manager->CheckFinished();
    EXPECT_EQ(Slot(0)->phase, SearchPhase::Finished);
}

// Two ads watched while the clock is not synchronised, for two slots: both skips apply once it is.
TEST_F(ResourceSearchManagerTest, AdsWatchedWhileUnsyncedAreQueuedAndNoneIsLost) {
    auto ads = std::make_shared<HeldAds>();
    MarinaServicesPort::Install(ads);
    PlayData::Data()->currentIslandIndex = 2;
    ResourceSearchManager::SetUpSlots(2);
    Start(0);
    Slot(1)->resource = DecoResource::seed;
    ASSERT_TRUE(manager->StartSearch(Slot(1), {Resident("dotori"), Resident("coco")}));
    NetworkTimeSynchronizer::set_Synced(false);
    manager->SkipByAd(Slot(0));
    manager->SkipByAd(Slot(1));
    ASSERT_EQ(ads->watched.size(), 2u);
    ads->watched[0]();
    ads->watched[1]();
    EXPECT_EQ(manager->PendingAdSkips(), 2u);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 0);
    NetworkTimeSynchronizer::set_Synced(true);
    now = kTen.AddSeconds(1);
    Seconds(5.0f);
    EXPECT_EQ(manager->PendingAdSkips(), 0u);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 8);
    EXPECT_FLOAT_EQ(Slot(1)->reducedHours, 8);
    EXPECT_EQ(Slot(0)->phase, SearchPhase::Finished);
    EXPECT_EQ(Slot(1)->phase, SearchPhase::Finished);
}

// An ad that fails changes nothing.
TEST_F(ResourceSearchManagerTest, AFailedAdLeavesTheSearchAsItWas) {
    auto ads = std::make_shared<HeldAds>();
    MarinaServicesPort::Install(ads);
    Start();
    manager->SkipByAd(Slot(0));
    ASSERT_EQ(ads->failed.size(), 1u);
    ads->failed[0]("ad_not_ready");
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 0);
    EXPECT_EQ(Slot(0)->phase, SearchPhase::OnGoing);
}

// The candidates: the bonus character's cats by level, then the others by level, equal levels in
// the residents' order; a cat of a slot is left out, by key.
TEST_F(ResourceSearchManagerTest, TheChoiceListsBonusCatsFirstAndLeavesSearchingCatsOut) {
    const auto a = Resident("ashort", 5);   // lovely
    const auto b = Resident("butter", 9);   // clumsy
    const auto c = Resident("ashortD", 5);  // lovely
    const auto d = Resident("dotori", 1);   // shy
    auto order = ResourceSearchCatSelectPopup::Candidates(CatCharacter::lovely);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], a);
    EXPECT_EQ(order[1], c);
    EXPECT_EQ(order[2], b);
    EXPECT_EQ(order[3], d);
    Slot(1)->searchCatDatas[0].catKey = "butter";
    order = ResourceSearchCatSelectPopup::Candidates(CatCharacter::lovely);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(std::count(order.begin(), order.end(), b), 0);
}

// The shown chance: with fail 30 for both cats' grade and only the first of the bonus character,
// (0.80 + 0.70) / 2 = 75%.
TEST_F(ResourceSearchManagerTest, TheChanceShownIsTheAverageOfTheTwoCats) {
    CatData lovely("ashort"), clumsy("butter");
    lovely.grade = clumsy.grade = 1;
    const float rate = (rules::SuccessChance(lovely, CatCharacter::lovely) +
                        rules::SuccessChance(clumsy, CatCharacter::lovely)) /
                       2;
    EXPECT_NEAR(rate, 0.75f, 1e-5f);
}

// The row's timer: started at 10:00:00, it reads 05:30:00 at 12:30:00 with 2.5 of 8 hours run; a
// skip takes it to 00:00:00, full; a search of no length counts as done rather than dividing by 0.
TEST_F(ResourceSearchManagerTest, TheTimerShowsTheTimeLeftAndTheShareRun) {
    Start();
    const DateTime halfPast = DateTime::FromParts(2026, 3, 1, 12, 30, 0);
    EXPECT_EQ(DecoResourceSearchSlotItem::RemainText(*Slot(0), halfPast), "05:30:00");
    EXPECT_NEAR(DecoResourceSearchSlotItem::ElapsedShare(*Slot(0), halfPast), 2.5f / 8.0f, 1e-4f);
    Slot(0)->ReduceSearchTime();
    EXPECT_EQ(DecoResourceSearchSlotItem::RemainText(*Slot(0), halfPast), "00:00:00");
    EXPECT_FLOAT_EQ(DecoResourceSearchSlotItem::ElapsedShare(*Slot(0), halfPast), 1.0f);
    Slot(0)->finishDate = Slot(0)->startDate;
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(DecoResourceSearchSlotItem::ElapsedShare(*Slot(0), halfPast), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no length"), 1);
}

// The bookkeeping: a slot with both finds collected is reset by the manager and keeps isOpen; one
// with a find left stays finished and its cats stay away.
TEST_F(ResourceSearchManagerTest, ASlotIsResetOnlyOnceBothFindsAreCollected) {
    Start();
    Slot(0)->phase = SearchPhase::Finished;
    ASSERT_TRUE(manager->CollectReward("ashort"));
    EXPECT_EQ(Slot(0)->phase, SearchPhase::Finished);
    EXPECT_TRUE(ResourceSearchManager::IsSearchingCat("ashort")) << "collected, still away until the partner";
    EXPECT_FALSE(manager->CollectReward("ashort"));
    ASSERT_TRUE(manager->CollectReward("butter"));
    EXPECT_EQ(Slot(0)->phase, SearchPhase::Idle);
    EXPECT_TRUE(Slot(0)->isOpen);
    EXPECT_FALSE(ResourceSearchManager::IsSearchingCat("ashort"));
}

}  // namespace

namespace {

// The return scene over the window layers alone (no island, no cat roster).
class ResourceSearchReturnSceneTest : public ResourceSearchManagerTest {
protected:
    ResourceSearchReturnSceneTest() {
        PopupManager::Build();
        RegisterResourceSearchTemplates();
        Step(2);
    }
    std::shared_ptr<DecoResourceSearchSlotData> Finished(SearchResult first, SearchResult second) {
        auto slot = Slot(0);
        slot->phase = SearchPhase::Finished;
        slot->resource = DecoResource::wood;
        slot->searchCatDatas[0].catKey = "ashort";
        slot->searchCatDatas[1].catKey = "coco";  // no longer lives on the island
        slot->searchCatDatas[0].searchResult = first;
        slot->searchCatDatas[1].searchResult = second;
        for (auto& entry : slot->searchCatDatas) entry.resource = DecoResource::wood;
        Resident("ashort");
        return slot;
    }
};

// A cat that has left the island still brings its find: the card collects it from the slot.
TEST_F(ResourceSearchReturnSceneTest, AFindOfACatThatLeftIsCollectedFromTheSlot) {
    const auto slot = Finished(SearchResult::success_normal, SearchResult::fail);
    DecoResourceSearchEventPopup* scene = DecoResourceSearchEventPopup::OpenArriveCats(slot);
    ASSERT_NE(scene, nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(scene->preventClose);
    const auto cards = scene->searchCatList->GetList();
    ASSERT_EQ(cards.size(), 2u);
    const int wood = Wallet::FindInvenItem("wood") ? Wallet::FindInvenItem("wood")->value : 0;
    cards[1]->OnClickListItem();
    EXPECT_TRUE(slot->searchCatDatas[1].receivedReward);
    EXPECT_GT(Wallet::FindInvenItem("wood")->value, wood);
}

// A scene with nothing to collect (no results drawn) can be closed; after the last find it closes.
TEST_F(ResourceSearchReturnSceneTest, TheSceneClosesOnceNothingIsLeftToCollect) {
    auto slot = Finished(SearchResult::None, SearchResult::None);
    DecoResourceSearchEventPopup* scene = DecoResourceSearchEventPopup::OpenArriveCats(slot);
    ASSERT_NE(scene, nullptr);
    Seconds(0.5f);
    EXPECT_FALSE(scene->preventClose) << "nothing to collect: the player may close it";
    engine::LogCapture log;
    scene->searchCatList->GetList()[0]->OnClickListItem();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "SearchResult.None"), 1);
    scene->ExitPopup();
    Seconds(1.0f);
    EXPECT_EQ(DecoResourceSearchEventPopup::Current(), nullptr);

    slot = Finished(SearchResult::fail, SearchResult::fail);
    slot->searchCatDatas[0].receivedReward = true;
    scene = DecoResourceSearchEventPopup::OpenArriveCats(slot);
    ASSERT_NE(scene, nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(scene->preventClose);
    scene->searchCatList->GetList()[1]->OnClickListItem();
    scene->AfterReward("coco");
    Seconds(1.0f);
    EXPECT_EQ(DecoResourceSearchEventPopup::Current(), nullptr) << "the last find taken, the scene ends";
    EXPECT_EQ(slot->phase, SearchPhase::Idle);
}

}  // namespace
