// The edit mode on the real main scene, with the game's own links, as a player who has built the
// workshop plays it: the HUD's edit button opens it, the island's bench is stored and placed again
// by a drag on the handle and OK, and it stands where it was put after a restart; a drag off the
// island greys OK and shows the markers. Pictures of both handles are taken for a look.
#include <gtest/gtest.h>

#include "decorations/deco_area.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "facilities/facility_data.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "world/game_manager.h"

using namespace engine;

namespace {

class DecoEditSceneTest : public engine::testing::ShippedContentTest {
protected:
    DecoEditSceneTest() { RegisterWorldContent(); }

    // A player past the first-run tutorial who has built the workshop.
    static SaveData WorkshopBuilt() {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 5000;
        save.canInstallDeco = true;
        auto atelier = std::make_shared<FacilityData>();
        atelier->key = "atelier";
        atelier->level = 1;
        save.facilityDatas.push_back(atelier);
        return save;
    }
    // The main scene, stepped until the island's own decorations stand (after the logo).
    void Start() {
        SceneManager::LoadScene("main");
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        auto ready = [] {
            const SaveData* save = PlayData::Data();
            if (!save) return false;
            for (const auto& r : save->decoData.installedDecos)
                if (r && r->name == "bench" && r->obj) return true;
            return false;
        };
        for (int i = 0; i < 900 && !ready(); ++i) Step();
        Step(3);
    }
    // Presses the HUD's edit button once the HUD has faded in.
    bool PressEditButton() {
        if (!MainUI::HasInstance()) return false;
        Button* button = nullptr;
        for (Button* b : MainUI::Instance()->gameObject()->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name() == "EditDecoButton") button = b;
        if (!button) return false;
        for (int i = 0; i < 600 && !(button->IsInteractable() && button->gameObject()->activeInHierarchy());
             ++i)
            Step();
        if (!button->gameObject()->activeInHierarchy()) return false;
        button->Press();
        return true;
    }
    static PopupManager* Popups() { return PopupManager::Instance(); }
    static std::shared_ptr<InstalledDecoData> Placed(const std::string& name) {
        for (const auto& r : PlayData::Data()->decoData.installedDecos)
            if (r && r->name == name) return r;
        return nullptr;
    }
    static int Stored(const std::string& name) {
        int n = 0;
        for (const auto& s : PlayData::Data()->decoData.inventoryDecos)
            if (s && s->name == name) n += s->count;
        return n;
    }
    // Opens the edit mode with the HUD's button and stores the island's own bench.
    EditModePopup* OpenAndStoreTheBench() {
        EXPECT_TRUE(PressEditButton());
        ui->Step(90);
        EditModePopup* window = Popups()->CurrentEditModePopup.get();
        if (!window) return nullptr;
        auto bench = Placed("bench");
        EXPECT_TRUE(bench && bench->obj);
        if (!bench || !bench->obj) return nullptr;
        window->SelectByTouchCollider(bench->obj.get());
        ui->Step(60);
        EXPECT_TRUE(ui->Tap("uninstallButton"));
        ui->Step(30);
        return window;
    }
    // Picks the stored bench in the default set's stored list, as a tap on its row.
    FloatingEditPopup* PickTheStoredBench(EditModePopup* window) {
        window->OnClickSetItem(window->decoSetList->FindSetIcon("defaultDeco"));
        ui->Step(2);
        for (const auto& icon : window->decoItemList->decoIcons)
            if (icon && icon->gameObject()->activeSelf() && icon->decoItem.name == "bench")
                icon->Button()->Press();
        ui->Step(90);
        return Popups()->CurrentFloatingEditPopup.get();
    }
    std::unique_ptr<engine::testing::UIDriver> ui;
};

TEST_F(DecoEditSceneTest, AStoredBenchPlacedByADragAndOkStandsThereAfterARestart) {
    Screen::SetResolution(1080, 1920);
    ASSERT_TRUE(PlayData::Load(WorkshopBuilt()));
    PlayData::SaveToDisk();
    PlayData::Clear();
    Start();
    ASSERT_TRUE(GameManager::HasInstance());
    EditModePopup* window = OpenAndStoreTheBench();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Stored("bench"), 1);
    EXPECT_EQ(window->messageText->text().find("/250") != std::string::npos, true)
        << window->messageText->text();
    FloatingEditPopup* editor = PickTheStoredBench(window);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ui->DragBy("moveXZButton", {-90, 60}, 0.4f));
    ui->Step(30);
    ASSERT_TRUE(editor->IsOkEnabled());
    const glm::vec3 spot = editor->decoObject->transform()->position();
    ASSERT_TRUE(ui->Tap("okButton"));
    ui->Step(60);
    EXPECT_EQ(Popups()->CurrentFloatingEditPopup.get(), nullptr);
    auto bench = Placed("bench");
    ASSERT_NE(bench, nullptr);
    EXPECT_NEAR(bench->x, spot.x, 1e-3f);
    EXPECT_NEAR(bench->z, spot.z, 1e-3f);
    EXPECT_EQ(Stored("bench"), 0);

    // A restart: the saved game is read again and the island rebuilt.
    PlayData::Clear();
    Start();
    bench = Placed("bench");
    ASSERT_NE(bench, nullptr);
    EXPECT_NEAR(bench->x, spot.x, 1e-3f);
    EXPECT_NEAR(bench->z, spot.z, 1e-3f);
    ASSERT_TRUE(bench->obj);
    EXPECT_NEAR(bench->obj->transform()->position().x, spot.x, 1e-3f);
    EXPECT_NEAR(bench->obj->transform()->position().z, spot.z, 1e-3f);
}

TEST_F(DecoEditSceneTest, TheHandleOverTheIslandAndOverTheSeaAsAPlayerSeesThem) {
    Screen::SetResolution(1080, 1920);
    ASSERT_TRUE(PlayData::Load(WorkshopBuilt()));
    PlayData::SaveToDisk();
    PlayData::Clear();
    engine::testing::PictureCapture capture;
    const bool pictures = capture.Attach(engine());
    Start();
    EditModePopup* window = OpenAndStoreTheBench();
    ASSERT_NE(window, nullptr);
    FloatingEditPopup* editor = PickTheStoredBench(window);
    ASSERT_NE(editor, nullptr);
    ui->Step(30);
    EXPECT_TRUE(editor->IsOkEnabled());
    if (pictures) capture.Save(capture.Render(), "deco_edit_ok.png");
    // Far off the island's grass: refused, grey OK, the red pad under the bench.
    ASSERT_TRUE(ui->DragBy("moveXZButton", {0, -700}, 0.5f));
    ui->Step(30);
    EXPECT_FALSE(editor->IsOkEnabled());
    bool marker = false;
    for (const auto& m : editor->notOnColliders)
        if (m && m->activeInHierarchy()) marker = true;
    EXPECT_TRUE(marker);
    if (pictures) capture.Save(capture.Render(), "deco_edit_refused.png");
    capture.Detach();
}

}  // namespace
