#include "facilities/normal_facility_popup.h"

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/upgrade_button.h"
#include "facilities/world_facility_ui.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"

using namespace engine;

namespace {
// The shown bonus of one add-on level (the table's own figure in double precision, so the labels
// read +30%, +60%).
constexpr double AddOnBonusPerLevel = 0.3;
}  // namespace

// ---- special add-ons ------------------------------------------------------------------------------

GameObject* SpecialAddOnItem::GoldBonus() const {
    // Gives null when the text is unset or has no parent, so callers test the result before
    // switching the badge.
    if (!goldBonusText) return nullptr;
    Transform* parent = goldBonusText->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

void SpecialAddOnItem::Init(const std::shared_ptr<InvenItemData>& entry) {
    EnsureBound();
    // Recorded before the base Init because OnInit branches on it. A missing entry and an owned
    // entry with count 0 both carry the value 0, so only this flag tells them apart.
    hasEntry_ = static_cast<bool>(entry);
    ListItemRenderer<InvenItemData>::Init(entry ? *entry : InvenItemData{key, 0});
}

void SpecialAddOnItem::OnInit() {
    if (thumbnail) {
        thumbnail->set_sprite(ImageData::Get("FacilityAddOn." + key));
        // Back to full colour first, so a row that was dimmed earlier does not stay dark once an
        // entry exists.
        thumbnail->set_color({1, 1, 1, 1});
    }
    GameObject* badge = GoldBonus();
    if (hasEntry_) {
        Log::Warning(Format("OnInit: {0}, {1}", key, Data.value));
        // An entry with count 0 keeps the picture in full colour but shows neither badge nor
        // level.
        const bool any = Data.value > 0;
        if (badge) badge->SetActive(any);
        if (levelText) {
            levelText->gameObject()->SetActive(any);
            levelText->set_text(Format("Lv.{0}", Data.value));
        }
        // Count 2 gives 2 * 0.3 * 100, shown as "+60%".
        if (goldBonusText) goldBonusText->set_text(Format("+{0}%", Data.value * AddOnBonusPerLevel * 100));
    } else {
        if (badge) badge->SetActive(false);
        if (levelText) levelText->gameObject()->SetActive(false);
        // A dim silhouette of what the player has not found yet.
        if (thumbnail) thumbnail->set_color({0, 0, 0, 0.2f});
    }
}

void FacilitySpecialAddOnUI::Init(Facility* facility) {
    if (!templateParent || !rowBuilder || !facility || !facility->data) return;
    for (int n = 1; n <= 2; ++n) {
        const std::string key = FacilityBaseData::SpecialAddOnItemKey(facility->data->key, n);
        SpecialAddOnItem* item = nullptr;
        {
            // The row's parts are all there before it wakes.
            BuildScope scope;
            item = rowBuilder(templateParent->gameObject());
        }
        if (!item) continue;
        item->gameObject()->set_name(key);
        item->SetKey(key);
        item->Init(Wallet::FindInvenItem(key));
        item->Show(true);
        addOns.push_back(Ref<SpecialAddOnItem>(item));
    }
}

void SpecialAddOnInfoPopup::OnShow() {
    // Index 0 is level 1, hence i + 1. The format rounds to a whole number, which matters for
    // level 3: 3 * 0.3 lands a hair under 0.9 in double precision, yet the label reads "+90%".
    for (size_t i = 0; i < bonusTexts.size(); ++i)
        if (bonusTexts[i]) bonusTexts[i]->set_text(Format("+{0:0}%", (i + 1) * AddOnBonusPerLevel * 100));
}

// ---- the window -----------------------------------------------------------------------------------

void NormalFacilityPopup::OnCreated() {
    FacilityBasePopup::OnCreated();
    if (UpgradeListMain) UpgradeButtonMain = UpgradeListMain->GetComponentInChildren<UpgradeButton>(true);
    if (UpgradeListSeat) UpgradeButtonSeat = UpgradeListSeat->GetComponentInChildren<UpgradeButton>(true);
    WireMainUpgrade();
    // The listener keeps a Ref and tests it before the call, so it does nothing when the window is
    // no longer there.
    Ref<NormalFacilityPopup> self(this);
    if (UpgradeButtonSeat)
        UpgradeButtonSeat->AddOnClickListener([self] {
            if (self) self->AddSeat();
        });
    if (specialAddOnInfoButton)
        specialAddOnInfoButton->onClick.AddListener([] { SpecialAddOnInfoPopup::Open(); });
}

// A hold action runs at once on pointer down and then repeats from the button's Update while the
// press lasts. The seat button uses a click listener instead, so one tap asks for one seat.
void NormalFacilityPopup::WireMainUpgrade() {
    Ref<NormalFacilityPopup> self(this);
    if (UpgradeButtonMain)
        UpgradeButtonMain->AddOnHoldListener([self] {
            if (self) self->Upgrade();
        });
}

Transform* NormalFacilityPopup::FavoriteCatLock() const {
    return favoriteCatLock ? favoriteCatLock->transform() : nullptr;
}

void NormalFacilityPopup::Show(Facility* target) {
    // The base goes first; everything below reads the stored facility rather than the argument.
    FacilityBasePopup::Show(target);
    if (!facility || !facility->data) return;
    if (specialAddOnUI) specialAddOnUI->Init(facility.get());
    const std::string& key = facility->data->key;
    if (facilityDescription) facilityDescription->set_text(Locale::Get("facilityName." + key + ".desc"));
    // Without a table row the icons simply keep the sprites they had.
    if (const ::FacilityBaseData* row = facility->data->FacilityBaseData()) {
        const Sprite icon = ImageData::Get("ScoreType." + Enums::Name(row->scoreType));
        if (scoreTypeIconInfo) scoreTypeIconInfo->set_sprite(icon);
        if (scoreTypeIconList) scoreTypeIconList->set_sprite(icon);
    }
    // The label out in the world follows the window: shown here, closed again in OnClose.
    if (WorldFacilityUI* label = WorldFacilityUI::Current()) label->Show(facility.get());
}

void NormalFacilityPopup::OnClose(bool exitFocus) {
    FacilityBasePopup::OnClose(exitFocus);
    if (WorldFacilityUI* label = WorldFacilityUI::Current()) label->Close();
}

void NormalFacilityPopup::Upgrade() {
    if (!facility || !Progress::CanUpgradeFacility()) return;
    facility->Upgrade();
}

void NormalFacilityPopup::AddSeat() {
    // The seat rule pays and adds the seat; a building without the seat point refuses it unpaid.
    if (facility && facility->data) facility->BuySeat();
}

void NormalFacilityPopup::UpdateDisplay() {
    if (!facility || !facility->data) return;
    FacilityData& data = *facility->data;
    const ::FacilityBaseData* row = data.FacilityBaseData();
    const int level = data.level;
    // These are the major levels around the current one. With bounds 10 and 25, level 16 reads
    // "6/15" and fills 0.4 of the bar.
    const auto [lo, hi] = data.NextMajorUpgradeLevel();
    // Past the last bound there is no progress to show, and the test also keeps the division away
    // from an empty range when lo is not above the level.
    if (level < hi) {
        if (levelBar) levelBar->set_fillAmount(static_cast<float>(level - lo) / static_cast<float>(hi - lo));
        if (levelBarText) levelBarText->set_text(Format("{0}/{1}", level - lo, hi - lo));
    }
    // The picture and the percentage announce the next bonus, hence the + 1. The table gives a
    // multiplier, so 1.5 less 1 is shown as 50 percent.
    if (data.CurrentBonusLevel() < data.MaxBonusLevel()) {
        if (bonusThumbnail)
            bonusThumbnail->set_sprite(
                ImageData::Get(Format("FacilityBonus.{0}Lv{1}", data.key, data.CurrentBonusLevel() + 1)));
        if (majorLevelupDescText && row)
            majorLevelupDescText->set_text("+" + Format("{0:P0}", row->GetNextGoldBonus(level) - 1));
    } else {
        // At the highest bonus level there is no next picture to ask for, so the bonus block goes,
        // and the bar goes with its whole parent object.
        if (levelBonusObject) levelBonusObject->SetActive(false);
        if (levelBar && levelBar->transform()->parent())
            levelBar->transform()->parent()->gameObject()->SetActive(false);
    }
    UpdateFacility();
    UpdateFavoriteCats();

    const IslandBaseData* island = FacilityManager::CurrentIslandData();
    // Reaching maxLv already counts as capped: with maxLv 4, level 4 locks. Without island data
    // nothing is locked.
    const bool capped = island && level >= island->maxLv;
    if (lockUpgradeMain) lockUpgradeMain->SetActive(capped);
    // A press may still be down at this moment. Its timer keeps running, but with no hold action
    // left it upgrades nothing.
    if (capped && UpgradeButtonMain) UpgradeButtonMain->RemoveAllListeners();

    SaveData* save = PlayData::Data();
    const bool firstIsland = FacilityManager::CurrentIslandIndex() == 1;
    // Locked on the first island whatever the save says, and elsewhere until the save's flag is
    // set; a missing save counts as locked.
    const bool favouritesLocked = firstIsland || !save || !save->canAddFavoriteCat;
    if (favoriteCatLock) favoriteCatLock->SetActive(favouritesLocked);
    // Under the cover the slots are out of reach: they show once the cover goes.
    if (favoriteCatList) favoriteCatList->SetActive(!favouritesLocked);
}

// Needs a facility with data, which UpdateDisplay has checked before calling; only the table row
// may be missing here.
void NormalFacilityPopup::UpdateFacility() {
    FacilityData& data = *facility->data;
    const ::FacilityBaseData* row = data.FacilityBaseData();
    // A missing row makes the interval 0, so the gold line shows the earnings of no time.
    // Otherwise 12 gold per second over 5 seconds shows 60.
    const float interval = row ? row->goldEarningInterval : 0;
    if (levelText) levelText->set_text(Format("Lv.{0}", data.level));
    if (goldText)
        goldText->set_text(
            Numbers::NumberFormat(data.GoldEarningPerSecondWithoutTemporaryBonus() * interval) + " " +
            Locale::Get("facilityUpgradePopup.goldEarning.desc2", interval));
    if (catGoldBonusText) {
        catGoldBonusText->set_text(Format("{0:P0}", FacilityManager::GetTotalCatGoldBonus()));
    }
    if (scoreTypeText && row)
        scoreTypeText->set_text(
            Locale::Get("scoreTypeFacilityPoint", Locale::Get("scoreType." + Enums::Name(row->scoreType))));
    if (scorePointText) scorePointText->set_text(std::to_string(data.ScorePoints()));
    if (seatText) seatText->set_text(std::to_string(data.seatLevel));
    if (goldDelta) goldDelta->set_text("+" + Numbers::NumberFormat(data.nextLvGoldDelta()));
    if (scorePointDelta) scorePointDelta->set_text(Format("+{0}", data.nextLvEnvPointDelta()));
    if (UpgradeListMain) UpgradeListMain->SetActive(true);
    if (UpgradeListSeat) UpgradeListSeat->SetActive(true);
    // UpdateCost also compares the price with the player's gold, so the button's enabled look is
    // refreshed along with the text.
    if (UpgradeButtonMain) UpgradeButtonMain->UpdateCost(data.UpgradeCost());
    // The seat price is asked for only while a seat is left to buy; after the last one the whole
    // row is hidden.
    const bool seatsLeft = !data.IsMaxSeats();
    if (UpgradeListSeat) UpgradeListSeat->SetActive(seatsLeft);
    if (seatsLeft && UpgradeButtonSeat) UpgradeButtonSeat->UpdateCost(data.AddSeatCost());
}

// The favourite-cat slots are the cats' (their list window fills them); the window only keeps the
// cover right.
void NormalFacilityPopup::UpdateFavoriteCats() {
    // With no slots feature installed the port's null object takes this call and the area stays as
    // it was.
    if (favoriteCatList && facility) FavoriteCatSlotsPort::Get().ShowSlots(favoriteCatList.get(), *facility);
}
