// Edit mode on the main scene, as a player with the workshop built plays it: the HUD's edit button
// opens it, a stored bench is taken from the island pieces, dragged by its handle and confirmed, and
// it stands at that spot again after a restart; a spot against a house greys OK and shows the
// markers; a decoration over the budget is refused with the alert naming 250; and the reset brings
// the island's own decorations and its default sky back. The pictures of the handle with a white
// and a grey OK are written when the machine has a headless display (and to VELMORA_SCREENSHOT_DIR).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cats/action_deco_links.h"
#include "decorations/deco_manager.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "game/game_ports.h"
#include "hud/main_ui.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "records/action_deco_item.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"
#include "world/environment_manager.h"
#include "world/world_test_support.h"

using namespace engine;

namespace {

class DecoEditPlayTest : public WorldTest {
protected:
    DecoEditPlayTest() { IslandFacilitiesPort::Install(std::make_shared<GameIslandFacilities>()); }
    // A player on the second island (the workshop's) with it built, the edit button earned and one bench
    // in store.
    static SaveData EditSave() {
        SaveData save = Veteran(1);
        auto atelier = std::make_shared<FacilityData>();
        atelier->key = "atelier";
        atelier->level = 1;
        save.facilityDatas.push_back(atelier);
        save.canInstallDeco = true;
        save.decoData.StoreDeco("bench", 1);
        return save;
    }
    void StartWithHud() {
        Screen::SetResolution(1080, 1920);
        ASSERT_TRUE(StartMainScene());
        hud = MainUI::Build();
        HudPort::Install(std::make_shared<MainUIHud>());
        hud->Init();
        hud->ShowUI(true, 0, true);
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        Seconds(1.5f);
    }
    void Seconds(float s) { ui->Step(static_cast<int>(s * 60.0f + 0.5f)); }
    static PopupManager* Popups() { return PopupManager::Instance(); }
    static DecoData& Deco() { return PlayData::Data()->decoData; }
    EditModePopup* OpenEditModeFromTheHud() {
        EXPECT_TRUE(hud->editDecoButton && hud->editDecoButton->activeInHierarchy())
            << "the HUD's edit button shows once the workshop is built";
        if (!hud->editDecoButton) return nullptr;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(hud->editDecoButton.get()));
        Seconds(1.2f);
        return Popups()->CurrentEditModePopup.get();
    }
    void BackToTheSets(EditModePopup* edit) {
        if (edit->editModeType == EditModePopup::EditModeType::SelectSet) return;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(edit->backToSelectSetModeButton->gameObject()));
        Seconds(0.5f);
    }
    // Taps the set's card, then the row of the decoration in the stored list.
    FloatingEditPopup* TakeFromStore(EditModePopup* edit, const std::string& set, const std::string& name) {
        BackToTheSets(edit);
        DecoSetListItem* card = edit->decoSetList->FindSetIcon(set);
        EXPECT_NE(card, nullptr) << set;
        if (!card) return nullptr;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(card->gameObject()));
        Seconds(0.5f);
        GameObject* row = nullptr;
        for (DecoItemListItem* item : edit->decoItemList->GetList())
            if (item->Data.name == name) row = item->gameObject();
        EXPECT_NE(row, nullptr) << name << " is not in the stored list";
        if (!row) return nullptr;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(row));
        Seconds(0.5f);
        return Popups()->CurrentFloatingEditPopup.get();
    }
    static bool MarkersShown(FloatingEditPopup* editor) {
        return std::any_of(editor->notOnColliders.begin(), editor->notOnColliders.end(),
                           [](const Ref<GameObject>& m) { return m && m->activeInHierarchy(); });
    }
    static int Stored(const std::string& name) {
        int n = 0;
        for (const auto& s : Deco().inventoryDecos)
            if (s && s->name == name) n += s->count;
        return n;
    }

    MainUI* hud = nullptr;
    std::unique_ptr<engine::testing::UIDriver> ui;
    engine::testing::PictureCapture capture;
};

