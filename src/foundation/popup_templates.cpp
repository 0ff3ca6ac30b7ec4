// The window templates built in code, and the popup layers.
#include "foundation/capture_and_blur_ui.h"
#include "foundation/game_data.h"
#include "foundation/item_info_popup.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;
using ui_build::LabelOf;
using ui_build::Stretch;

namespace {

using Sizes = UIStyle::Sizes;

// The backdrop of a dialog shows the blurred screen behind it.
void Blur(GameObject* root) {
    if (auto* backdrop = root->GetComponent<engine::Image>())
        root->AddComponent<CaptureAndBlurUI>()->blurImage = backdrop;
}

// The title row: the title across the dialog, clear of the close button in its corner when there is
// one (the button stands in the row, so a long title shrinks before it reaches it).
engine::Text* TitleRow(GameObject* panel, Popup* popup, bool withClose) {
    GameObject* row = ub::Row(panel, "Heading", Sizes::CloseButton, Sizes::Spacing, TextAnchor::MiddleCenter);
    // A part as wide as the close button keeps the title centred on the dialog.
    if (withClose) ub::Sized(ub::Rect("Balance", row), Sizes::CloseButton, Sizes::CloseButton);
    engine::Text* title = ub::Title(row, "TitleText", "", Sizes::TitleText, TextAnchor::MiddleCenter);
    if (withClose) popup->closeButton = ub::CloseButton(row);
    return title;
}

// The message under the title: it wraps and shrinks to fit its box.
engine::Text* MessageText(GameObject* panel, float height) {
    return ub::SizedLabel(panel, "MessageText", "", Sizes::BodyText + 4, height, -1, 1,
                          TextAnchor::MiddleCenter);
}

// A dialog at least `minHeight` tall, its buttons on its bottom edge: a short message leaves the
// buttons where a long one puts them (the input scripts tap them there).
void KeepHeight(GameObject* panel, float minHeight) {
    ub::Size(panel, -1, -1)->set_minHeight(minHeight);
    ub::Spacer(panel, "Gap", true);
}

// The green "OK" button that closes the window, in a row of its own.
void OkCloseButton(Popup* popup, GameObject* panel) {
    GameObject* row =
        ub::Row(panel, "Buttons", Sizes::ActionButtonHeight + 10, Sizes::Spacing, TextAnchor::MiddleCenter);
    engine::Button* ok =
        ub::ActionButton(row, "CloseButton", Locale::Get("ui.btn.ok"), UIStyle::ButtonKind::Green, 380);
    popup->closeButton = ok;
    popup->closeButtonText = LabelOf(ok);
}

GameObject* BuildAlert() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("AlertPopup", panel, 860);
    Blur(root);
    auto* popup = root->AddComponent<DialogPopup>();
    popup->titleText = TitleRow(panel, popup, false);
    popup->messageText = MessageText(panel, 240);
    KeepHeight(panel, 620);
    OkCloseButton(popup, panel);
    return root;
}

