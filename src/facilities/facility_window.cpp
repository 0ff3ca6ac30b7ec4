#include "facilities/facility_window.h"

#include "facilities/cat_house_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/island_info_popup.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/observable.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"

using namespace engine;

namespace {}  // namespace

// ---- the shared window ---------------------------------------------------------------------------

void FacilityWindow::Show(Facility* shown) {
    FacilityBasePopup::Show(shown);
    if (!shown || !shown->data) return;
    Ref<FacilityWindow> self(this);
    // The price buttons follow the gold.
    Wallet::Golds()
        .Subscribe([self](double) {
            if (self && self->facility) self->UpdateDisplay();
        })
        .AddTo(gameObject());
    const std::string& key = shown->data->key;
    if (facilityDescription) facilityDescription->set_text(Locale::Get("facilityName." + key + ".desc"));
    if (levelText) levelText->set_text(Format("Lv.{0}", shown->data->level));
}

void FacilityWindow::SetPrice(Button* button, double cost, bool condition) {
    if (!button) return;
    if (Text* label = ui_build::LabelOf(button)) label->set_text(Numbers::NumberFormat(cost));
    button->set_interactable(condition && Wallet::HaveGold(cost));
}

// ---- opening by key ----------------------------------------------------------------------------------

void RegisterMarinaAndIslandWindowTemplates() {
    // OpenFacilityWindow runs this function on every opening, so the samples below are added only
    // where none exists under the path.
    RegisterCatHouseAndShipTemplates();
    MarinaFacilityPopup::RegisterTemplate();
    IslandInfoPopup::RegisterTemplates();
    // Samples: the built facility of each window's kind, the island of the save.
    for (const std::string& path : {CatHouseFacilityPopup::TemplatePath, ShipFacilityPopup::TemplatePath,
                                    MarinaFacilityPopup::TemplatePath})
        if (!PopupSamples::Has(path))
            PopupSamples::Register(path, [path](PopupManager&) -> Popup* {
                // The path is captured by value because the loop's list no longer exists when the
                // sample is opened. If no facility fits, the sample yields null instead of a
                // window.
                Facility* f = SampleFacility(path, false);
                return f ? FacilityBasePopup::Open(f) : nullptr;
            });
    if (!PopupSamples::Has(IslandInfoPopup::TemplatePath))
        PopupSamples::Register(IslandInfoPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return IslandInfoPopup::Open(); });
    if (!PopupSamples::Has(TransferPopup::TemplatePath))
        PopupSamples::Register(TransferPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return TransferPopup::Open(); });
}

FacilityBasePopup* OpenFacilityWindow(Facility* facility) {
    // Asking HasInstance first means that a missing popup manager gives null here, before any
    // template is registered.
    if (!facility || !PopupManager::HasInstance()) return nullptr;
    RegisterMarinaAndIslandWindowTemplates();
    return FacilityBasePopup::Open(facility);
}

// ---- the main screen's entries -------------------------------------------------------------------

void InstallMarinaWindowLinks() {
    struct Installed {
        bool done = false;
    };
    static EngineStatic<Installed> installed;
    if (installed->done) return;
    installed->done = true;
    // The popup manager's facility opener finds these windows by key. (The skip timer's saved
    // cool-downs are the player state's port, installed with the popups' links.)
    RegisterMarinaAndIslandWindowTemplates();
}
