// The resource search on the assembled game, played as a player plays it from a save with the
// atelier built: the search quest's mini tutorial leads from the HUD's search button to the first
// slot's start, two cats and the confirm; the send-off plays and closes; once the server clock has
// run past the eight hours the badge shows, the return scene shows both finds and each is
// collected once, across a restart of the game between the two. A skip by ticket ends a search at
// once and is offered once. The pictures of the search window and the return scene are written
// when the machine has a headless display (and to VELMORA_SCREENSHOT_DIR).
#include <gtest/gtest.h>

#include "cats/cat_manager.h"
#include "decorations/resource_search_event_popup.h"
#include "decorations/resource_search_manager.h"
#include "decorations/resource_search_popup.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/random.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "records/quest_status.h"
#include "rules/resource_search.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"
#include "tutorial/tutorial_manager.h"

namespace {

using engine::DateTime;
using engine::testing::UIDriver;

const DateTime kStart = DateTime::FromParts(2026, 5, 4, 10, 0, 0).WithKind(engine::DateTimeKind::Utc);

class ResourceSearchPlayTest : public MainSceneTest {
protected:
    // A player on the second island (the atelier's) past the tutorial with the atelier built, three residents
    // of the highest grade (so great finds come often) and the search quest just opened.
    static SaveData AtelierSave(bool onTheQuest) {
        SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot", "atelier"},
                                    {"ashort", "butter", "dotori"}, 1e9);
        for (const auto& f : save.facilityDatas)
            if (f->key == "atelier") f->level = 1;
        for (const auto& cat : save.residentCatDatas) {
            cat->grade = 5;
            cat->level = 20;
        }
        save.currentIslandIndex = 1;
        save.canResourceSearch = !onTheQuest;
        if (onTheQuest) {
            save.mainQuest = std::make_shared<QuestStatus>("search_decoItem");
            save.mainQuest->questPhase = QuestPhase::Started;
        }
        return save;
    }
    bool Start() {
        engine::Screen::SetResolution(1080, 1920);
        engine::DeviceClock::SetUtcNow(kStart);
        NetworkTimeSynchronizer::Instance();
        if (!LoadMainScene(3)) return false;
        SetServerTime(kStart);
        StartTouches();
        return true;
    }
    static std::shared_ptr<DecoResourceSearchSlotData> Slot(int i) {
        return ResourceSearchManager::GetSearchData(i);
    }
    static int Held(const std::string& item) {
        const auto entry = Wallet::FindInvenItem(item);
        return entry ? entry->value : 0;
    }
    static bool Badge() {
        MainUI* hud = MainUI::HasInstance() ? MainUI::Instance() : nullptr;
        if (!hud) return false;
        hud->UpdateNotification();
        return ResourceSearchManager::IsIdleOrFinished();
    }
    // Opens the search window from the HUD's button.
    DecoResourceSearchPopup* OpenSearchFromTheHud() {
        EXPECT_TRUE(StepUntil(
            [] { return UIDriver::IsVisible(engine::GameObject::Find("ResourceSearchButton")); }, 3))
            << "canResourceSearch " << PlayData::Data()->canResourceSearch << ", a window open "
            << PopupManager::Instance()->ExistPopup() << ", button "
            << (engine::GameObject::Find("ResourceSearchButton") != nullptr);
        ui->Tap("ResourceSearchButton");
        StepUntil([] { return DecoResourceSearchPopup::Current() != nullptr; }, 2);
        Step(40);
        return DecoResourceSearchPopup::Current();
    }
    // The two cats chosen in the choice window and the confirm pressed.
    void SendTwoCats(DecoResourceSearchPopup* window) {
        TapObject(window->searchSlot1->startButton->gameObject());
        ASSERT_TRUE(StepUntil([] { return ResourceSearchCatSelectPopup::Current() != nullptr; }, 2));
        Step(30);
        ResourceSearchCatSelectPopup* choice = ResourceSearchCatSelectPopup::Current();
        const auto cards = choice->searchCatList->GetList();
        ASSERT_EQ(cards.size(), 3u);
        TapObject(cards[0]->gameObject());
        EXPECT_FALSE(choice->confirmButton->interactable());
        TapObject(cards[1]->gameObject());
        ASSERT_TRUE(choice->confirmButton->interactable());
        EXPECT_EQ(choice->successProbText->text(), "100%");
        // Dice that make the next draws high, so a great find comes back for the return scene's
        // picture (the draw itself is the game's).
        for (uint64_t seed = 1; seed < 500; ++seed) {
            engine::Random::Seed(seed);
            const float a = engine::Random::Value(), b = engine::Random::Value();
            if (a > 0.85f && b > 0.85f) {
                engine::Random::Seed(seed);
                break;
            }
        }
        TapObject(choice->confirmButton->gameObject());
    }
    // The reward window's tap to go on, until it is gone.
    void CloseRewards() {
        for (int i = 0; i < 6 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
            Step(40);
            ui->Tap("RewardPopup(Clone)/Window/NextButton");
            Step(30);
        }
    }
    void Picture(const char* file) {
        if (capture.Attach(engine())) {
            capture.Save(capture.Render(), file);
            capture.Detach();
        }
    }

