#include "game/cat_window_installation.h"

#include <memory>
#include <string>

#include "cats/additional_cat_info_popup.h"
#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_links.h"
#include "cats/cats_popup.h"
#include "cats/cats_popup_ports.h"
#include "cats/name_edit_popup.h"
#include "costumes/cat_costume.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/cat_pose_ui.h"
#include "decorations/floating_edit_popup.h"
#include "decorations/resource_search_manager.h"
#include "facilities/facility_base_popup.h"
#include "facilities/facility_links.h"
#include "foundation/hud_port.h"
#include "foundation/popup_manager.h"
#include "game/tutorial_installation.h"
#include "hud/main_ui.h"
#include "hud/screenshot_ui.h"
#include "platform/core/game_object.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "quests/quest_manager.h"
#include "tutorial/tutorial_manager.h"

namespace {

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

// The cats' calls of the detail window, the dress-up window, the facility windows, petting, the
// placement editor and the tutorial's flags.
struct GameCatLinks : NullCatLinks {
    // The cat's costume: the parts of its record on the skin's model (its root "Model").
    void InitCostume(Cat& cat) override {
        auto* costume = cat.gameObject()->GetComponent<CatCostume>();
        if (!costume) costume = cat.gameObject()->AddComponent<CatCostume>();
        engine::Transform* skin = cat.catRenderer ? cat.catRenderer->targetTransform.get() : nullptr;
        engine::Transform* model = skin ? skin->Find("Model") : nullptr;
        costume->Init(cat.data, model ? model : skin);
    }
    bool IsCatCostumePopupOpen() override {
        return Popups() && CatCostumePopup::IsOpen() && !CatCostumePopup::Current()->IsClosing();
    }
    void ReopenCatCostumePopup(Cat& cat) override {
        if (!Popups()) return;
        if (cat.data && cat.data->type == CatType::resident)
            CatCostumePopup::Open(&cat);
        else {
            if (CatCostumePopup* open = CatCostumePopup::Current()) open->CloseWithKeepFocus();
            CatInfoPopup::Open(&cat, false);
        }
    }
    // A display cat of the return scene dropped its find: its slot starts again once both are taken.
    void ResetResourceSearchSlot(const std::string& catKey) override {
        if (const auto slot = ResourceSearchManager::GetDecoResourceSearchSlotData(catKey); slot && slot->TryReset())
            ResourceSearchManager::TryResetAllData();
    }
    void OpenCatInfoPopup(Cat& cat) override {
        if (PopupManager::HasInstance()) {
            HudPort::Get().ShowUI(false, 1.0f, false, false);
            CatInfoPopup::Open(&cat, false);
        }
    }
    Cat* CatInfoPopupCat() override {
        PopupManager* popups = Popups();
        CatInfoPopup* window = popups ? CatInfoPopup::Current() : nullptr;
        return window ? window->cat.get() : nullptr;
    }
    void ReopenCatInfoPopup(Cat& cat) override {
        PopupManager* popups = Popups();
        if (!popups) return;
        if (CatInfoPopup* window = CatInfoPopup::Current()) window->CloseWithKeepFocus();
        CatInfoPopup::Open(&cat, false);
    }
    // A tap on a cat while a facility window is open hands over to the cat's window; the camera
    // flies on to the cat, so the facility window closes without releasing the focus.
    bool IsFacilityPopupOpen() override {
        PopupManager* popups = Popups();
        return popups && popups->CurrentFacilityPopup && !popups->CurrentFacilityPopup->IsClosing();
    }
    void CloseFacilityPopupKeepFocus() override {
        PopupManager* popups = Popups();
        if (FacilityBasePopup* window = popups ? popups->CurrentFacilityPopup.get() : nullptr)
            window->CloseWithKeepFocus();
    }
    // The placement editor holding a decoration holds the world's taps on cats, meals and hair
    // balls, and keeps the treat label off the cats' hidden signs.
    bool DecoEditPreventTouch() override { return FloatingEditPopup::IsOn(); }
    bool IsFloatingEditOn() override { return FloatingEditPopup::IsOn(); }
    bool IsBeingPetted(const Cat& cat) override {
        return cat.ai && cat.ai->currentAction == CatAI::CatAction::interaction;
    }
    void TryInteraction(Cat& cat) override {
        if (auto* interaction = cat.gameObject()->GetComponent<CatInteraction>())
            interaction->TryInteraction();
    }
    void InitInteraction(Cat& cat) override {
        if (auto* interaction = cat.gameObject()->GetComponent<CatInteraction>())
            interaction->Init(cat.ai.get());
    }
    bool IsInteractionReady(const Cat& cat) override {
        auto* interaction = const_cast<Cat&>(cat).gameObject()->GetComponent<CatInteraction>();
        return !interaction || interaction->IsReady();
    }
    bool IsScreenshotMode() override { return HudPort::Get().IsScreenshotMode(); }
    // The tutorial's: the running mini tutorial, and the tutorial cat's first facility use.
    bool IsMiniTutorial() override { return TutorialIsMiniTutorial(); }
    void SetFirstTimeUsedFacility() override { TutorialSetFirstTimeUsedFacility(); }
    bool FirstTimeUsedFacility() override { return TutorialFirstTimeUsedFacility(); }
    // The tutorial cat has landed: the cat visit step waits for it.
    void SetFirstTimeArrived() override {
        if (TutorialManager::HasInstance()) TutorialManager::Instance()->firstTimeArrived = true;
    }
};

// The HUD's screenshot panel takes the window's fade handlers.
struct GameCatWindowHost : NullCatWindowHost {
    void SetScreenshotHandlers(std::function<void()> onReady, std::function<void()> onUnready) override {
        if (!MainUI::HasInstance() || !MainUI::Instance()->screenshotUI) return;
        ScreenshotUI* panel = MainUI::Instance()->screenshotUI.get();
        panel->onReady = std::move(onReady);
        panel->onUnready = std::move(onUnready);
    }
    // The cat list, the rename and the extra-information windows.
    bool IsCatsPopupOpen() override {
        PopupManager* popups = Popups();
        return popups && CatsPopup::IsOpen();
    }
    void CloseCatsPopupKeepHidden() override {
        PopupManager* popups = Popups();
        CatsPopup* list = popups ? popups->CurrentCatsPopup.get() : nullptr;
        if (!list) return;
        list->showUIWhenClosing = false;
        list->Close();
    }
    // The dress-up window, from the detail window's costume button, once the first-run tutorial is
    // over (its windows keep the layout the tutorial points at).
    bool HasCatCostumePopup() override { return Progress::IsTutorialCompleteAll(); }
    void OpenCatCostumePopup(Cat& cat) override { CatCostumePopup::Open(&cat); }
    void OpenNameEditPopup(std::shared_ptr<CatData> data) override {
        NameEditPopup::Open(std::move(data), false);
    }
    void OpenAdditionalCatInfoPopup(const std::string& catKey) override {
        AdditionalCatInfoPopup::Open(catKey);
    }
    // The pose slots and the learned poses in the open detail window.
    void ShowPoseList(Cat& cat) override {
        if (CatInfoPopup* window = CatInfoPopup::Current()) CatPoseUI::ShowIn(*window, cat);
    }
};

// What the cat list, rename and grade windows ask of the detail window.
struct GameCatDetailWindow final : CatDetailWindow {
    void OpenCatInfoPopup(std::shared_ptr<CatData> record) override { CatInfoPopup::Open(std::move(record)); }
    std::shared_ptr<CatData> CurrentCatData() override {
        PopupManager* popups = Popups();
        CatInfoPopup* window = popups ? CatInfoPopup::Current() : nullptr;
        return window ? window->data : nullptr;
    }
    void RefreshCatInfoPopup() override {
        PopupManager* popups = Popups();
        if (CatInfoPopup* window = popups ? CatInfoPopup::Current() : nullptr) window->Refresh();
    }
    void UpdateCatName() override {
        PopupManager* popups = Popups();
        if (CatInfoPopup* window = popups ? CatInfoPopup::Current() : nullptr) window->UpdateCatName();
        // A name changed from the dress-up window shows there too.
        if (CatCostumePopup* dressUp = popups ? CatCostumePopup::Current() : nullptr) dressUp->UpdateCatName();
    }
    bool IsCatWindowOpen() override {
        PopupManager* popups = Popups();
        return popups && CatInfoPopup::IsOpen();
    }
};

// The detail window or the dress-up window.
bool CatWindowOpen() {
    PopupManager* popups = Popups();
    return popups && (CatInfoPopup::IsOpen() || CatCostumePopup::IsOpen());
}

// A facility tap waits while a cat window is open or the decoration editor holds touches.
struct GameFacilityTapGuards final : FacilityTapGuards {
    bool IsCatPopupOpen() override { return CatWindowOpen(); }
    bool DecoEditPreventTouch() override { return FloatingEditPopup::IsOn(); }
};

// The screenshot mode's questions: a cat window is open; a screenshot quest runs.
struct GameScreenshotWindows final : ScreenshotWindows {
    bool IsCatWindowOpen() override { return CatWindowOpen(); }
    bool IsScreenshotQuest() override { return QuestManager::IsScreenshotQuest(); }
};

}  // namespace

void InstallCatWindowLinks() {
    if (!CatLinksPort::IsInstalled()) CatLinksPort::Install(std::make_shared<GameCatLinks>());
    if (!CatWindowHostPort::IsInstalled()) CatWindowHostPort::Install(std::make_shared<GameCatWindowHost>());
    if (!CatDetailWindowPort::IsInstalled())
        CatDetailWindowPort::Install(std::make_shared<GameCatDetailWindow>());
    if (!FacilityTapGuardsPort::IsInstalled())
        FacilityTapGuardsPort::Install(std::make_shared<GameFacilityTapGuards>());
    if (!ScreenshotWindowsPort::IsInstalled())
        ScreenshotWindowsPort::Install(std::make_shared<GameScreenshotWindows>());
}
