#include "facilities/facility.h"
#include "facilities/facility_cats_port.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "facilities/facility_collider.h"
#include "facilities/facility_links_test_support.h"
#include "facilities/facility_test_support.h"
#include "foundation/popup.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input_script.h"
#include "platform/physics/collider.h"
#include "player/player_ports_test_support.h"
#include "player/wallet.h"
#include "testing/test_support.h"

namespace {

using engine::GameObject;
using engine::Transform;

TEST_F(FacilityTest, PaysOnlyWhenTheCountdownFallsStrictlyBelowZero) {
    Facility* f = Build("cafe", 1);
    Wallet::SetGold(0);
    std::vector<double> paid;
    f->onGoldEarning.Subscribe([&](double gold) { paid.push_back(gold); });
    Step(1, 0);  // the first frame starts the facility
    Step(40, 0.25f);
    EXPECT_FLOAT_EQ(f->data->remainGoldEarningTime, 0);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 0);
    EXPECT_TRUE(paid.empty());
    Step(1, 0.25f);
    // The overshoot is dropped: the countdown restarts at the full interval.
    EXPECT_FLOAT_EQ(f->data->remainGoldEarningTime, 10);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 10);
    EXPECT_EQ(paid, std::vector<double>{10});
}

// Ten hours of the host's fast clock at its step of 1 s: the rules run unchanged in each coarse
// frame, so the countdown pays once it falls below zero and restarts whole: a payout every
// floor(interval) + 1 frames, never more often than the interval allows.
TEST_F(FacilityTest, TenFastHoursPayWhatTheCountdownPaysAtTheCoarseStep) {
    Facility* f = Build("cafe", 1);
    Wallet::SetGold(0);
    int payouts = 0;
    double payout = 0;
    f->onGoldEarning.Subscribe([&](double gold) {
        ++payouts;
        payout = gold;
    });
    Step(1, 0);  // the first frame starts the facility
    const std::string path = engine::testing::TestDataDir() + "/fast_ten_hours.txt";
    { std::ofstream(path) << "fast 10\n"; }
    const float hostStep = 1.0f / 60.0f;
    auto player = engine::InputScriptPlayer::Install(engine(), path, hostStep);
    ASSERT_TRUE(player);
    const int64_t frames = player->pendingFrames();
    ASSERT_EQ(frames, 1 + 36000);
    Step(static_cast<int>(frames), hostStep);
    EXPECT_TRUE(player->finished());
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    const double interval = f->data->FacilityBaseData()->goldEarningInterval;
    ASSERT_GE(interval, 1.0);
    const double seconds = 36000;
    EXPECT_LE(payouts, seconds / interval) << "never more often than the interval";
    EXPECT_GE(payouts, std::floor(seconds / (std::floor(interval) + 1)) - 1) << "at most one step late";
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), payouts * payout);
    EXPECT_DOUBLE_EQ(payout, f->data->GoldEarningPerInterval());
}

TEST_F(FacilityTest, ALockedFacilityNeverPays) {
    Facility* f = Build("cafe", 0);
    Wallet::SetGold(0);
    f->data->remainGoldEarningTime = 0.1f;
    Step(100, 0.25f);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 0);
    EXPECT_FLOAT_EQ(f->data->remainGoldEarningTime, 0.1f);
}

// The main part and the sign are shown in turn, never together, and the tap target works only once
// the facility is built. Unlock's first argument asks for the building effect and the second is
// the admin switch.
TEST_F(FacilityTest, TheBuildingAndItsSignFollowTheLevel) {
    Facility* f = Build("cafe", 0);
    EXPECT_FALSE(f->facilityObject_main->activeSelf());
    EXPECT_TRUE(f->unlockSign->activeSelf());
    EXPECT_FALSE(f->facilityCollider->boxCollider->enabled());
    ASSERT_TRUE(f->Unlock(false, false));
    EXPECT_TRUE(f->facilityObject_main->activeSelf());
    EXPECT_FALSE(f->unlockSign->activeSelf());
    EXPECT_TRUE(f->facilityCollider->boxCollider->enabled());
    EXPECT_EQ(f->facilityCollider->priority, 2);
    EXPECT_EQ(f->facilityCollider->gameObject()->layer(), engine::LayerMask::NameToLayer("Focus"));
}