GameObject* BuildConfirm() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("ConfirmPopup", panel, 860);
    Blur(root);
    auto* popup = root->AddComponent<ConfirmPopup>();
    popup->titleText = TitleRow(panel, popup, true);
    popup->messageText = MessageText(panel, 230);
    KeepHeight(panel, 720);

    // The price: the currency's icon before the amount, centred; hidden when the question costs nothing.
    GameObject* price = ub::Row(panel, "ResourceGroup", 80, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->resourceImage = ub::Icon(price, "ResourceImage", 72);
    popup->resourceText = ub::SizedLabel(price, "ResourceText", "", Sizes::HeadingText, 80, -1, 0);
    popup->resourceGroup = price;

    ub::Answers(panel, popup, Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"));
    return root;
}

GameObject* BuildMessage() {
    BuildScope scope;
    GameObject* root = Stretch("MessagePopup", nullptr);
    auto* popup = root->AddComponent<MessagePopup>();
    popup->canvasGroup = root->AddComponent<CanvasGroup>();
    auto* layout = root->AddComponent<VerticalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    popup->layout = layout;
    popup->openSfx = static_cast<int>(PopupSfx::None);

    // The toast: its text and, in the corner below it, the mark that a press goes on.
    engine::Image* box = ui_build::Image("Window", root, {0, 0}, {920, 220});
    box->set_color(UIStyle::Palette("toast"));
    ub::Stack<VerticalLayoutGroup>(box->gameObject(), 0, Sizes::RowPadding, TextAnchor::MiddleCenter, true);
    engine::Text* message = ub::SizedLabel(box->gameObject(), "MessageText", "", Sizes::BodyText + 4, 150, -1,
                                           1, TextAnchor::MiddleCenter);
    message->set_color(UIStyle::Palette("text.toast"));
    popup->messageText = message;
    GameObject* foot = ub::Row(box->gameObject(), "Foot", 36, 0, TextAnchor::MiddleRight);
    engine::Image* next = ub::Icon(foot, "NextImage", 36);
    popup->nextImage = next;
    popup->useNextIndicator = true;
    return root;
}

GameObject* BuildWaiting() {
    BuildScope scope;
    GameObject* root = Stretch("WaitingPopup", nullptr);
    UIStyle::Dim(root->AddComponent<engine::Image>());
    auto* popup = root->AddComponent<Popup>();
    popup->openSfx = static_cast<int>(PopupSfx::None);
    // Nothing may be touched while the game waits, the back key included; HideWaitingPopup ends it.
    popup->preventClose = true;
    GameObject* window = ub::Rect("Window", root, {0, 0}, {400, 400});
    ub::Stack<VerticalLayoutGroup>(window, 30, 0, TextAnchor::MiddleCenter, false);
    window->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    engine::Image* spinner = ub::Icon(window, "Spinner", 120);
    spinner->set_color(UIStyle::Palette("panel"));
    spinner->gameObject()->AddComponent<LoadingSpinner>();
    engine::Text* text = ub::SizedLabel(window, "WaitingText", Locale::Get("ui.popup.waiting"),
                                        Sizes::BodyText + 4, 80, 400, 0, TextAnchor::MiddleCenter);
    text->set_color(UIStyle::Palette("text.toast"));
    return root;
}

GameObject* BuildItemInfo() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("ItemInfoPopup", panel, 820);
    Blur(root);
    auto* popup = root->AddComponent<ItemInfoPopup>();
    // The item's slot, centred: its picture, the count in its lower corner and the heart of a cat's
    // favourite in the upper one.
    GameObject* slotRow = ub::Row(panel, "ItemRow", 240, 0, TextAnchor::MiddleCenter);
    engine::Image* slot = ui_build::Image("ItemView", slotRow, {0, 0}, {240, 240});
    UIStyle::Panel(slot, true);
    ub::Size(slot->gameObject(), 240, 240);
    ub::Stack<VerticalLayoutGroup>(slot->gameObject(), 0, 12, TextAnchor::MiddleCenter, true);
    auto* view = slot->gameObject()->AddComponent<InvenItemSlotView>();
    view->icon = ub::Fill(slot->gameObject(), "Icon");
    view->icon->preserveAspect = true;
    ub::RectOf(view->icon->gameObject())->set_sizeDelta({-50, -50});
    GameObject* top = ub::Row(slot->gameObject(), "Top", 60, 0, TextAnchor::MiddleLeft);
    engine::Text* heart = ub::SizedLabel(top, "FavoriteCat", "\u2665", Sizes::HeadingText, 60, 60, 0);
    heart->set_color(UIStyle::Palette("dot"));
    view->favoriteCat = heart->gameObject();
    ub::Spacer(slot->gameObject(), "Middle", true);
    view->countText = ub::SizedLabel(slot->gameObject(), "CountText", "", Sizes::BodyText, 52, -1, 1,
                                     TextAnchor::MiddleRight);
    popup->messageText = MessageText(panel, 200);
    KeepHeight(panel, 760);
    OkCloseButton(popup, panel);
    return root;
}

