// The guides on the real main scene: a daily row's guide button takes the player to the marina and
// points at the berth to use (its guide marker shows); the visit started there ends the guide, and a reached
// goal clears the guide the quest rows asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_manager.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/ui_style.h"
#include "game/main_scene_test_support.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "quests/quest_ports.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "records/marina_slot_data.h"
#include "records/quest_status.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "tutorial/guide_manager.h"
#include "world/game_manager.h"

namespace {

struct PointerRecorder final : GuidePointer {
    std::vector<engine::GameObject*> targets;
    int clears = 0;
    void CircleAndFinger(engine::GameObject* target) override { targets.push_back(target); }
    void Clear() override { ++clears; }
};

class GuideSceneTest : public engine::testing::ShippedContentTest {
protected:
    GuideSceneTest() {
        RegisterWorldContent();
        InstallGame();
        DrawTheSameEveryRun();
        pointer = std::make_shared<PointerRecorder>();
        GuidePointerPort::Install(pointer);
    }
    ~GuideSceneTest() override { GuidePointerPort::Reset(); }

    // A player past the tutorial with the marina built and its dailies unlocked.
    bool Start(const std::function<void(SaveData&)>& prepare = {}) {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 1e9;
        save.canShowDailyQuest = true;
        auto marina = std::make_shared<FacilityData>("marina");
        marina->level = 1;
        save.facilityDatas.push_back(marina);
        // The marina's berth as the tutorial's first visit leaves it: not shown by the marina window
        // yet, so not idle either.
        auto berth = std::make_shared<MarinaSlotData>();
        berth->phase = CatVisitPhase::None;
        save.catVisits.push_back(berth);
        // The day's dailies: a visit, an ad and the hair balls.
        for (const char* id : {"catVisit", "watchAd", "hairBall"})
            save.dailyQuests.push_back(std::make_shared<QuestStatus>(id));
        if (prepare) prepare(save);
        if (!PlayData::Load(save)) return false;
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
        engine::SceneManager::LoadScene("main");
        auto started = [] {
            const SaveData* s = PlayData::Data();
            return s && s->mainQuest && s->mainQuest->questPhase != QuestPhase::None;
        };
        for (int i = 0; i < 600 && !started(); ++i) Step();
        NetworkTimeSynchronizer::set_Synced(true);
        Step(600);  // the opening session's windows come and go
        for (int i = 0; i < 20 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
            if (auto* reward = dynamic_cast<RewardPopup*>(PopupManager::Instance()->CurrentRewardPopup.get()))
                if (reward->nextButton) reward->nextButton->Press();
            Step(30);
        }
        return GuideManager::HasInstance() && QuestManager::HasInstance();
    }

    // The guide marker of the window's slot row `index` is on screen.
    static bool GuideMarkerShown(MarinaFacilityPopup& window, size_t index) {
        if (index >= window.marinaSlots.size() || !window.marinaSlots[index]) return false;
        auto* guide = window.marinaSlots[index]->gameObject()->GetComponent<GuideIcon>();
        return guide && guide->icon && guide->icon->activeInHierarchy();
    }

