#pragma once
// The one place where windows are made. Every window is built from its template by CreatePopup, which
// places it on one of the two popup layers, registers it with the back key and unregisters it when
// its closing starts. On top: the generic dialogs (Alert, Confirm, AlertError, AlertBuyFail), the
// toasts, the waiting window, and the current instance of the window kinds that others ask about.
//
// Close callbacks of a window run in this order: the window's own creation-time handlers, the
// caller's onClose with the back-key unregistration, then the handlers added by the opening
// operation (such as clearing its current-instance field), each group in the order added.
//
// The opening operations of feature windows live beside the windows (each feature adds its own,
// through CreatePopup and Record); the generic ones are here.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/item_info_popup.h"
#include "foundation/popup.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"
#include "platform/ui/layout.h"

class Cat;
class CatData;
class CatInfoPopup;
class CatSelectPopup;
class CatsPopup;
class NameEditPopup;
class DecoItem;
class DecoItemCountPopup;
class DecoItemCraftPopup;
class EditModePopup;
class FloatingEditPopup;
class InstalledDecoData;
class Facility;
class FacilityBasePopup;
class FacilityUnlockPopup;
class QuestPopup;
class RewardBoxData;

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class PopupManager : public Singleton<PopupManager> {
public:
    engine::Ref<engine::RectTransform> popupUILayerOverlay;
    engine::Ref<engine::RectTransform> popupUILayerCamera;
    engine::RectTransform* DefaultPopupUILayer() const { return popupUILayerOverlay.get(); }

    // Templates, by resource path.
    std::string alertPopupPrefab = "Popup/AlertPopup";
    std::string confirmPopupPrefab = "Popup/ConfirmPopup";
    std::string MessagePopupPrefab = "Popup/MessagePopup";
    std::string WaitingPopupPrefab = "Popup/WaitingPopup";
    std::string itemInfoPopupPrefab = "Popup/ItemInfoPopup";
    std::string RewardPopupPrefab = "Popup/RewardPopup";

    // Current instances.
    engine::Ref<Popup> CurrentWaitingPopup;
    engine::Ref<ItemInfoPopup> CurrentItemInfoPopup;
    engine::Ref<Popup> CurrentRewardPopup;
    bool IsWaitingPopupOpen() const { return static_cast<bool>(CurrentWaitingPopup); }
    bool IsItemInfoPopupOpen() const { return static_cast<bool>(CurrentItemInfoPopup); }
    bool IsRewardPopupOpen() const { return static_cast<bool>(CurrentRewardPopup); }

    // ---- creation and registration ----
    // Null (logged) when nothing is registered at the path or its root carries no Popup.
    Popup* CreatePopup(const std::string& templatePath, std::function<void()> onClose = nullptr);
    Popup* CreatePopup(engine::Transform* parent, const std::string& templatePath,
                       std::function<void()> onClose = nullptr);
    // The same, asking for the window class the caller needs (null, logged, when it is another).
    template <class T>
    T* CreatePopupAs(const std::string& templatePath, std::function<void()> onClose = nullptr) {
        return As<T>(CreatePopup(templatePath, std::move(onClose)), templatePath);
    }
    template <class T>
    T* CreatePopupAs(engine::Transform* parent, const std::string& templatePath,
                     std::function<void()> onClose = nullptr) {
        return As<T>(CreatePopup(parent, templatePath, std::move(onClose)), templatePath);
    }
    void RemovePopup(Popup* popup);
    Popup* OpenPopup(const std::string& templatePath);
    bool ExistPopup() const;

    // Records `popup` in its current-instance field and clears the field when that window closes.
    template <class T>
    void Record(engine::Ref<T>& field, T* popup) {
        if (!popup) return;
        field = engine::Ref<T>(popup);
        engine::Ref<T>* slot = &field;
        engine::Ref<PopupManager> manager(this);
        popup->onClose.Add([slot, manager] {
            if (manager) *slot = nullptr;
        });
    }

    // ---- generic dialogs (texts already localised) ----
    DialogPopup* Alert(const std::string& title, const std::string& message,
                       std::function<void()> onClose = nullptr);
    ConfirmPopup* Confirm(const std::string& title, const std::string& message,
                          const std::string& confirmButtonText, const std::string& cancelButtonText,
                          std::function<void()> onConfirm, std::function<void()> onClose = nullptr);
    ConfirmPopup* Confirm(const std::string& title, const std::string& message,
                          const std::string& confirmButtonText, const std::string& cancelButtonText,
                          std::function<void()> onConfirm, CurrencyType currency, int price,
                          std::function<void()> onClose = nullptr);
    // Title "ui.popup." + title, message "ui.popup.error." + the error code, both localised.
    DialogPopup* AlertError(const std::string& error, std::function<void()> onClose = nullptr,
                            const std::string& title = "error.title");
    DialogPopup* AlertBuyFail(const std::string& error, std::function<void()> onClose = nullptr);

    // ---- toasts ----
    // With a delay above 0 the toast fades out after it and closes; with 0 it stays until its opener
    // closes it (the back key cannot).
    MessagePopup* OpenMessagePopup(const std::string& message, float delay = 0, float topMargin = 0,
                                   float bottomMargin = 0, bool showNext = true);
    MessagePopup* OpenMessagePopup(engine::Transform* parent, const std::string& message, float delay = 0,
                                   float topMargin = 0, float bottomMargin = 0, bool showNext = true);
    MessagePopup* OpenMessagePopup(const std::string& message, float delay,
                                   engine::TextAnchor childAlignment);
    // For the opener to run and wait on: a toast, then the first press of the primary pointer after
    // preDelay closes it; the routine ends once the toast has faded out.
    static engine::Routine OpenMessageAndWaitForClick(std::string msg, float topMargin = 0,
                                                      float bottomMargin = 0, float preDelay = 0.5f,
                                                      float closeDelay = 0);

    // ---- waiting window ----
    // One waiting window at a time: a call while one is shown answers that window (made visible when
    // this call wants it seen), so one HideWaitingPopup always takes away what is on screen.
    Popup* ShowWaitingPopup(bool useTransparent = false);
    void HideWaitingPopup();

    // ---- generic windows of the catalogue ----
    // Null (logged) when the item table has no row for the key.
    ItemInfoPopup* OpenItemInfoPopup(const std::string& key, int count, bool isHidden = false);
    template <class ItemData>
    ItemInfoPopup* OpenItemInfoPopup(const ItemData& itemData) {
        return OpenItemInfoPopup(itemData.key, itemData.value, itemData.isHidden);
    }

    // ---- the cat list window (defined beside the window, cats/cats_popup.cpp) ----
    engine::Ref<CatsPopup> CurrentCatsPopup;
    bool IsCatsPopupOpen() const;
    // Makes the window from its template, shows it and records it as CurrentCatsPopup.
    CatsPopup* OpenCatsPopup();
    // The cat selection window over the records (cats/cat_select_popup.cpp); the caller sets its
    // currency, price and confirm action.
    engine::Ref<CatSelectPopup> CurrentCatSelectPopup;
    bool IsCatSelectPopupOpen() const;
    CatSelectPopup* OpenCatSelectPopup(const std::vector<std::shared_ptr<CatData>>& catDatas);
    // The rename window of a cat (free in invite mode; cats/name_edit_popup.cpp).
    NameEditPopup* OpenNameEditPopup(std::shared_ptr<CatData> catData, bool invite);
    // The extra-information window of a cat kind, not recorded (cats/additional_cat_info_popup.cpp).
    Popup* OpenAdditionalCatInfoPopup(const std::string& catKey);

    // The reward window arrives with its own feature: its openers create the window and hand it here,
    // which records it as CurrentRewardPopup and appends the caller's onClose.
    void RecordRewardPopup(Popup* rewardPopup, std::function<void()> onClose = nullptr);
    // The reward window's openers (defined beside the window, player/reward_popup.cpp).
    void ShowRewards(const RewardBoxData& reward, std::function<void()> onClose = nullptr);
    void ShowRewards(const std::vector<std::optional<RewardBoxData>>& rewards,
                     std::function<void()> onClose = nullptr);
    void ShowRewards(double gold, std::function<void()> onClose = nullptr);
    void ShowRewards(const DecoItem& decoItem, int amount = 1, bool isRecipe = false,
                     std::function<void()> onClose = nullptr);
    // A newly unlocked pose, by the sprite key of its picture.
    void ShowPoseReward(const std::string& poseImageKey, std::function<void()> onClose = nullptr);

    // ---- facility windows (defined beside the windows, facilities/facility_popups.cpp) ----
    std::string NormalFacilityPopupPrefab = "Popup/NormalFacilityPopup";
    std::string CatHouseFaciltyPopupPrefab = "Popup/CatHouseFacilityPopup";
    std::string MarinaFaciltyPopupPrefab = "Popup/MarinaFacilityPopup";
    std::string ShipFaciltyPopupPrefab = "Popup/ShipFacilityPopup";
    std::string decoSetPopupPrefab = "Popup/DecoSetPopup";
    std::string FacilityUnlockPopupPrefab = "Popup/FacilityUnlockPopup";
    std::string SpecialAddOnInfoPopupPrefab = "Popup/SpecialAddOnInfoPopup";
    engine::Ref<FacilityBasePopup> CurrentFacilityPopup;
    engine::Ref<FacilityUnlockPopup> CurrentFacilityUnlockPopup;
    bool IsFacilityPopupOpen() const;
    bool IsFacilityUnlockPopupOpen() const;
    // The template of a facility's window, by its key: the cat house, the marina, the ships and the
    // atelier have their own; every other key (and a kind whose window is not in the game yet) the
    // ordinary facility window.
    std::string FacilityPopupTemplate(const std::string& facilityKey) const;
    // Hides the HUD (1 s), opens the facility's window and records it.
    FacilityBasePopup* OpenFacilityPopup(Facility* facility);
    FacilityUnlockPopup* OpenFacilityUnlockPopup(Facility* facility);
    Popup* OpenSpecialAddOnInfoPopup();

    // ---- workshop windows (defined beside the windows, decorations/deco_item_count_popup.cpp) ----
    engine::Ref<DecoItemCraftPopup> CurrentDecoItemCraftPopup;
    engine::Ref<DecoItemCountPopup> CurrentDecoItemCountPopup;
    bool IsDecoItemCountPopupOpen() const;
    // The craft window of the set, recorded as the current one until it closes.
    DecoItemCraftPopup* OpenDecoItemCraftPopup(const std::string& setName);
    // The count window of the decoration, recorded as the current one until it closes.
    DecoItemCountPopup* OpenDecoItemCountPopup(const DecoItem& data);

    // ---- edit mode (defined beside the windows, decorations/edit_mode_popup.cpp) ----
    engine::Ref<EditModePopup> CurrentEditModePopup;
    engine::Ref<FloatingEditPopup> CurrentFloatingEditPopup;
    bool IsEditModePopupOpen() const;
    bool IsFloatingEditPopupOpen() const;
    // Nothing while one is open; otherwise hides the HUD but its top group (1 s) and opens it.
    EditModePopup* OpenEditModePopup();
    // Nothing while one is open; otherwise the handle for a stored copy (no record) or a placed one.
    FloatingEditPopup* OpenFloatingEditPopup(EditModePopup* editModePopup, const DecoItem& decoItem,
                                             std::shared_ptr<InstalledDecoData> installedDecoData);

    // ---- the quest window (defined beside the window, quests/quest_popup.cpp) ----
    // The open quest window, whoever opened it (the window records itself); none when closed.
    QuestPopup* CurrentQuestPopup() const;
    bool IsQuestPopupOpen() const { return CurrentQuestPopup() != nullptr; }
    QuestPopup* OpenQuestPopup();

    // ---- the cat detail window (defined beside the window, cats/cat_info_popup.cpp) ----
    // The open cat detail window (one at a time), none when closed.
    CatInfoPopup* CurrentCatInfoPopup() const;
    bool IsCatInfoPopupOpen() const;
    // The window for a live cat (search mode keeps the previous and next buttons hidden), or for a
    // record without a live cat (the cat list's kinds); recorded as the current one until it closes.
    CatInfoPopup* OpenCatInfoPopup(Cat* cat, bool isSearchMode = false);
    CatInfoPopup* OpenCatInfoPopup(std::shared_ptr<CatData> data);

    // The popup layers (overlay canvas, and a camera canvas on the "UICamera" when there is one), the
    // back-key handler when the scene has none, and this manager, under `parent`.
    static PopupManager* Build(engine::Transform* parent = nullptr);

private:
    template <class T>
    static T* As(Popup* popup, const std::string& path) {
        if (!popup) return nullptr;
        if (auto* t = dynamic_cast<T*>(popup)) return t;
        engine::Log::Error("PopupManager: the template '" + path + "' makes another kind of window");
        popup->Dismiss();
        return nullptr;
    }
    bool waitingTransparent_ = false;
    float waitingAlpha_ = 1.0f;
};

// Registers the window templates built here ("Popup/AlertPopup", "Popup/ConfirmPopup",
// "Popup/MessagePopup", "Popup/WaitingPopup", "Popup/ItemInfoPopup").
void RegisterPopupTemplates();