TEST_F(FacilityTest, UnlockPaysOnceAndAddsTheRecordToTheSave) {
    Facility* f = Build("cafe", 0);
    Wallet::SetGold(150);
    EXPECT_TRUE(f->Unlock(false, false));
    EXPECT_EQ(f->data->level, 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 50);
    ASSERT_EQ(PlayData::Data()->facilityDatas.size(), 1u);
    EXPECT_EQ(PlayData::Data()->facilityDatas[0], f->data);
    // A second unlock changes nothing.
    EXPECT_FALSE(f->Unlock(false, false));
    EXPECT_FALSE(f->Unlock(false, true));
    EXPECT_EQ(f->data->level, 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 50);
}

TEST_F(FacilityTest, UnlockRefusesShortGoldUnlessAdminWhichPaysWhenItCan) {
    Facility* cafe = Build("cafe", 0);
    Wallet::SetGold(99);
    EXPECT_FALSE(cafe->Unlock(false, false));
    EXPECT_EQ(cafe->data->level, 0);
    EXPECT_TRUE(PlayData::Data()->facilityDatas.empty());
    // Admin with too little gold builds for free.
    EXPECT_TRUE(cafe->Unlock(false, true));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 99);
    // Admin with enough gold pays.
    Facility* house = Build("catHouse", 0);
    EXPECT_TRUE(house->Unlock(false, true));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 49);
}

TEST_F(FacilityTest, AnUpgradePaysRaisesTheLevelReportsAndMarksTheSave) {
    Facility* f = BuildSaved("cafe", 3);
    Wallet::SetGold(1000);
    SaveService::Commit(SaveReason::localSave);
    int quests = 0;
    QuestEvents::Get().onFacilityUpgrade.Subscribe([&] { ++quests; });
    int refreshed = 0;
    f->data->onUpgrade.Subscribe([&] { ++refreshed; });
    const double price = f->data->UpgradeCost();
    ASSERT_TRUE(f->Upgrade());
    EXPECT_EQ(f->data->level, 4);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 1000 - price);
    EXPECT_EQ(quests, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(SaveService::IsMarked());
}

TEST_F(FacilityTest, OneGoldTooLittleChangesNothing) {
    Facility* f = BuildSaved("cafe", 3);
    Wallet::SetGold(f->data->UpgradeCost() - 1);
    int quests = 0;
    QuestEvents::Get().onFacilityUpgrade.Subscribe([&] { ++quests; });
    EXPECT_FALSE(f->Upgrade());
    EXPECT_EQ(f->data->level, 3);
    EXPECT_EQ(quests, 0);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), f->data->UpgradeCost() - 1);
}

// The level cap of the island holds in the facility itself, so a held button or the quick upgrade
// can never take a facility past it.
TEST_F(FacilityTest, NoUpgradeAtOrAboveTheIslandsLevelCap) {
    Wallet::SetGold(1e9);
    for (int level : {30, 31}) {
        Facility* f = BuildSaved(level == 30 ? "cafe" : "ship01", level);
        engine::LogCapture log;
        EXPECT_FALSE(f->Upgrade()) << level;
        EXPECT_EQ(f->data->level, level);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "level cap"), 1);
    }
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 1e9);
    Facility* below = BuildSaved("catHouse", 29);
    EXPECT_TRUE(below->Upgrade());
    EXPECT_EQ(below->data->level, 30);
    EXPECT_FALSE(below->Upgrade());
    // On the second island the cap is that island's.
    PlayData::Data()->currentIslandIndex = 1;
    EXPECT_TRUE(below->Upgrade());
    EXPECT_EQ(below->data->level, 31);
}

