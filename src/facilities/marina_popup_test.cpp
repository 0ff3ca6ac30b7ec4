#include "facilities/marina_popup.h"

#include "facilities/boat.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_test_support.h"
#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "game/install_game.h"
#include "platform/core/date_text.h"
#include "platform/render/screen.h"
#include "player/offline_reward_popup.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/player_ports_test_support.h"
#include "player/reward_window_names.h"

namespace {

// The marina window over a loaded save with the marina built, on a test clock.
class MarinaPopupTest : public PopupSceneTest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        InstallGame();
        ASSERT_TRUE(PlayData::Load());
        GiveFacilityPrices();
        InstallServerClock([this] { return now; });
        marinaRecord = std::make_shared<FacilityData>(GameData::Marina);
        marinaRecord->level = 1;
        PlayData::Data()->facilityDatas.push_back(marinaRecord);
        engine::GameObject* island = engine::GameObject::Create("velmora01");
        engine::GameObject* building = engine::GameObject::Create("marina", island->transform());
        engine::GameObject* body = engine::GameObject::Create("facilityObject_main", building->transform());
        // The building is inactive while the component is added, so facilityObject_main is already
        // set when the object becomes active.
        building->SetActive(false);
        facility = building->AddComponent<Facility>();
        facility->facilityObject_main = engine::Ref<engine::GameObject>(body);
        building->SetActive(true);
        facility->data->key = GameData::Marina;
        engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
        BoatManager::BuildHarbour(island->transform(), "velmora01", 3.4f);
        Step();
        FacilityManager::Instance()->Init();
        // Installed last, so these ports are in place when a case opens the window. Fixing the
        // rarity takes the chance out of the draw; the kind still comes from the harbour's roster.
        // No ad answer is set, so a rewarded ad fails here and only a ticket can skip.
        TestMarinaServices::Install().first->grade = [] { return Grade::Rare; };
    }

    // Goes in through the general facility entry point and gives the window 0.4 s to open. The
    // result is null when no marina window came up, so cases that use it assert first.
    MarinaFacilityPopup* Open() {
        OpenFacilityWindow(facility);
        Seconds(0.4f);
        return engine::FindObjectOfType<MarinaFacilityPopup>();
    }
    // The part of a row by name (inactive ones too).
    engine::GameObject* Part(int i, const std::string& part) const {
        // Rows are found by a scene-wide name counted from zero: Part(1, ...) looks under "slot1".
        engine::GameObject* row = engine::GameObject::Find("slot" + std::to_string(i));
        if (!row) return nullptr;
        for (auto* t : row->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == part) return t->gameObject();
        return nullptr;
    }
    // A part that does not exist counts as hidden, and so does an active one under an inactive
    // parent.
    bool Shown(int i, const std::string& part) const {
        engine::GameObject* go = Part(i, part);
        return go && go->activeInHierarchy();
    }
    std::string TextIn(int i, const std::string& part) const {
        engine::GameObject* go = Part(i, part);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
    // True means only that the part was found and its centre tapped, not that the tap had any
    // effect.
    bool TapPart(int i, const std::string& part) {
        engine::GameObject* go = Part(i, part);
        if (!go) return false;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(go));
        return true;
    }

    // The clock lambda reads this through `this`, so an assignment counts from the next reading.
    // Stepping frames does not move it.
    engine::DateTime now = engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc);
    std::shared_ptr<FacilityData> marinaRecord;
    Facility* facility = nullptr;
};

TEST_F(MarinaPopupTest, OnTheFirstIslandTheRowsShowTheirLooks) {
    MarinaFacilityPopup* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(marinaRecord->specialLevel, 2);
    ASSERT_EQ(window->marinaSlots.size(), 4u);
    // A fresh record turns Idle the first time its row is drawn.
    EXPECT_EQ(PlayData::Data()->catVisits[0]->phase, CatVisitPhase::Idle);
    EXPECT_TRUE(Shown(0, "searchButtonImage"));
    EXPECT_FALSE(Shown(0, "gradeImage"));  // no visitor yet: no rarity picture (not a blank square)
    // Level 1 means one owned slot, so row 1 is the one on sale. Rows 2 and 3 are held back by the
    // island; with island index 2 they are on sale too.
    EXPECT_TRUE(Shown(1, "unlockReady"));
    EXPECT_TRUE(Shown(2, "lockedNextIsland"));
    EXPECT_TRUE(Shown(3, "lockedNextIsland"));
    EXPECT_EQ(TextIn(1, "unlockPriceText"),
              Numbers::NumberFormat(marinaRecord->FacilityBaseData()->GetUpgradeCost(1)));
    EXPECT_EQ(ui->TextOf("marinaWatchCountText"), Locale::Get("ui.popup.marina.remainAds", "10", "10"));
}

