/*
 * Tests the island information window and the transfer window on a running main scene, and draws
 * the marina window over the harbour into a picture. A test first calls the fixture's Start, which
 * stores a prepared save and builds the scene from it, then opens a window and steps the engine
 * until it can be looked at. The ship's level and the main quest's id are what a test varies to
 * decide whether the move to the next island is offered. The UI driver taps and reads the windows
 * by object name, so the names given in the templates matter here.
 */
#include "facilities/island_info_popup.h"

#include <cstdlib>
#include <set>

#include "facilities/boat.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_window.h"
#include "facilities/marina_manager.h"
#include "facilities/facility_window_names.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/date_text.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_renderer.h"
#include "records/quest_status.h"
#include "testing/ui_driver.h"
#include "world/world_test_support.h"

namespace {

// The main scene on island 1 with its facilities bound, the popup layers and the event system.
class IslandInfoTest : public WorldTest {
protected:
    // Everything the scene reads is in place before it starts: the resolution, the stored save and
    // the init hook. Only ship01's level and the main quest differ between tests; the rest comes
    // from the same veteran save.
    void Start(int shipLevel, const std::string& mainQuest) {
        engine::Screen::SetResolution(1080, 1920);
        SaveData save = Veteran(0);
        for (auto& f : save.facilityDatas)
            if (f->key == "ship01") f->level = shipLevel;
        save.mainQuest = std::make_shared<QuestStatus>();
        save.mainQuest->questId = mainQuest;
        StoreSave(save);
        // Set before the scene starts, so that the facilities are bound by the time the first
        // window asks the manager for them.
        facilities->init = [] { BindFacilities(); };
        ASSERT_NE(StartMainScene(), nullptr);
        if (!engine::FindObjectOfType<engine::EventSystem>())
            engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        if (!PopupManager::HasInstance()) PopupManager::Build();
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        Step();
    }
    // Each building of the island gets its facility, bound to the save by the manager.
    static void BindFacilities() {
        if (!FacilityManager::HasInstance())
            engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
        // Keys without a building in the scene are passed over, and a building that already has
        // its facility keeps it, so running this again adds no second component.
        for (const char* key :
             {"catHouse", "marina", "ship01", "fishingSpot", "scratcher", "atelier", "ship02", "sunbed"})
            if (engine::GameObject* building = engine::GameObject::Find(key))
                if (!building->GetComponent<Facility>()) {
                    // The building's parts exist before the facility wakes up.
                    building->SetActive(false);
                    auto* f = building->AddComponent<Facility>();
                    if (engine::Transform* body = building->transform()->Find("facilityObject_main"))
                        f->facilityObject_main = engine::Ref<engine::GameObject>(body->gameObject());
                    // The key is written while the building is still inactive, so the facility
                    // already knows which one it is when SetActive(true) wakes it.
                    f->data->key = key;
                    building->SetActive(true);
                }
        // Comes after the loop, when the facilities it has to bind to the save exist.
        FacilityManager::Instance()->Init();
    }
    // Looks the window up in the scene after 30 steps instead of keeping the returned pointer, so
    // the result is null if no window is there by then.
    IslandInfoPopup* Open() {
        IslandInfoPopup::Open();
        ui->Step(30);
        return engine::FindObjectOfType<IslandInfoPopup>();
    }
    // The facility rows' scroll view ends just above the transfer block that is shown, whatever its
    // height: the rows take the room the block leaves.
    static void ExpectRowsEndAbove(IslandInfoPopup* window, engine::GameObject* block) {
        ASSERT_NE(block, nullptr);
        // Showing one block and hiding the other changes the layout, so it is brought up to date
        // before the rectangles are measured.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Rect view = engine::RectTransformUtility::ScreenRect(window->facility_ScrollView.get());
        const engine::Rect under =
            engine::RectTransformUtility::ScreenRect(dynamic_cast<engine::RectTransform*>(block->transform()));
        // Screen y grows upwards here: yMin is the view's lower edge and yMax the block's upper
        // one. With the block's top at 500, a view ending at 499.6 still passes through the half
        // pixel of tolerance, 510 passes too, and 540 fails the next check because the gap has
        // reached 40.
        EXPECT_GE(view.yMin() + 0.5f, under.yMax()) << "the rows stop above the transfer block";
        EXPECT_LT(view.yMin() - under.yMax(), 40.0f) << "and leave it no more room than the spacing";
        EXPECT_GT(view.height, 300.0f) << "the rows keep a useful height";
    }
    int MoveOnLevel() const { return GameData::Instance()->islands[0].moveNextIslandLv; }