TEST_F(FacilityTest, AnalyticsAtEveryFifthLevelAndAtEachMajorLevel) {
    Facility* f = BuildSaved("cafe", 9);
    Wallet::SetGold(1e6);
    f->Upgrade();  // 10: major and a multiple of five
    auto major = AppEvents("m_facility_major_upgrade");
    auto every5 = AppEvents("m_facility_upgrade");
    ASSERT_EQ(major.size(), 1u);
    ASSERT_EQ(every5.size(), 1u);
    EXPECT_EQ(major[0]["params"]["id"], "cafe");
    EXPECT_EQ(major[0]["params"]["lv"], "10");
    EXPECT_EQ(every5[0]["params"]["lv"], "10");
    f->data->level = 11;
    f->Upgrade();  // 12: nothing
    EXPECT_EQ(AppEventCount("m_facility_major_upgrade"), 1);
    EXPECT_EQ(AppEventCount("m_facility_upgrade"), 1);
    f->data->level = 14;
    f->Upgrade();  // 15: a multiple of five only
    EXPECT_EQ(AppEventCount("m_facility_major_upgrade"), 1);
    EXPECT_EQ(AppEventCount("m_facility_upgrade"), 2);
}

TEST_F(FacilityTest, EveryUpgradeAboveLevelOneBouncesTheBuilding) {
    Facility* f = BuildSaved("cafe", 0);
    Transform* main = f->facilityObject_main->transform();
    Wallet::SetGold(1e6);
    Step(1, 0);
    f->data->level = 0;
    f->data->Upgrade(1);  // to level 1 through the record: no bounce there
    Step(3, 0.02f);
    EXPECT_FLOAT_EQ(main->localScale().x, 1);
    ASSERT_TRUE(f->Upgrade());  // to 2
    Step(3, 0.02f);
    EXPECT_LT(main->localScale().x, 1);
    EXPECT_GE(main->localScale().x, 0.95f);
    Step(30, 0.02f);
    EXPECT_FLOAT_EQ(main->localScale().x, 1);
}

TEST_F(FacilityTest, SeatsAreTakenAndReturned) {
    Facility* f = Build("cafe", 1);
    ASSERT_EQ(f->availableSeats.size(), 3u);
    f->data->seatLevel = 2;
    // The seat level was written straight into the record, so the record is bound again to have
    // the free seats worked out from it: two of the three seat points.
    f->Initialize(f->data);
    Transform* a = f->TakeSeat();
    Transform* b = f->TakeSeat();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_FALSE(f->CanTakeSeat());
    EXPECT_EQ(f->TakeSeat(), nullptr);
    EXPECT_TRUE(f->CanUse());  // the waiting seats are free
    // The other seat is still taken, so the returned one is the only seat that can be handed out
    // again.
    f->ReturnSeat(a);
    EXPECT_EQ(f->TakeSeat(), a);
    Transform* w1 = f->TakeWaitingSeat();
    Transform* w2 = f->TakeWaitingSeat();
    EXPECT_TRUE(w1 && w2);
    EXPECT_EQ(f->TakeWaitingSeat(), nullptr);
    // CanUse turns false only when both kinds of seat have run out; a free waiting seat is enough
    // to let a cat come.
    EXPECT_FALSE(f->CanUse());
}

// Seat points count from 0 and seat levels from 1, so reaching seat level 2 switches on the point
// with index 1.
TEST_F(FacilityTest, AddSeatFreesTheNextSeatPointAndStopsAtTheLastOne) {
    Facility* f = Build("cafe", 1);
    ASSERT_EQ(f->availableSeats.size(), 3u);
    EXPECT_FALSE(f->availableSeats[1]->gameObject()->activeSelf());
    int refreshed = 0;
    f->data->onUpgrade.Subscribe([&] { ++refreshed; });
    EXPECT_TRUE(f->AddSeat());
    EXPECT_EQ(f->data->seatLevel, 2);
    EXPECT_TRUE(f->availableSeats[1]->gameObject()->activeSelf());
    EXPECT_TRUE(f->AddSeat());
    EXPECT_EQ(f->data->seatLevel, 3);
    // No fourth point: logged, nothing bought.
    engine::LogCapture log;
    // At seat level 3 the next point would have index 3, while the three points end at index 2.
    // The refusal comes before the record changes, so the listener count stays at 2.
    EXPECT_FALSE(f->AddSeat());
    EXPECT_EQ(f->data->seatLevel, 3);
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no seat point 3"), 1);
}

