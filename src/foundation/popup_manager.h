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
// The opening operations of feature windows live beside the windows, as the window classes' own
// static openers (each feature folder opens its own, through CreatePopup and Record); the generic
// ones are here. No member of this class is defined outside foundation/.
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

class CatSelectPopup;
class CatsPopup;
class DecoItemCountPopup;
class DecoItemCraftPopup;
class EditModePopup;
class FloatingEditPopup;
class FacilityBasePopup;
class FacilityUnlockPopup;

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

    // ---- the current instances of the feature windows ----
    // Each feature folder opens its own windows through the window classes' own openers
    // (`CatsPopup::Open`, `FacilityBasePopup::Open`, `RewardPopup::Open`, ...), which make them here
    // with CreatePopup and keep the one open of a kind in these fields with Record.
    engine::Ref<CatsPopup> CurrentCatsPopup;
    engine::Ref<CatSelectPopup> CurrentCatSelectPopup;
    // The reward window's openers create the window and hand it here, which records it as
    // CurrentRewardPopup and appends the caller's onClose.
    void RecordRewardPopup(Popup* rewardPopup, std::function<void()> onClose = nullptr);

    // The facility windows' templates, by resource path.
    std::string NormalFacilityPopupPrefab = "Popup/NormalFacilityPopup";
    std::string CatHouseFaciltyPopupPrefab = "Popup/CatHouseFacilityPopup";
    std::string MarinaFaciltyPopupPrefab = "Popup/MarinaFacilityPopup";
    std::string ShipFaciltyPopupPrefab = "Popup/ShipFacilityPopup";
    std::string decoSetPopupPrefab = "Popup/DecoSetPopup";
    std::string FacilityUnlockPopupPrefab = "Popup/FacilityUnlockPopup";
    std::string SpecialAddOnInfoPopupPrefab = "Popup/SpecialAddOnInfoPopup";
    engine::Ref<FacilityBasePopup> CurrentFacilityPopup;
    engine::Ref<FacilityUnlockPopup> CurrentFacilityUnlockPopup;

    engine::Ref<DecoItemCraftPopup> CurrentDecoItemCraftPopup;
    engine::Ref<DecoItemCountPopup> CurrentDecoItemCountPopup;
    engine::Ref<EditModePopup> CurrentEditModePopup;
    engine::Ref<FloatingEditPopup> CurrentFloatingEditPopup;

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
