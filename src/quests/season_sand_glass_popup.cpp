#include "quests/season_sand_glass_popup.h"

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"
#include "rules/season_event.h"

using namespace engine;
namespace ub = ui_build;
using ub::Sizes;

namespace {

EngineStatic<Ref<BuySandGlassPopup>> current;

GameObject* BuildWindow() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("BuySandGlassPopup", panel, 860);
    auto* popup = root->AddComponent<BuySandGlassPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(panel, title, close);
    popup->titleText = Ref<Text>(title);
    popup->closeButton = Ref<Button>(close);
    popup->messageText = Ref<Text>(
        ub::SizedLabel(panel, "MessageText", "", Sizes::BodyText + 4, 200, -1, 1, TextAnchor::MiddleCenter));
    // What one sand glass gives, then its price in gems.
    GameObject* glass = ub::Row(panel, "SandGlass", 90, Sizes::Spacing, TextAnchor::MiddleCenter);
    ub::Icon(glass, "SandGlassIcon", 80, "Resource.sandGlass");
    ub::SizedLabel(glass, "SandGlassAmount", "x1", Sizes::HeadingText, 80, -1, 0);
    GameObject* price = ub::Row(panel, "ResourceGroup", 80, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->resourceImage = Ref<Image>(ub::Icon(price, "ResourceImage", 72));
    popup->resourceText = Ref<Text>(ub::SizedLabel(price, "ResourceText", "", Sizes::HeadingText, 80, -1, 0));
    popup->resourceGroup = Ref<GameObject>(price);
    ub::Answers(panel, popup, Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"));
    // Names of their own: the refresh window's answers stand under this window's.
    popup->confirmButton->gameObject()->set_name("BuySandGlassYes");
    popup->cancelButton->gameObject()->set_name("BuySandGlassNo");
    return root;
}

}  // namespace

void BuySandGlassPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildWindow);
}

BuySandGlassPopup* BuySandGlassPopup::Current() {
    BuySandGlassPopup* window = current->get();
    return window && !window->IsClosing() ? window : nullptr;
}

BuySandGlassPopup* BuySandGlassPopup::Open(const std::string& title, const std::string& message,
                                           std::function<void()> onConfirm) {
    if (!PopupManager::HasInstance()) return nullptr;
    RegisterTemplate();
    auto* window = PopupManager::Instance()->CreatePopupAs<BuySandGlassPopup>(TemplatePath);
    if (!window) {
        Log::Error("BuySandGlassPopup: no window template " + TemplatePath);
        return nullptr;
    }
    window->SetTitle(title);
    window->SetMessage(message);
    window->AddConfirmCallback(std::move(onConfirm));
    window->Show();
    return window;
}

void BuySandGlassPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    *current = Ref<BuySandGlassPopup>(this);
}

void BuySandGlassPopup::AddConfirmCallback(std::function<void()> onSuccess) {
    if (onSuccess) onConfirm.Add(std::move(onSuccess));
}

void BuySandGlassPopup::OnShow() {
    SetCurrencyType(CurrencyType::Gem);
    SetPrice(rules::SandGlassGemPrice);
    RefreshUI();
}

void BuySandGlassPopup::RefreshUI() {
    if (confirmButton) confirmButton->set_interactable(Wallet::HaveGem(rules::SandGlassGemPrice));
}

void BuySandGlassPopup::OnClickConfirmButton() {
    // The button is off without the gems; a press that still arrives buys nothing.
    if (!Wallet::HaveGem(rules::SandGlassGemPrice)) {
        RefreshUI();
        return;
    }
    ConfirmPopup::OnClickConfirmButton();
}