TEST_F(FacilityTest, TheUpgradeEventTakesSeveralListenersThatRemoveThemselves) {
    Facility* f = Build("cafe", 1);
    int window = 0, row = 0;
    uint64_t windowId = f->data->onUpgrade.Subscribe([&] { ++window; });
    // The id is declared ahead of the listener and captured by reference, since Subscribe returns
    // it only after the listener has been made.
    uint64_t rowId = 0;
    rowId = f->data->onUpgrade.Subscribe([&] {
        ++row;
        // The listener removes itself while the event is being raised. The event must survive that
        // and still call the others, so the window counts both changes and the row one.
        f->data->onUpgrade.Unsubscribe(rowId);  // a row that listens once
    });
    f->data->AddSeat();
    f->data->AddSeat();
    EXPECT_EQ(window, 2);
    EXPECT_EQ(row, 1);
    f->data->onUpgrade.Unsubscribe(windowId);
    f->data->AddFavoriteCat();
    EXPECT_EQ(window, 2);
    // The building itself still follows its record.
    f->data->level = 0;
    // Adding zero levels changes nothing in the record but still raises the event, which makes the
    // building read the level of 0 and put its sign back.
    f->data->Upgrade(0);
    EXPECT_TRUE(f->unlockSign->activeSelf());
}

TEST_F(FacilityTest, DestroyingTheBuildingDropsEveryListenerOfItsRecord) {
    Facility* f = Build("cafe", 1);
    // The test keeps its own share of the record, so the record outlives the building and can be
    // examined after it is gone.
    std::shared_ptr<FacilityData> record = f->data;
    int calls = 0;
    record->onUpgrade.Subscribe([&] { ++calls; });
    engine::Destroy(f->gameObject());
    Step(1, 0);
    // Destroying the building clears the whole event, the test's own listener included. A record
    // still held elsewhere therefore can't call into windows that listened through it.
    EXPECT_FALSE(record->onUpgrade.HasSubscribers());
    record->Upgrade(1);
    EXPECT_EQ(calls, 0);
}

// ---- add-ons -------------------------------------------------------------------------------

TEST_F(FacilityTest, AddOnGroupsAreFoundByName) {
    GameObject* root = GameObject::Create("root");
    GameObject::Create("roof_Lv1", root->transform());
    GameObject* inner = GameObject::Create("inner", root->transform());
    GameObject::Create("flag_Lv2", inner->transform())->SetActive(false);
    GameObject::Create("banner_S1", root->transform());
    std::vector<FacilityAddOnObject> levels, specials;
    // The number in a name's ending picks the group, counted from 1: "_Lv2" goes to index 1 and
    // "_S1" to index 0. Children are searched at any depth, and the lists come back with 9 and 2
    // groups even where nothing was found.
    Facility::FindAddOns_show(root->transform(), nullptr, levels, specials);
    ASSERT_EQ(levels.size(), 9u);
    ASSERT_EQ(specials.size(), 2u);
    EXPECT_EQ(levels[0].addOns.size(), 1u);
    EXPECT_EQ(levels[1].addOns.size(), 1u);  // inactive objects count
    for (size_t i = 2; i < 9; ++i) EXPECT_TRUE(levels[i].addOns.empty()) << i;
    EXPECT_EQ(specials[0].addOns.size(), 1u);
    EXPECT_TRUE(specials[1].addOns.empty());
}

