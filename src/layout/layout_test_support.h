#pragma once
// The main scene over a late-game save in one language, for the layout test and the window pictures:
// the tutorial done, every facility of the first island built high but the last (left to build),
// and the largest amounts the number format writes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/facility_manager.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/facility_data.h"
#include "testing/layout_check.h"
#include "testing/test_support.h"

class LateGameSceneTest : public engine::testing::ShippedContentTest {
protected:
    static SaveData LateGame() {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = PopupSamples::LargestAmount();
        save.gems = 888888;
        const auto rows = FacilityManager::CurrentIslandFacilityBaseDatas();
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            auto f = std::make_shared<FacilityData>();
            f->key = rows[i]->key;
            f->level = 88;
            save.facilityDatas.push_back(f);
        }
        return save;
    }

    // Loads the main scene in `language` at a screen of this size; false when it did not start.
    bool StartIn(SystemLanguage language, int width = 1080, int height = 1920) {
        engine::Screen::SetResolution(width, height);
        RegisterWorldContent();
        InstallGame();
        GameDataManager::Init();
        Locale::SetLocale(language);
        if (!PlayData::Load(LateGame())) return false;
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
        engine::SceneManager::LoadScene("main");
        Step(3);
        if (!MainUI::HasInstance() || !PopupManager::HasInstance()) return false;
        // The start-up hides the HUD for the logo and the first camera move and shows it after.
        Seconds(2.5f);
        for (int frame = 0; frame < 60 * 15 && !HudShown(); ++frame) Step();
        Seconds(0.5f);
        EXPECT_TRUE(HudShown()) << "the HUD shows after the start-up";
        return true;
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    static bool HudShown() {
        MainUI* hud = MainUI::Instance();
        if (!hud) return false;
        for (const auto& group : hud->UICanvasGroups)
            if (!group || group->alpha() < 0.99f) return false;
        return !hud->UICanvasGroups.empty();
    }
    void Settle() {
        Step(2);
        engine::Canvas::ForceUpdateCanvases();
    }
    // Closes every window at once, with whatever it opened on top of itself.
    void CloseAllWindows() {
        PopupManager* popups = PopupManager::Instance();
        for (engine::RectTransform* layer :
             {popups->popupUILayerOverlay.get(), popups->popupUILayerCamera.get()}) {
            if (!layer) continue;
            for (engine::Transform* t : std::vector<engine::Transform*>(layer->children()))
                if (Popup* open = t->gameObject()->GetComponent<Popup>()) open->Dismiss();
        }
        Seconds(0.4f);
    }
    static void Report(const std::string& where, const std::vector<std::string>& problems) {
        for (const std::string& p : problems) ADD_FAILURE() << where << ": " << p;
    }
};
