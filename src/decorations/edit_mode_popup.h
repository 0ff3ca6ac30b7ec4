#pragma once
// EditModePopup: the decoration edit mode. While it is open the main HUD is hidden and world taps
// reach only placed decorations. The player picks a set, then a stored copy to place or a placed
// copy to move or take back; skies and land materials apply at once, everything else goes to the
// placement editor (FloatingEditPopup), which calls back here to save. The budget line shows the
// points in use of the 250 allowed; "reset" puts the islands back to their own decorations.
//
// Opened by the HUD's edit button through PopupManager::OpenEditModePopup.
#include <memory>
#include <string>

#include "decorations/deco_item_list.h"
#include "decorations/deco_set_popup.h"
#include "foundation/data_rows.h"
#include "foundation/popup.h"
#include "records/deco_data.h"

class EditModePopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/EditModePopup";
    enum class EditModeType : int { SelectSet = 0, SelectItemInstall = 1, SelectItemUninstall = 2 };

    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::GameObject> selectSetObj;
    engine::Ref<engine::GameObject> setItemObj, decoItemObj;
    engine::Ref<engine::GameObject> selectItemObj;
    engine::Ref<engine::Button> backToSelectSetModeButton;
    engine::Ref<engine::Button> selectItemButton;
    engine::Ref<engine::Button> installButton, uninstallButton;
    engine::Ref<engine::GameObject> installButtonOnObj, uninstallButtonOnObj;
    engine::Ref<DecoSetList> decoSetList;
    engine::Ref<DecoItemList> decoItemList;
    engine::Ref<engine::Button> showDefaultDecoButton;
    engine::Ref<engine::Image> showDefaultDecoCheckImage;
    engine::Ref<engine::Button> resetToDefaultSetButton;
    bool tutorialMode = false;
    engine::Ref<engine::Button> selectItemModeButton;
    engine::Ref<DecoSetListItem> _selectedSetItem;
    EditModeType editModeType = EditModeType::SelectSet;
    bool showAllDeco = false;

    // An edit-mode window is open.
    static bool IsEditMode();
    // Nothing while one is open; otherwise hides the HUD but its top group (1 s) and opens it,
    // recorded as the current one until it closes.
    static EditModePopup* Open();

    void Show();
    // Shows the HUD again, then closes.
    void Close() override;
    void SetMode(EditModeType type);
    void RefreshTitleText();
    // "{0}/{1}" of the points in use and the budget.
    static std::string BudgetText();
    void OnClickSetItem(DecoSetListItem* setItem);
    void OnClickInstallMode();
    void OnClickUninstallMode();
    void BackToSelectSetMode();
    void SelectItem(const DecoItem& decoItem, std::shared_ptr<InstalledDecoData> installedDecoData);
    void SelectByTouchCollider(engine::GameObject* obj);
    bool IsIconInstallable(const DecoItem& decoItem) const;
    void OnClickShowDefaultDeco();
    void OnClickResetToDefaultSet();
    // The reset itself, once the player has confirmed.
    void ResetToDefaultSet();
    void ClearDecoIcons();

    // ---- the placement editor's calls ----
    bool OnOkFloatingEditPopup(bool isInstallMode, const DecoItem& decoItem, engine::GameObject* installedObj,
                               float baseY, float addY, float rotY,
                               const std::shared_ptr<InstalledDecoData>& installedDecoData);
    void RepeatInstall();
    void OnUninstallFloatingEditPopup(const std::shared_ptr<InstalledDecoData>& installedDeco);
    void OnCloseFloatingEditPopup();

    // ---- the first-run tutorial ----
    void SetTutorialMode(bool on);
    engine::Transform* GetCherryBlossomSetIcon() const;
    engine::Transform* GetFirstNormalDecoItem() const;

protected:
    void OnCreated() override;
    // A window that goes without closing (dismissed with every other window, or its scene ending)
    // still gives the HUD back.
    void OnDestroy() override;

private:
    bool hudGivenBack_ = false;
    // The HUD and the world signs back, once, however the window goes.
    void GiveHudBack();
    // The set of the chosen card (its first row's); empty without one.
    std::string ChosenSet() const;
    void SelectMaterial(const DecoItem& decoItem, const std::shared_ptr<InstalledDecoData>& placed);
    void SelectSky(const DecoItem& decoItem, const std::shared_ptr<InstalledDecoData>& placed);
    void WireButtons();
};

// Registers "Popup/EditModePopup".
void RegisterEditModePopupTemplate();
// Registers both edit-mode templates ("Popup/EditModePopup", "Popup/FloatingEditPopup").
void RegisterEditModeTemplates();
