#include "quests/gift_popup.h"

#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/touch_block.h"
#include "foundation/widgets.h"
#include "platform/app/development_build.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "quests/gift_manager.h"
#include "quests/quest_window_opener.h"
#include "world/game_manager.h"

using namespace engine;
namespace ub = ui_build;
using ub::Sizes;

namespace {

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

GiftManager* Gifts() {
    return GiftManager::HasInstance() ? GiftManager::Instance() : nullptr;
}

void HideWaiting() {
    if (PopupManager* popups = Popups()) popups->HideWaitingPopup();
}

GiftItem* BuildGiftRow(GameObject* list) {
    Image* plate = ub::Plate(list, "GiftItem", 120);
    auto* row = plate->gameObject()->AddComponent<GiftItem>();
    row->icon = Ref<Image>(ub::Icon(plate->gameObject(), "icon", 84, GiftData::Icon()));
    row->titleText = Ref<Text>(ub::SizedLabel(plate->gameObject(), "titleText", "", 34, 100, -1, 1));
    ub::ActionButton(plate->gameObject(), "button", Locale::Get("ui.popup.gift.receive"),
                     UIStyle::ButtonKind::Yellow, 220, 84);
    return row;
}

GameObject* BuildGiftWindow() {
    GameObject* window = nullptr;
    GameObject* root = ub::TallWindow("GiftPopup", window, 920, 420);
    auto* popup = root->AddComponent<GiftPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(window, title, close, "ui.popup.gift.title");
    popup->closeButton = Ref<Button>(close);
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    GameObject* area = ub::ScrollArea(window, "Scroll", scroll, content, 240);
    (void)area;
    ub::Stack<VerticalLayoutGroup>(content, Sizes::Spacing, 4, TextAnchor::UpperCenter, true);
    BuildGiftRow(content);
    auto* list = content->AddComponent<GiftList>();
    list->rowBuilder = BuildGiftRow;
    list->scrollRect = Ref<ScrollRect>(scroll);
    popup->list = Ref<GiftList>(list);
    Text* empty = ub::SizedLabel(window, "noListLabel", Locale::Get("ui.popup.gift.empty"), 34, 120, -1, 1,
                                 TextAnchor::MiddleCenter);
    empty->gameObject()->AddComponent<LocaleText>()->key = "ui.popup.gift.empty";
    popup->noListLabel = Ref<GameObject>(empty->gameObject());
    GameObject* actions =
        ub::Row(window, "Actions", Sizes::ActionButtonHeight, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->receiveAllButton =
        Ref<Button>(ub::ActionButton(actions, "receiveAllButton", Locale::Get("ui.popup.gift.receiveall"),
                                     UIStyle::ButtonKind::Green, 360));
    return root;
}

// The catalogue's sample: two gifts with long titles, listed without asking the cloud.
Popup* OpenGiftSample(PopupManager&) {
    GiftPopup* popup = GiftPopup::Open();
    if (!popup) return nullptr;
    if (GiftManager* gifts = Gifts())
        gifts->giftBox.gifts = {
            GiftData{"Welcome back to the islands! A present from the harbour master", "100", "", "", "", ""},
            GiftData{"Spring festival: a basket of treats for every cat on the island", "", "hairball", "",
                     "", ""}};
    popup->UpdateList();
    return popup;
}

}  // namespace

void GiftItem::OnInit() {
    if (Data == GiftData{}) {
        engine::Log::Error("GiftItem: no Data!");
        return;
    }
    if (titleText) titleText->set_text(Data.title);
    if (icon) icon->set_sprite(ImageData::Get(GiftData::Icon()));
}

void GiftPopup::RegisterTemplates() {
    if (!PopupSamples::Has(TemplatePath)) PopupSamples::Register(TemplatePath, OpenGiftSample);
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildGiftWindow);
}

GiftPopup* GiftPopup::Open() { return quest_windows::OpenShown<GiftPopup>(); }

void GiftPopup::OnCreated() {
    Popup::OnCreated();
    Ref<GiftPopup> self(this);
    if (list)
        list->onClickItem = [self](GiftItem* row) {
            if (self) self->OnClickItem(row);
        };
    if (receiveAllButton)
        receiveAllButton->onClick.AddListener([self] {
            if (self) self->OnClickReceiveAll();
        });
    if (noListLabel) noListLabel->SetActive(false);
    if (receiveAllButton) receiveAllButton->gameObject()->SetActive(false);
}

void GiftPopup::Start() {
    Ref<GiftPopup> self(this);
    if (!GameManager::IsNetworkAvailable()) {
        if (PopupManager* popups = Popups())
            popups->AlertError("required_connection", nullptr, "error.title");
        Close();
        return;
    }
    if (!GiftAccountPort::Get().IsUserIdLinked()) {
        if (PopupManager* popups = Popups()) popups->AlertError("authnotlinked", nullptr, "error.title");
        Close();
        return;
    }
    if (noListLabel) noListLabel->SetActive(false);
    GiftManager* gifts = Gifts();
    if (!gifts) return;
    if (PopupManager* popups = Popups()) popups->ShowWaitingPopup(false);
    gifts->RefreshGift([self](bool) {
        HideWaiting();
        if (self) self->UpdateList();
    });
    onClose.Add([] {
        if (GiftManager* g = Gifts()) g->ShowNoti();
    });
}

void GiftPopup::UpdateList() {
    GiftManager* gifts = Gifts();
    const std::vector<GiftData> shown = gifts ? gifts->giftBox.gifts : std::vector<GiftData>{};
    if (list) list->ShowList(shown);
    if (noListLabel) noListLabel->SetActive(shown.empty());
    if (receiveAllButton) receiveAllButton->gameObject()->SetActive(shown.size() >= 2);
}

int GiftPopup::RowCount() const {
    return list ? static_cast<int>(list->GetList().size()) : 0;
}

void GiftPopup::OnClickItem(GiftItem* row) {
    GiftManager* gifts = Gifts();
    if (!gifts || !row || gifts->IsClaiming()) return;
    Ref<GiftPopup> self(this);
    Ref<GiftItem> bound(row);
    gifts->GetGift(row->Data, [self, bound](bool) {
        Log::Warning("GiftPopup OnClickItem!!!!");
        HideWaiting();
        if (bound) bound->Despawn();
        if (self) self->UpdateList();
    });
}

void GiftPopup::OnClickReceiveAll() {
    GiftManager* gifts = Gifts();
    if (!gifts || gifts->IsClaiming() || gifts->giftBox.gifts.empty()) return;
    Ref<GiftPopup> self(this);
    gifts->GetGift(gifts->giftBox.gifts, [self](bool) {
        HideWaiting();
        if (self) self->UpdateList();
    });
    TouchBlock::PreventTouchUntil(10);
}
