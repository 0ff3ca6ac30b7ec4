#include "facilities/facility_window.h"

#include "facilities/facility_popups.h"

#include "facilities/cat_house_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_links.h"
#include "facilities/facility_manager.h"
#include "facilities/island_info_popup.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_builder.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/observable.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "world/main_ui.h"

using namespace engine;

namespace {

EngineStatic<Ref<Popup>> currentWindow;

template <class T>
T* Create(const std::string& path) {
    return PopupManager::HasInstance() ? PopupManager::Instance()->CreatePopupAs<T>(path) : nullptr;
}

}  // namespace

// ---- the shared window ---------------------------------------------------------------------------

void FacilityWindow::OnCreated() {
    Popup::OnCreated();
}

void FacilityWindow::Show(Facility* shown) {
    Popup::Show();
    facility = Ref<Facility>(shown);
    if (!shown || !shown->data) return;
    std::shared_ptr<FacilityData> record = shown->data;
    Ref<FacilityWindow> self(this);
    const uint64_t id = record->onUpgrade.Subscribe([self] {
        if (self) self->UpdateDisplay();
    });
    onClose.Add([record, id] { record->onUpgrade.Unsubscribe(id); });
    // The price buttons follow the gold.
    PlayData::Golds()
        .Subscribe([self](double) {
            if (self && self->facility) self->UpdateDisplay();
        })
        .AddTo(gameObject());
    const std::string& key = record->key;
    if (nameText) nameText->set_text(Locale::Get("facilityName." + key));
    if (facilityThumbnail) facilityThumbnail->set_sprite(ImageData::Get("Facility." + key));
    if (facilityDescription) facilityDescription->set_text(Locale::Get("facilityName." + key + ".desc"));
    if (levelText) levelText->set_text(Format("Lv.{0}", record->level));
}

void FacilityWindow::Update() {}

void FacilityWindow::SetPrice(Button* button, double cost, bool condition) {
    if (!button) return;
    if (Text* label = ui_build::LabelOf(button)) label->set_text(Numbers::NumberFormat(cost));
    button->set_interactable(condition && PlayData::HaveGold(cost));
}

// ---- opening by key ----------------------------------------------------------------------------------

Ref<Popup>& CurrentFacilityWindow() {
    return *currentWindow;
}

Popup* OpenFacilityWindow(Facility* facility) {
    if (!facility || !facility->data || !PopupManager::HasInstance()) return nullptr;
    const std::string& key = facility->data->key;
    FacilityWindow* window = nullptr;
    if (key == "catHouse" || key == "marina" || key == "ship01" || key == "ship02") {
        RegisterCatHouseAndShipTemplates();
        MarinaFacilityPopup::RegisterTemplate();
        if (MainUI::HasInstance()) MainUI::Instance()->ShowUI(false, 1, false, false);
        if (key == "catHouse")
            window = Create<CatHouseFacilityPopup>(CatHouseFacilityPopup::TemplatePath);
        else if (key == "marina")
            window = Create<MarinaFacilityPopup>(MarinaFacilityPopup::TemplatePath);
        else
            window = Create<ShipFacilityPopup>(ShipFacilityPopup::TemplatePath);
    } else {
        auto& open = FacilityLinks::Get().openFacilityPopup;
        if (open) open(facility);
        return nullptr;
    }
    if (!window) return nullptr;
    window->Show(facility);
    PopupManager::Instance()->Record(CurrentFacilityWindow(), static_cast<Popup*>(window));
    return window;
}

// ---- the main screen's entries -------------------------------------------------------------------

void InstallSpecialFacilityWindowLinks() {
    struct Installed {
        bool done = false;
    };
    static EngineStatic<Installed> installed;
    if (installed->done) return;
    installed->done = true;
    InstallFacilityPopupLinks();
    MainUI::Sources& s = MainUI::sources();
    if (!s.isMarinaIdle) s.isMarinaIdle = [] { return MarinaManager::IsMarinaIdle(); };
    if (!s.isMarinaVisitReady) s.isMarinaVisitReady = [] { return MarinaManager::IsMarinaVisitReady(); };
    if (!s.isMarinaAdAvailable) s.isMarinaAdAvailable = [] { return MarinaManager::IsMarinaAdAvailable(); };
    if (!s.updateMarinaButton)
        s.updateMarinaButton = [] {
            if (!MainUI::HasInstance()) return;
            if (auto* badge = MarinaShortcutButton::AttachTo(MainUI::Instance()->marinaButton.get()))
                badge->UpdateUI();
        };
    // The marina's and the island's windows; every other button goes where it went before.
    auto previousWindow = s.openWindow;
    s.openWindow = [previousWindow](const std::string& handler) {
        FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
        if (handler == "OpenMarinaPopup") {
            if (facilities) OpenFacilityWindow(facilities->Marina());
        } else if (handler == "OpenIslandInfoPopup") {
            IslandInfoPopup::Open();
        } else if (previousWindow) {
            previousWindow(handler);
        }
    };
    // Taps on these facilities open their own windows.
    FacilityLinks& links = FacilityLinks::Get();
    auto previousTap = links.openFacilityPopup;
    links.openFacilityPopup = [previousTap](Facility* f) {
        const std::string key = f && f->data ? f->data->key : std::string();
        if (key == "catHouse" || key == "marina" || key == "ship01" || key == "ship02")
            OpenFacilityWindow(f);
        else if (previousTap)
            previousTap(f);
    };
    // The skip timer counts the save's named cool-downs on the server clock.
    CooldownTimer::SetLeftCooldownSource(
        [](const std::string& id) { return PlayData::LeftCooldown(id).ticks; });
    // The marina closes the open facility window before an arrival is watched.
    MarinaManager::Links& marina = MarinaManager::links();
    if (!marina.closeFacilityPopup)
        marina.closeFacilityPopup = [] {
            Popup* open = CurrentFacilityWindow().get();
            if (!open) return false;
            open->Close();
            return true;
        };
    if (!marina.updateFacilityPopup)
        marina.updateFacilityPopup = [] {
            if (auto* window = dynamic_cast<FacilityWindow*>(CurrentFacilityWindow().get()))
                window->UpdateDisplay();
        };
}