GameObject* Layer(const std::string& canvasName, const std::string& layerName, Transform* parent,
                  int sortingOrder, Camera* camera) {
    GameObject* go = GameObject::CreateWith<RectTransform>(canvasName, parent);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    if (camera) {
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
    }
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // The whole reference screen fits on any screen shape (a wide window shows windows whole).
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    go->AddComponent<GraphicRaycaster>();
    return Stretch(layerName, go);
}

// The keys of the string table that start with `prefix`.
std::vector<std::string> KeysUnder(const std::string& prefix) {
    std::vector<std::string> keys;
    for (const StringData* row : StringData::All())
        if (row->stringKey.rfind(prefix, 0) == 0) keys.push_back(row->stringKey);
    return keys;
}

// The window titles among the keys under `prefix` (the rows whose key names a title).
std::vector<std::string> TitleKeysUnder(const std::string& prefix) {
    std::vector<std::string> keys;
    for (const std::string& key : KeysUnder(prefix))
        if (key.find("title") != std::string::npos) keys.push_back(key);
    return keys;
}

void RegisterSamples() {
    // The longest error title and message the game can show.
    PopupSamples::Register("Popup/AlertPopup", [](PopupManager& m) -> Popup* {
        return m.Alert(PopupSamples::LongestText(KeysUnder("ui.popup.error.title")),
                       PopupSamples::LongestText(KeysUnder("ui.popup.error.")));
    });
    PopupSamples::Register("Popup/ConfirmPopup", [](PopupManager& m) -> Popup* {
        // The longest title over the longest message of the windows' rows.
        return m.Confirm(
            PopupSamples::LongestText(TitleKeysUnder("ui.popup.")),
            PopupSamples::LongestText(KeysUnder("ui.popup.")), "", "", [] {}, CurrencyType::Gem, 999999);
    });
    PopupSamples::Register("Popup/MessagePopup", [](PopupManager& m) -> Popup* {
        return m.OpenMessagePopup(PopupSamples::LongestText(KeysUnder("ui.popup.error.")), 0);
    });
    PopupSamples::Register("Popup/WaitingPopup",
                           [](PopupManager& m) -> Popup* { return m.ShowWaitingPopup(); });
    // The item whose explanation is the longest, with a count of four digits.
    PopupSamples::Register("Popup/ItemInfoPopup", [](PopupManager& m) -> Popup* {
        std::string best;
        size_t bestLength = 0;
        for (const InvenItemInfo& item : GameData::Instance()->invenItems) {
            const std::string key = ItemInfoPopup::ExplanationKey(item.category, item.name);
            const size_t n = key.empty() ? 0 : Locale::Get(key).size();
            if (best.empty() || n > bestLength) {
                best = item.name;
                bestLength = n;
            }
        }
        return m.OpenItemInfoPopup(best, 8888);
    });
}

}  // namespace

void RegisterPopupTemplates() {
    Resources::RegisterTemplate("Popup/AlertPopup", BuildAlert);
    Resources::RegisterTemplate("Popup/ConfirmPopup", BuildConfirm);
    Resources::RegisterTemplate("Popup/MessagePopup", BuildMessage);
    Resources::RegisterTemplate("Popup/WaitingPopup", BuildWaiting);
    Resources::RegisterTemplate("Popup/ItemInfoPopup", BuildItemInfo);
    RegisterSamples();
}

PopupManager* PopupManager::Build(Transform* parent) {
    RegisterPopupTemplates();
    if (!FindObjectOfType<BackButtonHandler>(true))
        GameObject::Create("BackButtonHandler", parent)->AddComponent<BackButtonHandler>();
    GameObject* uiCamera = GameObject::Find("UICamera");
    GameObject* cameraLayer = Layer("PopupCameraCanvas", "PopupUILayerCamera", parent, 90,
                                    uiCamera ? uiCamera->GetComponent<Camera>() : nullptr);
    GameObject* overlayLayer = Layer("PopupCanvas", "PopupUILayerOverlay", parent, 100, nullptr);
    auto* manager = GameObject::Create("PopupManager", parent)->AddComponent<PopupManager>();
    manager->popupUILayerOverlay = ui_build::RectOf(overlayLayer);
    manager->popupUILayerCamera = ui_build::RectOf(cameraLayer);
    return manager;
}