TEST_F(DecoEditPlayTest, AStoredBenchPlacedByADragAndConfirmStandsThereAfterARestart) {
    StoreSave(EditSave());
    StartWithHud();
    const bool pictures = capture.Attach(engine());
    EditModePopup* edit = OpenEditModeFromTheHud();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->messageText->text(), EditModePopup::BudgetText());
    // The island's own benches stand already; the stored one is new.
    const auto before = Deco().installedDecos;
    FloatingEditPopup* editor = TakeFromStore(edit, DecoData::DefaultDecoSetName, "bench");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->decoObject);
    const glm::vec3 start = editor->decoObject->transform()->position();
    EXPECT_TRUE(editor->IsOkEnabled()) << "the first spot fits";

    // A drag on the handle's move button moves it to a spot that still fits: OK is white.
    ASSERT_TRUE(ui->DragBy("moveXZButton", {300, 0}, 0.3f));
    Seconds(0.2f);
    const glm::vec3 spot = editor->decoObject->transform()->position();
    EXPECT_GT(glm::distance(spot, start), 0.5f);
    ASSERT_TRUE(editor->IsOkEnabled());
    EXPECT_EQ(editor->okImage->color(), glm::vec4(1));
    EXPECT_FALSE(MarkersShown(editor));
    if (pictures) capture.Save(capture.Render(), "deco_edit_ok.png");

    // Up against the house it does not fit: OK greys and the markers show; back again it fits.
    int steps = 0;
    for (; steps < 10 && editor->IsOkEnabled(); ++steps)
        ASSERT_TRUE(ui->DragBy("moveXZButton", {0, 150}, 0.3f));
    Seconds(0.2f);
    EXPECT_FALSE(editor->IsOkEnabled());
    EXPECT_LT(editor->okImage->color().r, 0.9f);
    EXPECT_TRUE(MarkersShown(editor));
    if (pictures) capture.Save(capture.Render(), "deco_edit_refused.png");
    for (int i = 0; i < steps + 2 && !editor->IsOkEnabled(); ++i)
        ASSERT_TRUE(ui->DragBy("moveXZButton", {0, -150}, 0.3f));
    ASSERT_TRUE(editor->IsOkEnabled());
    EXPECT_FALSE(MarkersShown(editor));
    const glm::vec3 placed = editor->decoObject->transform()->position();
    ASSERT_TRUE(ui->Tap("okButton"));
    Seconds(0.8f);
    capture.Detach();
    std::shared_ptr<InstalledDecoData> record;
    for (const auto& r : Deco().installedDecos)
        if (r && r->name == "bench" && std::find(before.begin(), before.end(), r) == before.end()) record = r;
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(Deco().installedDecos.size(), before.size() + 1);
    EXPECT_NEAR(record->x, placed.x, 0.01f);
    EXPECT_NEAR(record->z, placed.z, 0.01f);
    EXPECT_EQ(Stored("bench"), 0);

    // A restart: the bench comes back from the save at its spot.
    ui.reset();  // it listens to the engine that goes
    RestartEngine();
    StartWithHud();
    std::shared_ptr<InstalledDecoData> reloaded;
    for (const auto& r : Deco().installedDecos)
        if (r && r->name == "bench" && std::fabs(r->x - placed.x) < 0.01f &&
            std::fabs(r->z - placed.z) < 0.01f)
            reloaded = r;
    ASSERT_NE(reloaded, nullptr) << "the placed bench is in the save after the restart";
    ASSERT_TRUE(reloaded->obj) << "the placed bench is built again at the scene's start";
    const glm::vec3 again = reloaded->obj->transform()->position();
    EXPECT_NEAR(again.x, placed.x, 0.01f);
    EXPECT_NEAR(again.z, placed.z, 0.01f);
}

// The island's world signs (the cat house's count among them) step aside while edit mode is open,
// so none stands over the HUD's top line that stays, and come back when it closes.
TEST_F(DecoEditPlayTest, TheWorldSignsStepAsideWhileEditModeIsOpenAndComeBackAfter) {
    StoreSave(EditSave());
    StartWithHud();
    auto shownSigns = [] {
        std::vector<std::string> names;
        for (Canvas* c : FindObjectsOfType<Canvas>())
            if (c->isRootCanvas() && c->renderMode == RenderMode::WorldSpace && c->isActiveAndEnabled())
                names.push_back(c->gameObject()->name());
        return names;
    };
    const std::vector<std::string> before = shownSigns();
    ASSERT_NE(std::find(before.begin(), before.end(), "CatHouseSign"), before.end())
        << "the cat house's sign shows";
    EditModePopup* edit = OpenEditModeFromTheHud();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(shownSigns().empty());
    ASSERT_TRUE(UnlockFacilityUI::HasInstance());
    const Ref<CanvasGroup> unlockLayer = UnlockFacilityUI::Instance()->layerGroup;
    ASSERT_TRUE(unlockLayer);
    EXPECT_EQ(unlockLayer->alpha(), 0.0f) << "nor the sign over the next facility to build";
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(edit->closeButton->gameObject()));
    Seconds(1.2f);
    ASSERT_FALSE(EditModePopup::IsEditMode());
    EXPECT_EQ(shownSigns(), before);
    EXPECT_EQ(unlockLayer->alpha(), 1.0f);
}

// Twelve lighthouses on the island use 240 of the 250 points: a stored lighthouse is refused with
// the alert naming 250, and nothing is taken from the store.
TEST_F(DecoEditPlayTest, ADecorationOverTheBudgetIsRefusedWithTheAlertNaming250) {
    SaveData save = EditSave();
    for (int i = 0; i < 12; ++i) {
        auto r = std::make_shared<InstalledDecoData>();
        r->name = "[seaside]lighthouse";
        r->islandIndex = 1;
        r->x = static_cast<float>(i);
        save.decoData.installedDecos.push_back(r);
    }
    save.decoData.StoreDeco("[seaside]lighthouse", 1);
    StoreSave(save);
    StartWithHud();
    ASSERT_GE(Deco().GetCurrentDecoCost() + 20, GameData::MaxDecoCost + 1);
    EditModePopup* edit = OpenEditModeFromTheHud();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TakeFromStore(edit, "seaside", "[seaside]lighthouse"), nullptr);
    auto* alert = FindObjectOfType<DialogPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->messageText->text().find("250"), std::string::npos) << alert->messageText->text();
    EXPECT_EQ(Stored("[seaside]lighthouse"), 1);
}

