#include "devtools/add_item_popup.h"

#if VELMORA_DEVELOPMENT_BUILD
#include "devtools/admin_popup.h"
#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "player/developer_changes.h"
#include "player/wallet.h"

using namespace engine;

AddItemPopup* AddItemPopup::Open(bool costume) {
    if (!PopupManager::HasInstance()) return nullptr;
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<AddItemPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->SetMode(costume);
    popup->Show();
    return popup;
}

void AddItemPopup::OnShow() {
    // The flag stays set, so showing the window again adds no second listener, which would make
    // one press grant twice.
    if (listening_ || !okButton) return;
    listening_ = true;
    // The listener tests this reference first, so a press that arrives after the popup is gone
    // does nothing.
    Ref<AddItemPopup> self(this);
    okButton->onClick.AddListener([self] {
        if (self) self->OnClickOKButton();
    });
}

std::string AddItemPopup::DoneMessage(const std::string& key, int count) {
    return "아이템 " + key + " 를 " + std::to_string(count) + "개 넣었습니다";
}

void AddItemPopup::Refuse(const std::string& message) {
    if (PopupManager::HasInstance()) PopupManager::Instance()->Alert(ErrorTitle, message);
    TouchBlock::PreventTouchUntil(10);
}

bool AddItemPopup::OnClickOKButton() {
    const std::string key = idInputField ? idInputField->text() : std::string();
    const std::string countText = countInputField ? countInputField->text() : std::string();
    const std::optional<int> count = AdminPopup::ParseInteger(countText);
    if (!count) {
        Log::Error("invalid value count: " + countText);
        Refuse(BadCount);
        return false;
    }
    bool found = false;
    if (isCostume) {
        found = CostumeCataloguePort::Get().PartOf(key).has_value();
    } else if (const GameData* data = GameData::Instance()) {
        for (const InvenItemInfo& row : data->invenItems)
            if (row.name == key) {
                found = true;
                break;
            }
    }
    if (!found) {
        Log::Error("invalid item id: " + key);
        Refuse(isCostume ? BadCostume : BadItem);
        return false;
    }
    if (*count < 0) {
        // Taking away: never more than the player holds.
        const auto held = isCostume ? Wallet::FindCostumeItem(key) : Wallet::FindInvenItem(key);
        const int have = held ? held->value : 0;
        if (have + *count < 0) {
            Log::Error("invalid value count: " + countText + " (" + key + ": " + std::to_string(have) + " held)");
            Refuse(BadCount);
            return false;
        }
    }
    if (isCostume)
        Wallet::AddCostumeItem(key, *count, "default");
    else
        Wallet::AddInvenItem(key, *count, "default");
    DeveloperChanges::MarkSaveChanged();
    if (PopupManager::HasInstance()) PopupManager::Instance()->Alert(DoneTitle, DoneMessage(key, *count));
    Close();
    TouchBlock::PreventTouchUntil(10);
    return true;
}
#endif
