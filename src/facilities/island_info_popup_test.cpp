#include "facilities/island_info_popup.h"

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "quests/quest_status.h"
#include "testing/ui_driver.h"
#include "world/world_test_support.h"

namespace {

// The main scene on island 1 with its facilities bound, the popup layers and the event system.
class IslandInfoTest : public WorldTest {
protected:
    void Start(int shipLevel, const std::string& mainQuest) {
        engine::Screen::SetResolution(1080, 1920);
        SaveData save = Veteran(0);
        for (auto& f : save.facilityDatas)
            if (f->key == "ship01") f->level = shipLevel;
        save.mainQuest = std::make_shared<QuestStatus>();
        save.mainQuest->questId = mainQuest;
        StoreSave(save);
        WorldLinks::Get().facilityInit = [] { BindFacilities(); };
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
        for (const char* key :
             {"catHouse", "marina", "ship01", "fishingSpot", "scratcher", "atelier", "ship02", "sunbed"})
            if (engine::GameObject* building = engine::GameObject::Find(key))
                if (!building->GetComponent<Facility>()) {
                    // The building's parts exist before the facility wakes up.
                    building->SetActive(false);
                    auto* f = building->AddComponent<Facility>();
                    if (engine::Transform* body = building->transform()->Find("facilityObject_main"))
                        f->facilityObject_main = engine::Ref<engine::GameObject>(body->gameObject());
                    f->data->key = key;
                    building->SetActive(true);
                }
        FacilityManager::Instance()->Init();
    }
    IslandInfoPopup* Open() {
        IslandInfoPopup::Open();
        ui->Step(30);
        return engine::FindObjectOfType<IslandInfoPopup>();
    }
    int MoveOnLevel() const { return GameData::Instance()->islands[0].moveNextIslandLv; }

    std::unique_ptr<engine::testing::UIDriver> ui;
};

TEST_F(IslandInfoTest, WithoutTheMoveOnQuestTheTransferIsNotOffered) {
    Start(MoveOnLevel(), "someOtherQuest");
    IslandInfoPopup* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(ui->IsVisible("transferIslandReady"));
    EXPECT_TRUE(ui->IsVisible("transferIslandNotReady"));
    EXPECT_FALSE(window->transferIslandButton->interactable());
    EXPECT_FLOAT_EQ(window->facility_ScrollView->sizeDelta().y, 870.0f);
    EXPECT_EQ(window->transferIslandMainDescTexts[0]->text(), Locale::Get("island.transfer.desc.impossible"));
    EXPECT_EQ(ui->TextOf("currentIslandName"), Locale::Get("islandName.velmora01"));
    // One row per facility of the island, in table order.
    EXPECT_EQ(window->listItems.size(), FacilityManager::Instance()->OrderedFacilities().size());
}

TEST_F(IslandInfoTest, TheTransferMovesTheSaveAndTheSceneToIslandTwo) {
    Start(MoveOnLevel(), "moveNextIsland");
    IslandInfoPopup* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ui->IsVisible("transferIslandReady"));
    EXPECT_TRUE(window->transferIslandButton->interactable());
    EXPECT_FLOAT_EQ(window->facility_ScrollView->sizeDelta().y, 750.0f);
    ASSERT_TRUE(ui->Tap("transferIslandButton"));
    ui->Step(30);
    auto* transfer = engine::FindObjectOfType<TransferPopup>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->nextIslandText->text(), Locale::Get("islandName.velmora02"));
    EXPECT_EQ(transfer->afterTransferText->text(), Locale::Get("ui.popup.transferisland.confirm"));
    ASSERT_TRUE(ui->Tap("TransferPopup(Clone)/Window/ConfirmButton"));
    Step(3);
    EXPECT_EQ(PlayData::Data()->currentIslandIndex, 1);
    EXPECT_EQ(Count("SaveToServer:2"), 1);
    for (const auto& f : PlayData::Data()->facilityDatas)
        if (f->key == "ship01") {
            EXPECT_EQ(f->level, 0);
        }
    // The scene is built again on the next island, its facilities bound afresh.
    EXPECT_NE(engine::GameObject::Find("velmora02(Clone)"), nullptr);
    ASSERT_TRUE(FacilityManager::HasInstance());
    EXPECT_NE(FacilityManager::Instance()->FindFacility("atelier"), nullptr);
}

}  // namespace
