/*
 * Builds the window about a cat kind in code and fills it when it opens. Open makes sure the
 * builder is registered, has the popup manager create the window from that template, and hands the
 * kind key to Show. Show writes into the references the builder stored on the component, and skips
 * a part whose reference is empty.
 */
#include "cats/additional_cat_info_popup.h"

#include "cats/cats_popup_layout.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
using namespace cat_layout;
namespace ub = ui_build;

AdditionalCatInfoPopup* AdditionalCatInfoPopup::Open(const std::string& catKey) {
    if (!PopupManager::HasInstance()) return nullptr;
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<AdditionalCatInfoPopup>(TemplatePath);
    if (popup) popup->Show(catKey);
    return popup;
}

// One key drives all three parts: for a kind `k` the picture is "Cat.k", the name "catName.k" and
// the text "ui.AdditionalCatInfoPopup.k".
void AdditionalCatInfoPopup::Show(const std::string& catName) {
    Popup::Show();
    if (catThumnail) catThumnail->set_sprite(UIStyle::Icon("Cat." + catName));
    if (nameText) nameText->set_text(Locale::Get("catName." + catName));
    if (contentsText) contentsText->set_text(Locale::Get("ui.AdditionalCatInfoPopup." + catName));
}

namespace {

GameObject* BuildAdditionalCatInfoPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    // DialogWindow hands back the inner container in `panel`; the header and the text go in there,
    // not under the root.
    GameObject* root = DialogWindow("AdditionalCatInfoPopup", panel, 860);
    auto* popup = root->AddComponent<AdditionalCatInfoPopup>();
    GameObject* header = HBox("Header", panel, 14, 0, TextAnchor::MiddleLeft);
    Size(header, -1, 140);
    popup->catThumnail = Ref<Image>(Icon(header, "catThumnail", 130));
    Text* name = Label(header, "nameText", "", 46, TextAnchor::MiddleLeft, false);
    UIStyle::Title(name);
    name->alignment = TextAnchor::MiddleLeft;
    Size(name->gameObject(), 300, 120, 1);
    popup->nameText = Ref<Text>(name);
    popup->closeButton = CloseButton(header);
    Text* contents = Label(panel, "contentsText", "", 32, TextAnchor::UpperLeft);
    Size(contents->gameObject(), -1, 360);
    popup->contentsText = Ref<Text>(contents);
    return root;
}

}  // namespace

void AdditionalCatInfoPopup::RegisterTemplates() {
    // Open calls this each time, so the check keeps the path from being registered twice.
    if (!Resources::Exists(TemplatePath))
        Resources::RegisterTemplate(TemplatePath, BuildAdditionalCatInfoPopup);
}