    std::unique_ptr<engine::testing::UIDriver> ui;
};

TEST_F(IslandInfoTest, WithoutTheMoveOnQuestTheTransferIsNotOffered) {
    // The ship has the level the move needs, so the quest alone holds the transfer back.
    Start(MoveOnLevel(), "someOtherQuest");
    IslandInfoPopup* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(ui->IsVisible("transferIslandReady"));
    EXPECT_TRUE(ui->IsVisible("transferIslandNotReady"));
    EXPECT_FALSE(window->transferIslandButton->interactable());
    ExpectRowsEndAbove(window, window->transferIslandNotReady.get());
    // Index 0 is the text of the ready block, which the template adds first; it is written even
    // while that block is hidden.
    EXPECT_EQ(window->transferIslandMainDescTexts[0]->text(), Locale::Get("island.transfer.desc.impossible"));
    EXPECT_EQ(ui->TextOf("currentIslandName"), Locale::Get("islandName.velmora01"));
    // One row per facility of the island, in table order.
    EXPECT_EQ(window->listItems.size(), FacilityManager::Instance()->OrderedFacilities().size());
}

TEST_F(IslandInfoTest, TheTransferMovesTheSaveAndTheSceneToIslandTwo) {
    // Same ship level as in the test above; only the quest id changes, and with it the block that
    // is shown.
    Start(MoveOnLevel(), "moveNextIsland");
    IslandInfoPopup* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ui->IsVisible("transferIslandReady"));
    EXPECT_TRUE(window->transferIslandButton->interactable());
    ExpectRowsEndAbove(window, window->transferIslandReady.get());
    ASSERT_TRUE(ui->Tap("transferIslandButton"));
    ui->Step(30);
    auto* transfer = engine::FindObjectOfType<TransferPopup>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->nextIslandText->text(), Locale::Get("islandName.velmora02"));
    EXPECT_EQ(transfer->afterTransferText->text(), Locale::Get("ui.popup.transferisland.confirm"));
    ASSERT_TRUE(ui->Tap(facility_window_names::kTransferConfirm));
    Step(3);
    // The index counts from zero, so 1 is the second island, the one the transfer window named.
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 1);
    EXPECT_EQ(Count("SaveToServer:2"), 1);
    for (const auto& f : PlayData::Data()->facilityDatas)
        if (f->key == "ship01") {
            // The ship started at the move-on level, so a zero here shows that the transfer reset
            // it.
            EXPECT_EQ(f->level, 0);
        }
    // The scene is built again on the next island, its facilities bound afresh.
    EXPECT_NE(engine::GameObject::Find("velmora02(Clone)"), nullptr);
    ASSERT_TRUE(FacilityManager::HasInstance());
    EXPECT_NE(FacilityManager::Instance()->FindFacility("atelier"), nullptr);
}

}  // namespace

namespace {

// The marina window over the harbour with boats at their berths, drawn by the headless renderer.
TEST_F(IslandInfoTest, TheMarinaWindowOverTheHarbourWithItsBoatsIsDrawn) {
    Start(1, "someOtherQuest");
    // Without a display to draw on there is no renderer, and the test is skipped instead of
    // failing.
    auto screen = engine::ScreenRenderer::CreateHeadless();
    if (!screen) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    Facility* marina = FacilityManager::Instance()->Marina();
    ASSERT_NE(marina, nullptr);
    marina->data->level = 3;
    SaveData* save = PlayData::Data();
    save->catVisits.clear();
    const engine::DateTime now = MarinaManager::Now();
    // One slot for each phase. If now is 12:00, all three start at 11:00; the ongoing visit
    // finishes at 15:00, and the other two finish at 12:00, so their time is already up.
    for (CatVisitPhase phase : {CatVisitPhase::OnGoing, CatVisitPhase::VisitReady, CatVisitPhase::Idle}) {
        auto slot = std::make_shared<MarinaSlotData>();
        slot->phase = phase;
        slot->catKey =
            phase == CatVisitPhase::Idle ? "" : (phase == CatVisitPhase::OnGoing ? "coco" : "nabi");
        slot->startDate = engine::FormatDateTime(now.AddHours(-1));
        slot->finishDate = engine::FormatDateTime(phase == CatVisitPhase::OnGoing ? now.AddHours(3) : now);
        save->catVisits.push_back(slot);
    }
    BoatManager* boats = BoatManager::Instance();
    ASSERT_NE(boats, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NE(boats->SpawnBoatVisitCat(nullptr), nullptr);
    // Gives the boats 300 steps to sail in; the picture is only worth taking once each of them is
    // parking.
    Step(60 * 5);
    for (const auto& boat : boats->allBoats) EXPECT_EQ(boat->boatState, Boat::BoatState::parking);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // A still view over the harbour: the camera rig stays out of it.
    if (auto* brain = cam->GetComponent<engine::CameraBrain>()) brain->set_enabled(false);
    cam->transform()->set_position({-8, 15, -31});
    cam->transform()->LookAt({-11, 0, -9});
    ASSERT_NE(OpenFacilityWindow(marina), nullptr);
    ui->Step(40);

    screen->Attach(engine());
    // The frame is drawn during the step that follows the request, so the renderer has to be
    // attached before both.
    engine().RequestRender();
    Step();
    // VELMORA_SCREENSHOT_DIR keeps the picture for a look; otherwise it goes with the test's folder.
    const char* keep = std::getenv("VELMORA_SCREENSHOT_DIR");
    const std::string path =
        (keep ? std::string(keep) : engine::testing::TestDataDir()) + "/marina_with_boats.png";
    ASSERT_TRUE(screen->SaveLastFrame(path));
    // Read while the renderer is still attached; the null check waits until after Detach, so a
    // failed read does not leave it attached.
    auto picture = screen->ReadLastFrame();
    screen->Detach();
    ASSERT_TRUE(picture);
    // Neither black nor one colour: the sea, the boats and the window all show.
    std::set<uint32_t> colours;
    // Every 37th pixel both ways is enough: a 1080 by 1920 frame gives 30 by 52, or 1560 samples.
    for (int y = 0; y < picture->height; y += 37)
        for (int x = 0; x < picture->width; x += 37) {
            const uint8_t* p = picture->At(x, y);
            // Keeps the upper four bits of each channel, so slight shading does not count as a new
            // colour: (200, 100, 50) becomes 12, 6, 3, packed as 0xC63. A picture of one colour
            // leaves a single entry in the set.
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    EXPECT_GT(colours.size(), 20u) << path;
}

}  // namespace