TEST_F(FacilityTest, TheSecondMajorLevelShowsBothGroupsAndHidesTheFirstTwoHideGroups) {
    Facility* f = Build("cafe", 1);
    auto hideGroup = [&](const char* name) {
        FacilityAddOnObject g;
        g.addOns.emplace_back(GameObject::Create(name, f->transform()));
        return g;
    };
    f->facilityLevelUpAddOns_hide = {hideGroup("oldRoof"), hideGroup("oldFence"), hideGroup("oldDoor")};
    // Level 25 reaches both major levels of the row, 10 and 25, so two groups are shown and two of
    // the three hide groups are switched off.
    f->data->level = 25;
    const auto shown = f->UpdateAddOn();
    Transform* root = f->transform();
    EXPECT_TRUE(root->Find("building/Lv1")->gameObject()->activeSelf());
    EXPECT_TRUE(root->Find("building/Lv2")->gameObject()->activeSelf());
    EXPECT_FALSE(root->Find("building/Lv3")->gameObject()->activeSelf());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(root->Find("oldRoof")->gameObject()->activeSelf());
    EXPECT_FALSE(root->Find("oldFence")->gameObject()->activeSelf());
    EXPECT_TRUE(root->Find("oldDoor")->gameObject()->activeSelf());
}

TEST_F(FacilityTest, TheSpecialAddOnsFollowTheItemsOnBuiltFacilitiesOnly) {
    Facility* built = Build("cafe", 1);
    Facility* locked = Build("sunbed", 0);
    Transform* s1 = built->transform()->Find("building/S1");
    EXPECT_FALSE(s1->gameObject()->activeSelf());
    GameObject* plain = GameObject::Create("plainDoor", built->transform());
    FacilityAddOnObject hide;
    hide.addOns.emplace_back(plain);
    built->facilitySpecialAddOns_hide = {hide};
    InstallPlayerFeatures()->onAddOnAdded = [&] {
        built->UpdateSpecialAddons();
        locked->UpdateSpecialAddons();
    };
    Wallet::AddInvenItem("cafeS1", 1, "test");
    Wallet::AddInvenItem("sunbedS1", 1, "test");
    EXPECT_TRUE(s1->gameObject()->activeSelf());
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_FALSE(built->transform()->Find("building/S2")->gameObject()->activeSelf());
    EXPECT_FALSE(locked->transform()->Find("building/S1")->gameObject()->activeSelf());
}

// For other facilities level 12 would show the first group, as it lies past the major level 10.
// The cat house goes by its special level instead, which is still 0.
TEST_F(FacilityTest, TheCatHouseShowsItsRoomsByItsSpecialLevelAndDropsThemIn) {
    Facility* house = BuildSaved("catHouse", 12);  // a major level reached, yet no room
    house->UpdateAddOn();
    Transform* lv1 = house->transform()->Find("building/Lv1");
    Transform* lv2 = house->transform()->Find("building/Lv2");
    EXPECT_FALSE(lv1->gameObject()->activeSelf());
    int quests = 0;
    QuestEvents::Get().onCatHouseSpecialUpgrade.Subscribe([&] { ++quests; });
    Step(1, 0);
    const float restY = lv1->position().y;
    house->UpgradeSpecialLevel_catHouseExpand();
    EXPECT_EQ(quests, 1);
    EXPECT_EQ(house->data->specialLevel, 1);
    EXPECT_TRUE(lv1->gameObject()->activeSelf());
    EXPECT_FALSE(lv2->gameObject()->activeSelf());
    Step(1, 0.01f);
    EXPECT_GT(lv1->position().y, restY + 5);  // dropping in from above
    // Six seconds are ample for the drop to end, and the room must settle at the height it was
    // placed at.
    Step(120, 0.05f);
    EXPECT_NEAR(lv1->position().y, restY, 1e-4);
    // The second expansion drops both rooms in, one after the other.
    house->UpgradeSpecialLevel_catHouseExpand();
    EXPECT_TRUE(lv1->gameObject()->activeSelf());
    // The second room is still hidden when the call returns and appears within the next quarter of
    // a second, which shows the drops are staggered.
    EXPECT_FALSE(lv2->gameObject()->activeSelf());
    Step(5, 0.05f);
    EXPECT_TRUE(lv2->gameObject()->activeSelf());
    Step(120, 0.05f);
    EXPECT_NEAR(lv1->position().y, restY, 1e-4);
    EXPECT_NEAR(lv2->position().y, restY, 1e-4);
}

