/*
 * Creates windows from their templates, registers them with the back-key handler and offers
 * ready-made dialogs, confirmations, toasts and a waiting window. CreatePopup hooks into onClose,
 * so a window leaves the back-key list as soon as its closing begins. The openers fill in texts,
 * labels and prices around a single show call and return null when no window could be made. The
 * waiting, item and reward windows are also remembered, so that the waiting one can be reused
 * while it is open.
 */
#include "foundation/popup_manager.h"

#include "foundation/back_button_handler.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

RectTransform* RectOf(Transform* t) {
    return dynamic_cast<RectTransform*>(t);
}

void PlaceAtOrigin(Transform* t) {
    if (auto* rt = RectOf(t)) rt->set_anchoredPosition3D({0, 0, 0});
    t->set_localScale({1, 1, 1});
}

// A press counts on the frame it begins, from the left button or a touch in its Began phase; a
// finger already held down does not.
bool PrimaryPointerPressed() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and registration

Popup* PopupManager::CreatePopup(const std::string& templatePath, std::function<void()> onClose) {
    return CreatePopup(DefaultPopupUILayer(), templatePath, std::move(onClose));
}

// Returns null when the template is absent or its root has no Popup; in the second case the
// instance is destroyed, so no stray object stays under the parent. The window comes back hooked
// up, but Show is left to the caller.
Popup* PopupManager::CreatePopup(Transform* parent, const std::string& templatePath,
                                 std::function<void()> onClose) {
    if (!Resources::Exists(templatePath)) {
        Log::Error("PopupManager: no window template at '" + templatePath + "'");
        return nullptr;
    }
    GameObject* go = Instantiate(Resources::Load(templatePath), parent);
    Popup* popup = go ? go->GetComponent<Popup>() : nullptr;
    if (!popup) {
        Log::Error("PopupManager: the template '" + templatePath + "' has no window on its root");
        if (go) Destroy(go);
        return nullptr;
    }
    if (popup->useCanvasCamera && popupUILayerCamera) {
        go->transform()->SetParent(popupUILayerCamera.get(), false);
        PlaceAtOrigin(go->transform());
    }
    // Tested after useCanvasCamera, so this placement wins when both flags apply. The window
    // becomes a sibling of `parent` instead of its child.
    if (popup->useSelfCanvas && parent && parent->parent()) {
        go->transform()->SetParent(parent->parent(), false);
        PlaceAtOrigin(go->transform());
    }
    Ref<PopupManager> self(this);
    Ref<Popup> window(popup);
    // The caller's callback runs first, and the manager or the window may be gone after it, hence
    // the Ref checks.
    popup->onClose.Add([self, window, onClose] {
        if (onClose) onClose();
        if (self && window) self->RemovePopup(window.get());
    });
    if (BackButtonHandler::HasInstance()) BackButtonHandler::Instance()->AddOpenedUI(go);
    return popup;
}

void PopupManager::RemovePopup(Popup* popup) {
    if (popup) BackButtonHandler::Unregister(popup->gameObject());
}

Popup* PopupManager::OpenPopup(const std::string& templatePath) {
    Popup* popup = CreatePopup(templatePath);
    if (popup) popup->Show();
    return popup;
}