    std::shared_ptr<PointerRecorder> pointer;
};

TEST_F(GuideSceneTest, TheVisitGuideOpensTheMarinaPointsAtAnIdleBerthAndTheVisitEndsIt) {
    ASSERT_TRUE(Start());
    ASSERT_FALSE(MarinaManager::IsMarinaIdle());
    // What a daily row's guide button does (the quest window's own test presses it).
    QuestGuide& guides = QuestGuidePort::Get();
    guides.SetGuideType(GuideType::none);
    guides.SetGuideType(GuideType::catVisit);
    guides.StartGuide(GuideType::catVisit);
    Step(20);
    MarinaFacilityPopup* window = GuideManager::OpenMarinaWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(pointer->targets.size(), 1u);
    const MarinaSlotItem* berth = window->marinaSlots.front().get();
    ASSERT_TRUE(berth && berth->Data && berth->Data->phase == CatVisitPhase::Idle);
    EXPECT_EQ(pointer->targets.front(), berth->actionButton->gameObject());
    // The berth's guide marker shows; the slot still to buy shows none.
    Step(30);
    EXPECT_TRUE(GuideMarkerShown(*window, 0));
    EXPECT_FALSE(GuideMarkerShown(*window, 1));

    // The player taps where the finger points: the visit starts and the guide ends.
    berth->actionButton->Press();
    Step(10);
    EXPECT_EQ(berth->Data->phase, CatVisitPhase::OnGoing);
    EXPECT_EQ(pointer->clears, 1);
    EXPECT_FALSE(GuideManager::Instance()->shouldEndGuide);
}

TEST_F(GuideSceneTest, TheVisitRowsGuideButtonInTheQuestWindowTakesThePlayerToTheMarina) {
    ASSERT_TRUE(Start());
    QuestPopup* quests = QuestPopup::Open();
    Step(20);
    ASSERT_TRUE(quests);
    QuestItem* visitRow = nullptr;
    for (const auto& row : quests->dailyQuestItems)
        if (row && row->Data && row->Data->questId == "catVisit") visitRow = row.get();
    ASSERT_TRUE(visitRow && visitRow->guideButton);
    ASSERT_TRUE(visitRow->guideButton->gameObject()->activeInHierarchy());
    visitRow->guideButton->Press();
    Step(30);
    EXPECT_FALSE(QuestPopup::Current());
    EXPECT_EQ(GuideManager::Instance()->GetGuideType(), GuideType::catVisit);
    MarinaFacilityPopup* window = GuideManager::OpenMarinaWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(pointer->targets.size(), 1u);
    EXPECT_EQ(pointer->targets.front(), window->marinaSlots.front()->actionButton->gameObject());

    // The visit started where the finger points reaches the daily's goal and clears its guide.
    window->marinaSlots.front()->actionButton->Press();
    Step(10);
    EXPECT_EQ(GuideManager::Instance()->GetGuideType(), GuideType::none);
    const auto& dailies = PlayData::Data()->dailyQuests;
    auto visit = std::find_if(dailies.begin(), dailies.end(),
                              [](const auto& q) { return q && q->questId == "catVisit"; });
    ASSERT_NE(visit, dailies.end());
    EXPECT_EQ((*visit)->questPhase, QuestPhase::WaitForReward);
}

TEST_F(GuideSceneTest, TheAdGuidePointsAtTheSkipOfAVisitUnderWayAndClosingTheWindowEndsIt) {
    ASSERT_TRUE(Start());
    std::shared_ptr<MarinaSlotData> slot = MarinaManager::GetMarinaSlotData(0);
    ASSERT_TRUE(slot);
    slot->phase = CatVisitPhase::OnGoing;
    slot->catKey = "butter";
    slot->startDate = engine::FormatDateTime(QuestManager::ServerNow());
    slot->finishDate = engine::FormatDateTime(QuestManager::ServerNow().AddHours(4));
    PlayData::SetCooldown(GameData::FreeLuckyBox,
                          QuestManager::ServerNow().AddHours(20).ticks);  // box taken today
    ASSERT_EQ(GuideManager::WatchAdOffers(), std::vector<std::string>{GuideManager::OfferMarina});

    GuideManager* guides = GuideManager::Instance();
    guides->SetGuideType(GuideType::watchAd);
    guides->StartGuide(GuideType::watchAd);
    Step(20);
    MarinaFacilityPopup* window = GuideManager::OpenMarinaWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(pointer->targets.size(), 1u);
    EXPECT_EQ(pointer->targets.front(), window->marinaSlots.front()->skipInviteButton->gameObject());
    Step(30);
    EXPECT_TRUE(GuideMarkerShown(*window, 0));

    window->Close();
    Step(30);
    EXPECT_EQ(pointer->clears, 1);
}

TEST_F(GuideSceneTest, TheScreenshotGuideOpensAResidentsWindowAndClosingItEndsTheGuide) {
    ASSERT_TRUE(Start([](SaveData& save) {
        auto cat = std::make_shared<CatData>("butter");
        cat->type = CatType::resident;
        save.residentCatDatas.push_back(cat);
    }));
    ASSERT_TRUE(CatManager::HasInstance());
    ASSERT_FALSE(CatManager::Instance()->ResidentCats().empty());
    GuideManager* guides = GuideManager::Instance();
    guides->SetGuideType(GuideType::shareScreenshot);
    guides->StartGuide(GuideType::shareScreenshot);
    Step(40);
    CatInfoPopup* window = CatInfoPopup::Current();
    ASSERT_TRUE(window && window->screenshotButton);
    EXPECT_EQ(window->cat.get(), CatManager::Instance()->ResidentCats().front());
    // The finger goes to the photo button only while the window shows it.
    engine::GameObject* photo = window->screenshotButton->gameObject();
    if (photo->activeInHierarchy()) {
        ASSERT_EQ(pointer->targets.size(), 1u);
        EXPECT_EQ(pointer->targets.front(), photo);
    } else {
        EXPECT_TRUE(pointer->targets.empty());
    }

    window->Close();
    Step(60);
    EXPECT_FALSE(CatInfoPopup::Current());
    EXPECT_EQ(pointer->clears, 1);
}

TEST_F(GuideSceneTest, AReachedGoalClearsItsGuideAndLeavesAnotherGuideShown) {
    ASSERT_TRUE(Start());
    GuideManager* guides = GuideManager::Instance();
    guides->SetGuideType(GuideType::watchAd);
    // A visit daily reaches its goal while the ad guide is shown: the ad guide stays.
    auto visit = std::make_shared<QuestStatus>("catVisit");
    visit->StartQuest();
    QuestEvents::Raise(&QuestEvents::onCatVisit);
    ASSERT_EQ(visit->questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(guides->GetGuideType(), GuideType::watchAd);
    // The ad daily reaches its goal: its guide is cleared.
    auto ad = std::make_shared<QuestStatus>("watchAd");
    ad->StartQuest();
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    ASSERT_EQ(ad->questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(guides->GetGuideType(), GuideType::none);
}

// The marina window as the visit guide shows it: the idle berth with its marker. With
// VELMORA_SCREENSHOT_DIR set the PNG is also written there for a look.
class GuidePictureTest : public GuideSceneTest {
protected:
    void SetUp() override {
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture.Detach(); }
    engine::testing::PictureCapture capture;
};

TEST_F(GuidePictureTest, TheMarinaWindowWithTheVisitGuidesMarker) {
    ASSERT_TRUE(Start());
    GuideManager* guides = GuideManager::Instance();
    guides->SetGuideType(GuideType::catVisit);
    guides->StartGuide(GuideType::catVisit);
    Step(60);
    MarinaFacilityPopup* window = GuideManager::OpenMarinaWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(GuideMarkerShown(*window, 0));
    const engine::PixelImage shot = capture.Render();
    capture.Save(shot, "guide_marina.png");
    // The marina's sheet is drawn over the lower part of the screen (picture rows count from the
    // bottom).
    const glm::vec3 paper = engine::testing::PictureCapture::Pixel(shot, 60, 570);
    EXPECT_NEAR(paper.r, UIStyle::Palette("panel").r, 0.08f);
}

}  // namespace