TEST_F(FacilityTest, BuildingWithoutTheEffectShowsThePartsAtOnce) {
    Facility* f = Build("cafe", 0);
    struct Gathering final : FacilityCats {
        int calls = 0;
        void CallOpenCongratulationEvent(Facility&) override { ++calls; }
    };
    auto gathering = std::make_shared<Gathering>();
    FacilityCatsPort::Install(gathering);
    const int& calls = gathering->calls;
    Transform* body = f->facilityObject_main->transform()->Find("body");
    const glm::vec3 rest = body->position();
    f->Unlock(false, false);
    Step(2, 0.05f);
    EXPECT_EQ(body->position(), rest);
    EXPECT_EQ(calls, 0);
    Facility* g = Build("sunbed", 0);
    // No frame is run between this call and the check, so the gathering must be called before
    // Unlock returns. The cafe above, built without the effect, called nothing.
    g->Unlock(true, false);
    EXPECT_EQ(calls, 1);
}

TEST_F(FacilityTest, TheMajorLevelUpHoldsTheOpenWindowForItsLength) {
    Facility* f = BuildSaved("cafe", 9);
    Wallet::SetGold(1e6);
    GameObject* windowObject = GameObject::Create("FacilityPopup");
    Popup* window = windowObject->AddComponent<Popup>();
    std::vector<bool> browse;
    FacilityLinksRecorder& links = TestFacilityLinks();
    links.currentFacilityPopup = [&]() -> Popup* { return window; };
    links.enableChangeFacilityButton = [&](Popup*, bool on) { browse.push_back(on); };
    PlayData::Data()->tutorialProgress = 2047;
    Step(1, 0);
    ASSERT_TRUE(f->Upgrade());
    Step(1, 0.1f);
    EXPECT_TRUE(f->IsMajorLevelUpEffectPlaying());
    EXPECT_TRUE(f->IsOnUpgradeEvent());
    EXPECT_TRUE(window->preventClose);
    EXPECT_EQ(browse, std::vector<bool>{false});
    Step(25, 0.1f);  // 2.6 s
    EXPECT_TRUE(f->IsMajorLevelUpEffectPlaying());
    Step(6, 0.1f);  // past 3 s
    EXPECT_FALSE(f->IsMajorLevelUpEffectPlaying());
    EXPECT_FALSE(f->IsOnUpgradeEvent());
    EXPECT_FALSE(window->preventClose);
    EXPECT_EQ(browse, (std::vector<bool>{false, true}));
}

TEST_F(FacilityTest, AMajorLevelWithoutAddOnObjectsLastsTwoSeconds) {
    Facility* f = BuildSaved("cafe", 9);
    for (auto& go : f->facilityLevelUpAddOns_show[0].addOns) engine::Destroy(go.get());
    Step(1, 0);
    f->facilityLevelUpAddOns_show[0].addOns.clear();
    Wallet::SetGold(1e6);
    ASSERT_TRUE(f->Upgrade());
    Step(19, 0.1f);
    EXPECT_TRUE(f->IsMajorLevelUpEffectPlaying());
    Step(3, 0.1f);
    EXPECT_FALSE(f->IsMajorLevelUpEffectPlaying());
}

// The blend factor is sin(5t) / 2 + 1/2. At time 0 it is 0.5, hence the half-bright colour, and at
// 0.3 s it is about 0.999, close to full brightness. Alpha is 1 at the start.
TEST_F(FacilityTest, TheHighlightBlendsFromHalfToBlack) {
    EXPECT_EQ(Facility::HighlightColor(0), glm::vec4(0.5f, 0.46f, 0.008f, 1));
    const float t = std::sin(0.3f * 5.0f) * 0.5f + 0.5f;
    EXPECT_NEAR(Facility::HighlightColor(0.3f).x, t, 1e-6);
}

}  // namespace