// Looks at the last child of each layer only and knows a window by "Popup" in its name. A window
// with another object after it is not found, and an inactive one still counts.
bool PopupManager::ExistPopup() const {
    for (const RectTransform* layer : {popupUILayerOverlay.get(), popupUILayerCamera.get()}) {
        if (!layer || layer->children().empty()) continue;
        const Transform* last = layer->children().back();
        if (last && !last->gameObject()->IsDestroyed() &&
            last->gameObject()->name().find("Popup") != std::string::npos)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Generic dialogs

DialogPopup* PopupManager::Alert(const std::string& title, const std::string& message,
                                 std::function<void()> onClose) {
    auto* popup = CreatePopupAs<DialogPopup>(alertPopupPrefab, std::move(onClose));
    if (popup) popup->Show(title, message);
    return popup;
}

ConfirmPopup* PopupManager::Confirm(const std::string& title, const std::string& message,
                                    const std::string& confirmButtonText, const std::string& cancelButtonText,
                                    std::function<void()> onConfirm, std::function<void()> onClose) {
    auto* popup = CreatePopupAs<ConfirmPopup>(confirmPopupPrefab, std::move(onClose));
    if (!popup) return nullptr;
    popup->onConfirm.Add(std::move(onConfirm));
    popup->SetConfirmButtonText(confirmButtonText);
    popup->SetCloseButtonText(cancelButtonText);
    // Labels go in before showing; empty strings keep the template's own texts.
    popup->DialogPopup::Show(title, message);
    return popup;
}

ConfirmPopup* PopupManager::Confirm(const std::string& title, const std::string& message,
                                    const std::string& confirmButtonText, const std::string& cancelButtonText,
                                    std::function<void()> onConfirm, CurrencyType currency, int price,
                                    std::function<void()> onClose) {
    auto* popup = CreatePopupAs<ConfirmPopup>(confirmPopupPrefab, std::move(onClose));
    if (!popup) return nullptr;
    popup->onConfirm.Add(std::move(onConfirm));
    // Goes through SetResource, which turns on the price group that ConfirmPopup::OnCreated hides;
    // the overload without a price leaves it hidden.
    popup->SetCurrencyType(currency);
    popup->SetPrice(price);
    popup->SetConfirmButtonText(confirmButtonText);
    popup->SetCloseButtonText(cancelButtonText);
    popup->DialogPopup::Show(title, message);
    return popup;
}

// `title` and `error` are parts of locale keys, not texts to display: the error "timeout" is
// looked up as ui.popup.error.timeout.
DialogPopup* PopupManager::AlertError(const std::string& error, std::function<void()> onClose,
                                      const std::string& title) {
    return Alert(Locale::Get("ui.popup." + title), Locale::Get(Format("ui.popup.error.{0}", error)),
                 std::move(onClose));
}

// The error "timeout" gives the message key ui.popup.buy_failed.timeout.msg; the title key is
// fixed.
DialogPopup* PopupManager::AlertBuyFail(const std::string& error, std::function<void()> onClose) {
    return Alert(Locale::Get("ui.popup.buy_failed.title"),
                 Locale::Get(Format("ui.popup.buy_failed.{0}.msg", error)), std::move(onClose));
}

// ---------------------------------------------------------------------------------------------
// Toasts

MessagePopup* PopupManager::OpenMessagePopup(const std::string& message, float delay, float topMargin,
                                             float bottomMargin, bool showNext) {
    return OpenMessagePopup(DefaultPopupUILayer(), message, delay, topMargin, bottomMargin, showNext);
}

MessagePopup* PopupManager::OpenMessagePopup(Transform* parent, const std::string& message, float delay,
                                             float topMargin, float bottomMargin, bool showNext) {
    auto* toast = CreatePopupAs<MessagePopup>(parent, MessagePopupPrefab);
    if (!toast) return nullptr;
    toast->Show(message, topMargin, bottomMargin, showNext);
    // With a delay of zero or less the toast stays until the caller uses Close(delay) or
    // ForceClose, because the plain Close is refused.
    if (delay > 0) toast->Close(delay);
    return toast;
}

MessagePopup* PopupManager::OpenMessagePopup(const std::string& message, float delay,
                                             TextAnchor childAlignment) {
    auto* toast = CreatePopupAs<MessagePopup>(MessagePopupPrefab);
    if (!toast) return nullptr;
    toast->Show(message, childAlignment);
    if (delay > 0) toast->Close(delay);
    return toast;
}

// `msg` is taken by value so that the coroutine owns its copy; a reference could dangle once the
// routine is suspended.
Routine PopupManager::OpenMessageAndWaitForClick(std::string msg, float topMargin, float bottomMargin,
                                                 float preDelay, float closeDelay) {
    PopupManager* manager = Instance();
    if (!manager) co_return;
    // Delay 0 keeps the toast open until the press. It is held in a Ref because it may be
    // destroyed while the routine waits.
    Ref<MessagePopup> toast(manager->OpenMessagePopup(msg, 0, topMargin, bottomMargin, true));
    co_await WaitForSeconds{preDelay};
    // Polling starts only after preDelay, so the press that led to this message does not dismiss
    // it if it falls within that time.
    co_await WaitUntil(PrimaryPointerPressed);
    if (toast) toast->Close(closeDelay);
    // Covers the close delay and the toast's default fade of 1 s: a closeDelay of 0.5 waits 1.5 s.
    co_await WaitForSeconds{closeDelay + 1.0f};
}

// ---------------------------------------------------------------------------------------------
// Waiting window

Popup* PopupManager::ShowWaitingPopup(bool useTransparent) {
    // An open waiting window is returned again, while one that is already closing is replaced. A
    // transparent window turns visible on request, but a later transparent request does not hide a
    // visible one.
    if (Popup* open = CurrentWaitingPopup.get(); open && !open->IsClosing()) {
        if (!useTransparent && waitingTransparent_) {
            if (auto* image = open->GetComponent<Image>()) {
                Color c = image->color();
                image->set_color({c.r, c.g, c.b, waitingAlpha_});
            }
            // The `true` includes inactive objects, which is needed because the transparent mode
            // deactivated this text.
            if (auto* text = open->GetComponentInChildren<Text>(true)) text->gameObject()->SetActive(true);
            waitingTransparent_ = false;
        }
        return open;
    }
    Popup* popup = CreatePopup(WaitingPopupPrefab);
    if (!popup) return nullptr;
    CurrentWaitingPopup = popup;
    waitingTransparent_ = useTransparent;
    if (useTransparent) {
        if (auto* image = popup->GetComponent<Image>()) {
            Color c = image->color();
            // Keeps the template's alpha, say 0.6, for a later visible request to restore.
            waitingAlpha_ = c.a;
            image->set_color({c.r, c.g, c.b, 0.0f});
        }
        if (auto* text = popup->GetComponentInChildren<Text>(true)) text->gameObject()->SetActive(false);
    }
    popup->Show();
    return popup;
}

// Dismiss skips the animation but still runs onClose. Clearing the reference lets the next
// ShowWaitingPopup create a new window at once.
void PopupManager::HideWaitingPopup() {
    if (Popup* popup = CurrentWaitingPopup.get()) popup->Dismiss();
    CurrentWaitingPopup = nullptr;
    waitingTransparent_ = false;
}

// ---------------------------------------------------------------------------------------------
// Generic windows of the catalogue

ItemInfoPopup* PopupManager::OpenItemInfoPopup(const std::string& key, int count, bool isHidden) {
    // Checked before creation, so an unknown key leaves no window to clean up.
    if (!GameData::FindItem(key)) {
        Log::Error("OpenItemInfoPopup: no item row for the key '" + key + "'; nothing opens");
        return nullptr;
    }
    auto* popup = CreatePopupAs<ItemInfoPopup>(itemInfoPopupPrefab);
    if (!popup) return nullptr;
    Record(CurrentItemInfoPopup, popup);
    popup->Show(key, count, isHidden);
    return popup;
}

void PopupManager::RecordRewardPopup(Popup* rewardPopup, std::function<void()> onClose) {
    if (!rewardPopup) return;
    CurrentRewardPopup = rewardPopup;
    rewardPopup->onClose.Add(std::move(onClose));
    Ref<PopupManager> self(this);
    // Forgets the window when its closing begins, not when the hide animation ends, because
    // onClose runs first.
    rewardPopup->onClose.Add([self] {
        if (self) self->CurrentRewardPopup = nullptr;
    });
}