// A sky and a parasol of the player's own on the island: the reset, once confirmed, stores them and
// brings back the island's own decorations and its default sky.
TEST_F(DecoEditPlayTest, TheResetBringsBackTheIslandsDecorationsAndTheDefaultSky) {
    SaveData save = EditSave();
    save.decoData.StoreDeco("[summer]sunsetSky", 1);
    StoreSave(save);
    StartWithHud();
    std::vector<std::string> defaults;
    for (const auto& r : Deco().installedDecos)
        if (r) defaults.push_back(r->name);
    ASSERT_FALSE(defaults.empty()) << "the island has decorations of its own";
    EditModePopup* edit = OpenEditModeFromTheHud();
    ASSERT_NE(edit, nullptr);
    TakeFromStore(edit, "summer", "[summer]sunsetSky");
    EnvironmentManager* env = EnvironmentManager::Instance();
    ASSERT_TRUE(env->_decoSky.has_value());
    EXPECT_EQ(env->_decoSky->name, "[summer]sunsetSky");
    FloatingEditPopup* editor = TakeFromStore(edit, DecoData::DefaultDecoSetName, "bench");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ui->Tap("okButton"));
    Seconds(0.8f);
    ASSERT_EQ(Deco().installedDecos.size(), defaults.size() + 2);

    // The reset sits on the page of the placed copies.
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(edit->uninstallButton->gameObject()));
    Seconds(0.5f);
    ASSERT_TRUE(edit->resetToDefaultSetButton->gameObject()->activeInHierarchy());
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(edit->resetToDefaultSetButton->gameObject()));
    Seconds(0.6f);
    auto* confirm = FindObjectOfType<ConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(confirm->confirmButton->gameObject()));
    Seconds(0.8f);
    EXPECT_FALSE(env->_decoSky.has_value()) << "the default sky is back";
    std::vector<std::string> after;
    for (const auto& r : Deco().installedDecos)
        if (r) after.push_back(r->name);
    EXPECT_EQ(after, defaults);
    EXPECT_EQ(Stored("[summer]sunsetSky"), 1);
    EXPECT_EQ(Stored("bench"), 1);
}

}  // namespace

namespace {

// The layout test opens every window of the catalogue: both edit-mode windows are in it from the
// scene's start, and the editor's sample opens it over edit mode with a new copy on the island.
TEST_F(DecoEditPlayTest, TheEditModeWindowsAreInTheWindowCatalogueWithTheirSamples) {
    for (const std::string& path : {EditModePopup::TemplatePath, FloatingEditPopup::TemplatePath}) {
        EXPECT_TRUE(Resources::Exists(path)) << path;
        EXPECT_TRUE(PopupSamples::Has(path)) << path;
    }
    StoreSave(EditSave());
    StartWithHud();
    Popup* editor = PopupSamples::Open(*Popups(), FloatingEditPopup::TemplatePath);
    ASSERT_NE(editor, nullptr);
    Seconds(0.6f);
    EXPECT_TRUE(EditModePopup::IsEditMode());
    ASSERT_TRUE(Popups()->CurrentFloatingEditPopup);
    Ref<GameObject> copy = Popups()->CurrentFloatingEditPopup->decoObject;
    EXPECT_TRUE(copy);
    // Dismissed as the layout test dismisses its windows: the copy goes and the HUD comes back.
    Popups()->CurrentFloatingEditPopup->Dismiss();
    Popups()->CurrentEditModePopup->Dismiss();
    Seconds(1.5f);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(FloatingEditPopup::IsOn());
    for (const auto& group : hud->UICanvasGroups) EXPECT_GT(group->alpha(), 0.99f);
}

}  // namespace

namespace {

// The cats look for a seat through their port, which the game answers from the placed decorations:
// a cushion placed on the island is the seat they are given.
TEST_F(DecoEditPlayTest, TheCatsAreGivenTheSeatOfAPlacedActionDecoration) {
    SaveData save = EditSave();
    auto cushion = std::make_shared<InstalledDecoData>();
    cushion->name = GameData::TutorialDeco;
    cushion->islandIndex = 1;
    cushion->x = 2;
    save.decoData.installedDecos.push_back(cushion);
    StoreSave(save);
    StartWithHud();
    std::shared_ptr<InstalledDecoData> placed;
    for (const auto& r : Deco().installedDecos)
        if (r && r->name == GameData::TutorialDeco) placed = r;
    ASSERT_TRUE(placed && placed->obj);
    ActionDecoItem* seat = ActionDecoPort::Get().GetActionDeco();
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat, placed->obj->GetComponentInChildren<ActionDecoItem>(true));
    EXPECT_TRUE(seat->CanTakeSeat());
}

}  // namespace