    engine::testing::PictureCapture capture;
};

TEST_F(ResourceSearchPlayTest, TwoCatsAreSentBackAfterEightHoursAndEachFindIsCollectedOnceAcrossARestart) {
    StoreSave(AtelierSave(true));
    ASSERT_TRUE(Start());
    // The quest's open action started the mini tutorial, which showed the search button again.
    ASSERT_NE(TutorialManager::Instance(), nullptr);
    EXPECT_EQ(TutorialManager::Instance()->currentMiniTutorial, MiniTutorial::ResourceSearch);
    int searched = 0;
    const uint64_t watch = QuestEvents::Get().onSearchDecoResource.Subscribe([&] { ++searched; });

    DecoResourceSearchPopup* window = OpenSearchFromTheHud();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Slot(0), nullptr);
    ASSERT_NE(Slot(1), nullptr);
    // The first island: the second slot is closed with the next-island hint.
    EXPECT_FALSE(Slot(1)->isOpen);
    EXPECT_TRUE(UIDriver::IsVisible(window->searchSlot2->openNextIsland.get()));
    EXPECT_EQ(Slot(0)->resource, DecoResource::wood);
    // The player picks seeds, then sends two cats.
    TapObject(window->searchSlot1->resourceToggles[2]->gameObject());
    EXPECT_EQ(Slot(0)->resource, DecoResource::seed);
    SendTwoCats(window);
    ASSERT_TRUE(StepUntil([] { return DecoResourceSearchEventPopup::Current() != nullptr; }, 3));
    EXPECT_EQ(Slot(0)->phase, SearchPhase::OnGoing);
    EXPECT_EQ(Slot(0)->searchCatDatas[0].resource, DecoResource::seed);
    EXPECT_EQ(Slot(0)->finishDate, engine::FormatDateTime(kStart.AddHours(8)));
    EXPECT_EQ(searched, 1);
    // The send-off ends the mini tutorial and closes by itself; the back key cannot close it.
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::ResourceSearch); }, 2));
    EXPECT_TRUE(DecoResourceSearchEventPopup::Current()->preventClose);
    ASSERT_TRUE(StepUntil([] { return DecoResourceSearchEventPopup::Current() == nullptr; }, 12));
    Step(90);
    window = DecoResourceSearchPopup::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(UIDriver::IsVisible(window->searchSlot1->searchingGroup.get()));
    EXPECT_EQ(window->searchSlot1->searchingCatItems->GetList().size(), 2u);
    EXPECT_TRUE(UIDriver::IsVisible(window->searchSlot1->skipButton->gameObject()));
    Picture("resource_search_window.png");
    // Both cats are now away: a choice window would not offer them.
    EXPECT_EQ(ResourceSearchCatSelectPopup::Candidates(CatCharacter::shy).size(), 1u);
    window->Close();
    Step(30);
    QuestEvents::Get().onSearchDecoResource.Unsubscribe(watch);

    // Eight hours and a second later by the server clock: the badge shows within about 2 s.
    SetServerTime(kStart.AddHours(8).AddSeconds(1));
    ASSERT_TRUE(StepUntil([] { return ResourceSearchManager::IsFinished(); }, 2.5f));
    EXPECT_TRUE(Badge());
    const std::array<SearchResult, 2> results = {Slot(0)->searchCatDatas[0].searchResult,
                                                 Slot(0)->searchCatDatas[1].searchResult};
    const int seedsBefore = Held("seed");
    int expected = 0;
    for (SearchResult r : results) {
        const auto box = RewardBoxData::GetResourceRewardData(DecoResource::seed, r);
        ASSERT_TRUE(box && box->invenItemDic.Find("seed"));
        expected += *box->invenItemDic.Find("seed");
    }

    // The return scene: both finds on their cards; the first is collected.
    window = OpenSearchFromTheHud();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(UIDriver::IsVisible(window->searchSlot1->showResultButton->gameObject()));
    TapObject(window->searchSlot1->showResultButton->gameObject());
    ASSERT_TRUE(StepUntil([] { return DecoResourceSearchEventPopup::Current() != nullptr; }, 3));
    Step(60 * 3);
    if (results[0] == SearchResult::success_great || results[1] == SearchResult::success_great)
        Picture("resource_search_return.png");
    DecoResourceSearchEventPopup* scene = DecoResourceSearchEventPopup::Current();
    const auto cards = scene->searchCatList->GetList();
    ASSERT_EQ(cards.size(), 2u);
    TapObject(cards[0]->gameObject());
    EXPECT_TRUE(PopupManager::Instance()->IsRewardPopupOpen());
    // A second tap on the same card grants nothing more.
    CloseRewards();
    TapObject(cards[0]->gameObject());
    EXPECT_FALSE(PopupManager::Instance()->IsRewardPopupOpen());
    EXPECT_NE(DecoResourceSearchEventPopup::Current(), nullptr) << "the scene waits for the second find";
    EXPECT_TRUE(Slot(0)->searchCatDatas[0].receivedReward);
    const int afterFirst = Held("seed");
    EXPECT_GT(afterFirst, seedsBefore);

    // The game is killed here and started again: the stored save has the first find collected.
    ui.reset();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    RegisterWorldContent();
    InstallGame();
    DrawTheSameEveryRun();
    engine::DeviceClock::SetUtcNow(kStart.AddHours(8).AddSeconds(5));
    NetworkTimeSynchronizer::Instance();
    ASSERT_TRUE(LoadMainScene(3));
    SetServerTime(kStart.AddHours(8).AddSeconds(5));
    StartTouches();
    EXPECT_EQ(Held("seed"), afterFirst);
    // Eight hours away: the player closes the windows the opening session shows (the offline income).
    for (int i = 0; i < 5 && PopupManager::Instance()->ExistPopup(); ++i) {
        for (Popup* open : engine::FindObjectsOfType<Popup>()) open->Close();
        Step(60);
    }
    ASSERT_TRUE(StepUntil([] { return ResourceSearchManager::IsFinished(); }, 5));
    window = OpenSearchFromTheHud();
    ASSERT_NE(window, nullptr);
    TapObject(window->searchSlot1->showResultButton->gameObject());
    ASSERT_TRUE(StepUntil([] { return DecoResourceSearchEventPopup::Current() != nullptr; }, 3));
    Step(60 * 3);
    scene = DecoResourceSearchEventPopup::Current();
    const auto again = scene->searchCatList->GetList();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(UIDriver::IsVisible(again[0]->rewardCompletedObject.get()))
        << "the first find shows collected";
    TapObject(again[0]->gameObject());
    EXPECT_FALSE(PopupManager::Instance()->IsRewardPopupOpen());
    TapObject(again[1]->gameObject());
    EXPECT_TRUE(PopupManager::Instance()->IsRewardPopupOpen());
    CloseRewards();
    ASSERT_TRUE(StepUntil([] { return DecoResourceSearchEventPopup::Current() == nullptr; }, 3));
    EXPECT_EQ(Held("seed"), seedsBefore + expected) << "each find granted exactly once";
    EXPECT_EQ(Slot(0)->phase, SearchPhase::Idle);
    EXPECT_TRUE(Slot(0)->searchCatDatas[0].catKey.empty());
    EXPECT_EQ(ResourceSearchCatSelectPopup::Candidates(CatCharacter::shy).size(), 3u);
}