TEST_F(MarinaPopupTest, AVisitIsStartedCountsDownTurnsReadyAndTheInviteSendsTheBoat) {
    // Three of ten watches used leaves the 7 expected in the counter.
    PlayData::Data()->marinaAdWatchCount = 3;
    Open();
    EXPECT_EQ(ui->TextOf("marinaWatchCountText"), Locale::Get("ui.popup.marina.remainAds", "7", "10"));
    ASSERT_TRUE(TapPart(0, "actionButton"));
    ui->Step(12);
    auto slot = PlayData::Data()->catVisits[0];
    EXPECT_EQ(slot->phase, CatVisitPhase::OnGoing);
    EXPECT_TRUE(Shown(0, "onGoing"));
    // The visit starts at 10:00 and runs four hours. 3723 s is 1 h 2 min 3 s, so at 12:57:57 the
    // row must read 01:02:03.
    now = now.AddHours(4).AddSeconds(-3723);
    Seconds(1.1f);
    EXPECT_EQ(TextIn(0, "progressText"), "01:02:03");

    // 14:57:57 is past the 14:00 finish, so the next refresh turns the visit ready.
    now = now.AddHours(2);
    Seconds(1.1f);
    EXPECT_EQ(slot->phase, CatVisitPhase::VisitReady);
    EXPECT_TRUE(Shown(0, "inviteButtonImage"));
    // The same button starts a visit and sends the invite; the slot's phase decides which.
    ASSERT_TRUE(TapPart(0, "actionButton"));
    Seconds(0.5f);
    EXPECT_EQ(slot->phase, CatVisitPhase::Idle);
    EXPECT_EQ(BoatManager::Instance()->allBoats.size(), 1u);
    // The window closes so that the arrival can be watched.
    EXPECT_EQ(engine::FindObjectOfType<MarinaFacilityPopup>(), nullptr);
}

TEST_F(MarinaPopupTest, BuyingASlotAddsItOnlyWhenThePaymentWentThrough) {
    MarinaFacilityPopup* window = Open();
    const double cost = marinaRecord->FacilityBaseData()->GetUpgradeCost(1);
    // Short of gold: the purchase is refused and nothing is added.
    Wallet::SetGold(cost - 1);
    window->marinaSlots[1]->UnlockSlot();
    EXPECT_EQ(marinaRecord->level, 1);
    EXPECT_EQ(PlayData::Data()->catVisits.size(), 1u);

    Wallet::SetGold(cost + 10);
    ui->Step(2);
    ASSERT_TRUE(TapPart(1, "unlockButton"));
    ui->Step(12);
    EXPECT_EQ(marinaRecord->level, 2);
    EXPECT_EQ(PlayData::Data()->catVisits.size(), 2u);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 10.0);
    EXPECT_TRUE(Shown(1, "searchButtonImage"));
}

TEST_F(MarinaPopupTest, OnTheThirdIslandSlotsAreBoughtInOrder) {
    PlayData::Data()->currentIslandIndex = 2;
    marinaRecord->level = 2;
    MarinaFacilityPopup* window = Open();
    EXPECT_TRUE(Shown(2, "unlockReady"));
    EXPECT_TRUE(Shown(3, "unlockReady"));
    Wallet::SetGold(1e9);
    engine::LogCapture log;
    window->marinaSlots[3]->UnlockSlot();
    EXPECT_TRUE(log.Contains("unlock previous slot first!"));
    EXPECT_EQ(marinaRecord->level, 2);
}

TEST_F(MarinaPopupTest, ASkipByTicketFromTheRowThenEveryRowWaitsForTheCooldown) {
    MarinaFacilityPopup* window = Open();
    ASSERT_TRUE(TapPart(0, "actionButton"));
    ui->Step(12);
    Wallet::AddAdTicket(1, "test");
    ASSERT_TRUE(TapPart(0, "skipInviteButton"));
    Seconds(0.4f);
    auto* confirm = engine::FindObjectOfType<GetAdditionalOfflineRewardPopup>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->titleText->text(), Locale::Get("ui.popup.marina.skiptime"));
    ASSERT_TRUE(ui->Tap(reward_window_names::kAdditionalOfflineConfirm));
    Seconds(0.5f);
    EXPECT_EQ(Wallet::AdTicketData()->value, 0);
    EXPECT_FLOAT_EQ(PlayData::Data()->catVisits[0]->reducedHours, 4.0f);
    EXPECT_EQ(MarinaManager::MarinaLeftAdCount(), 9);
    EXPECT_TRUE(window->adCooldownTimer->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(0, "waitAdButton"));
    // The skip button does nothing while the cover is up.
    ASSERT_TRUE(TapPart(0, "skipInviteButton"));
    Seconds(0.4f);
    EXPECT_EQ(engine::FindObjectOfType<GetAdditionalOfflineRewardPopup>(), nullptr);
}

}  // namespace
