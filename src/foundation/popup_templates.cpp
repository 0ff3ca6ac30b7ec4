// The window templates built in code, and the popup layers.
#include "foundation/capture_and_blur_ui.h"
#include "foundation/game_data.h"
#include "foundation/item_info_popup.h"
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

// The root of a window: full screen, the backdrop image (which takes the touches behind the window)
// and, when asked, the blurred copy of the screen in that same image.
GameObject* WindowRoot(const std::string& name, bool blurred) {
    GameObject* root = Stretch(name, nullptr);
    auto* backdrop = root->AddComponent<engine::Image>();
    UIStyle::Dim(backdrop);
    if (blurred) root->AddComponent<CaptureAndBlurUI>()->blurImage = backdrop;
    return root;
}

GameObject* Panel(GameObject* root, glm::vec2 size) {
    engine::Image* panel = ui_build::Image("Window", root, {0, 0}, size);
    UIStyle::Panel(panel);
    return panel->gameObject();
}

engine::Text* TitleText(GameObject* window, float y) {
    // Clear of the close button in the corner.
    engine::Text* t = ub::Text("TitleText", window, {0, y}, {640, 90});
    UIStyle::Title(t);
    return t;
}

// The green "OK" button that closes the window.
void OkCloseButton(Popup* popup, GameObject* window, float y) {
    engine::Button* ok = ub::Button("CloseButton", window, {0, y}, {380, 120}, UIStyle::ButtonKind::Green,
                                    Locale::Get("ui.btn.ok"));
    popup->closeButton = ok;
    popup->closeButtonText = LabelOf(ok);
}

GameObject* BuildAlert() {
    BuildScope scope;
    GameObject* root = WindowRoot("AlertPopup", true);
    auto* popup = root->AddComponent<DialogPopup>();
    GameObject* window = Panel(root, {860, 620});
    popup->titleText = TitleText(window, 210);
    popup->messageText = ub::Text("MessageText", window, {0, 30}, {760, 240});
    OkCloseButton(popup, window, -210);
    return root;
}

GameObject* BuildConfirm() {
    BuildScope scope;
    GameObject* root = WindowRoot("ConfirmPopup", true);
    auto* popup = root->AddComponent<ConfirmPopup>();
    GameObject* window = Panel(root, {860, 720});
    popup->titleText = TitleText(window, 260);
    popup->messageText = ub::Text("MessageText", window, {0, 80}, {760, 230});

    GameObject* price = ub::Rect("ResourceGroup", window, {0, -80}, {400, 80});
    popup->resourceImage = ui_build::Image("ResourceImage", price, {-70, 0}, {72, 72});
    popup->resourceText = ub::Text("ResourceText", price, {50, 0}, {220, 80});
    popup->resourceGroup = price;

    engine::Button* yes = ub::Button("ConfirmButton", window, {175, -250}, {330, 120},
                                     UIStyle::ButtonKind::Green, Locale::Get("ui.btn.yes"));
    popup->confirmButton = yes;
    popup->confirmButtonText = LabelOf(yes);
    engine::Button* no = ub::Button("CancelButton", window, {-175, -250}, {330, 120},
                                    UIStyle::ButtonKind::Normal, Locale::Get("ui.btn.no"));
    popup->cancelButton = no;
    popup->closeButtonText = LabelOf(no);
    engine::Button* x = ub::Button("CloseButton", window, {385, 315}, {96, 96}, UIStyle::ButtonKind::Close);
    popup->closeButton = x;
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

    engine::Image* box = ui_build::Image("Window", root, {0, 0}, {920, 220});
    box->set_color(UIStyle::Palette("toast"));
    engine::Text* message = ub::Text("MessageText", box->gameObject(), {0, 0}, {840, 180});
    message->set_color(UIStyle::Palette("text.toast"));
    popup->messageText = message;
    engine::Image* next = ui_build::Image("NextImage", box->gameObject(), {420, -78}, {36, 36});
    next->raycastTarget = false;
    popup->nextImage = next;
    popup->useNextIndicator = true;
    return root;
}

GameObject* BuildWaiting() {
    BuildScope scope;
    GameObject* root = WindowRoot("WaitingPopup", false);
    auto* popup = root->AddComponent<Popup>();
    popup->openSfx = static_cast<int>(PopupSfx::None);
    // Nothing may be touched while the game waits, the back key included; HideWaitingPopup ends it.
    popup->preventClose = true;
    GameObject* window = ub::Rect("Window", root, {0, 0}, {400, 400});
    engine::Image* spinner = ui_build::Image("Spinner", window, {0, 40}, {120, 120});
    spinner->set_color(UIStyle::Palette("panel"));
    spinner->gameObject()->AddComponent<LoadingSpinner>();
    engine::Text* text =
        ub::Text("WaitingText", window, {0, -90}, {400, 80}, Locale::Get("ui.popup.waiting"));
    text->set_color(UIStyle::Palette("text.toast"));
    return root;
}

GameObject* BuildItemInfo() {
    BuildScope scope;
    GameObject* root = WindowRoot("ItemInfoPopup", true);
    auto* popup = root->AddComponent<ItemInfoPopup>();
    GameObject* window = Panel(root, {820, 760});
    engine::Image* slot = ui_build::Image("ItemView", window, {0, 160}, {240, 240});
    UIStyle::Panel(slot, true);
    auto* view = slot->gameObject()->AddComponent<InvenItemSlotView>();
    view->icon = ui_build::Image("Icon", slot->gameObject(), {0, 0}, {190, 190});
    view->countText = ub::Text("CountText", slot->gameObject(), {60, -95}, {140, 60});
    engine::Text* heart = ub::Text("FavoriteCat", slot->gameObject(), {-95, 95}, {70, 70}, "\u2665");
    heart->set_color(UIStyle::Palette("dot"));
    view->favoriteCat = heart->gameObject();
    popup->messageText = ub::Text("MessageText", window, {0, -90}, {740, 200});
    OkCloseButton(popup, window, -290);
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