// A skip by ticket ends a running search at once; once its finish has passed, no skip is offered.
TEST_F(ResourceSearchPlayTest, ATicketSkipFinishesTheSearchAtOnceAndIsOfferedOnce) {
    SaveData save = AtelierSave(false);
    save.invenItems.push_back(std::make_shared<InvenItemData>(GameData::adTicket, 2));
    StoreSave(save);
    ASSERT_TRUE(Start());
    DecoResourceSearchPopup* window = OpenSearchFromTheHud();
    ASSERT_NE(window, nullptr);
    SendTwoCats(window);
    ASSERT_TRUE(StepUntil(
        [] {
            return DecoResourceSearchEventPopup::Current() == nullptr &&
                   Slot(0)->phase == SearchPhase::OnGoing;
        },
        12));
    Step(60);
    window = DecoResourceSearchPopup::Current();
    ASSERT_NE(window, nullptr);
    TapObject(window->searchSlot1->skipButton->gameObject());
    // The skip question: the confirm uses one ticket.
    ConfirmPopup* question = engine::FindObjectOfType<ConfirmPopup>();
    ASSERT_NE(question, nullptr);
    TapObject(question->confirmButton->gameObject());
    EXPECT_EQ(Held(GameData::adTicket), 1);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 8);
    ASSERT_TRUE(StepUntil([] { return Slot(0)->phase == SearchPhase::Finished; }, 2.5f));
    Step(80);
    EXPECT_FALSE(UIDriver::IsVisible(window->searchSlot1->skipButton->gameObject()));
    EXPECT_TRUE(UIDriver::IsVisible(window->searchSlot1->showResultButton->gameObject()));
    // A second skip is refused by the rule too: the ticket stays.
    ResourceSearchManager::Instance()->SkipByTicket(Slot(0));
    EXPECT_EQ(Held(GameData::adTicket), 1);
    EXPECT_FLOAT_EQ(Slot(0)->reducedHours, 8);
}

}  // namespace
