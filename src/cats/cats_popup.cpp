/*
 * Fills and steers the cat list window: records are gathered from the guests, the saved residents
 * and the table of kinds, sorted, and handed to the list of the chosen tab. Open makes the window
 * and records it with the popup manager, OnCreated wires the handlers and Start draws the first
 * list. Later changes of tab, order or row go through UpdateList, which works from two shared
 * fields, isAll and sortMode. A tapped row either opens details over the window or turns the
 * camera to the live cat and closes the window; two flags then tell OnClosing how to bring the HUD
 * back.
 */
#include "cats/cats_popup.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_links.h"
#include "cats/cat_list_item.h"
#include "cats/cat_manager.h"
#include "cats/cats_popup_ports.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "world/camera_controller.h"

using namespace engine;

namespace {

using Records = std::vector<std::shared_ptr<CatData>>;

// A kind without table data gets -1, so the rarity order, highest first, puts it below any grade
// of 0 or more.
int Rarity(const CatData& data) {
    const ::CatBaseData* kind = data.CatBaseData();
    return kind ? static_cast<int>(kind->grade) : -1;
}

// Returns a reference to the manager's own list, or to a static empty one, so callers can loop
// without a null check.
const Records& GuestRecords() {
    static const Records none;
    return CatManager::HasInstance() ? CatManager::Instance()->GuestCatDatas : none;
}

const Records& ResidentRecords() {
    static const Records none;
    const SaveData* save = PlayData::Data();
    return save ? save->residentCatDatas : none;
}

// A linear search that skips null entries; the first record with the key wins, and nullptr means
// there is none.
std::shared_ptr<CatData> RecordOfKey(const Records& records, const std::string& key) {
    for (const auto& r : records)
        if (r && r->key == key) return r;
    return nullptr;
}

}  // namespace

// ---- opening ---------------------------------------------------------------------------------------

CatsPopup* CatsPopup::Current() {
    return PopupManager::HasInstance() ? PopupManager::Instance()->CurrentCatsPopup.get() : nullptr;
}

// The template must be registered before the window is created from its path. Recording comes
// after the null check, so a failed creation leaves CurrentCatsPopup as it was.
CatsPopup* CatsPopup::Open() {
    if (!PopupManager::HasInstance()) return nullptr;
    RegisterTemplates();
    PopupManager* popups = PopupManager::Instance();
    auto* popup = popups->CreatePopupAs<CatsPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->Show();
    popups->Record(popups->CurrentCatsPopup, popup);
    return popup;
}

// ---- the window ------------------------------------------------------------------------------------

void CatsPopup::OnCreated() {
    Popup::OnCreated();
    // Each handler holds its own copy of this reference and tests it before use, because a
    // callback may run after the window is gone.
    Ref<CatsPopup> self(this);
    for (int i = 0; i < static_cast<int>(tabButtons.size()) && i < 2; ++i) {
        TabButton* tab = tabButtons[i].get();
        Button* button = tab ? tab->GetComponent<Button>() : nullptr;
        if (!button) continue;
        const bool all = i == 1;
        button->onClick.AddListener([self, all] {
            if (!self) return;
            self->UpdateList(all);
            TouchBlock::PreventTouchUntil(10);
        });
    }
    for (CatList* list : {allList.get(), residentList.get()}) {
        if (!list) continue;
        list->onChangeItem = [self](CatListItem* item) {
            if (self) self->OnChangeListItem(item);
        };
        list->onClickItem = [self](CatListItem* item) {
            if (self) self->OnClickListItem(item);
        };
    }
    if (sortButton)
        sortButton->onClick.AddListener([self] {
            if (self) self->OnSortButtonClick();
        });
    onClose.Add([self] {
        if (self) self->OnClosing();
    });
}

// The window starts on the island tab, which leaves the invite icon alone; ShowAllCats is what
// clears it.
void CatsPopup::Start() {
    SetSortModeButton(sortMode);
    ShowInviteIconIf();
    UpdateList(false);
}

// showUIWhenClosing is tested first and is true by default, so ShowTopUIWhenClosing counts only
// once the other has been cleared, as OnClickListItem does.
void CatsPopup::OnClosing() {
    Hud& hud = HudPort::Get();
    if (showUIWhenClosing)
        hud.ShowUI(true, 1.0f, false, false);
    else if (ShowTopUIWhenClosing)
        hud.ShowUI(false, 1.0f, false, false);
    else
        hud.ShowUI(false, 1.0f, true, false);
}

// The mode's enum name forms both keys: Rarity gives "Sorting.Rarity" and
// "ui.CatsPopup.sort.Rarity". A new mode therefore needs an EnumInfo entry, an icon, a text and a
// higher SortModeCount.
void CatsPopup::SetSortModeButton(CatSortMode mode) {
    if (sortModeButtonIcon)
        sortModeButtonIcon->set_sprite(UIStyle::Icon(Format("Sorting.{0}", Enums::Name(mode))));
    if (sortModeText) sortModeText->set_text(Locale::Get(Format("ui.CatsPopup.sort.{0}", Enums::Name(mode))));
}

void CatsPopup::OnSortButtonClick() {
    // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
    sortMode = static_cast<CatSortMode>((static_cast<int>(sortMode) + 1) % SortModeCount);
    SetSortModeButton(sortMode);
    UpdateList(isAll);
}

void CatsPopup::OnChangeListItem(CatListItem*) {
    UpdateList(isAll);
}

// isAll is stored first because the tabs, the containers and the later refreshes read it. The
// shown list is gathered and sorted anew on each call.
void CatsPopup::UpdateList(bool showAll) {
    isAll = showAll;
    for (int i = 0; i < static_cast<int>(tabButtons.size()); ++i)
        if (TabButton* tab = tabButtons[i].get()) tab->Select(i == (isAll ? 1 : 0));
    if (residentContainer) residentContainer->gameObject()->SetActive(!isAll);
    if (allContainer) allContainer->gameObject()->SetActive(isAll);
    if (isAll)
        ShowAllCats();
    else
        ShowInIslandCats();
}

Records CatsPopup::InIslandRecords() {
    Records out;
    for (const auto& r : GuestRecords())
        if (r) out.push_back(r);
    for (const auto& r : ResidentRecords())
        if (r) out.push_back(r);
    return out;
}

// The result follows the table's order, which is what Basic shows. Residents are searched before
// guests, so a key found in both yields the saved record. Without game data the list is empty.
Records CatsPopup::AllKindRecords() {
    Records out;
    GameData* data = GameData::Instance();
    if (!data) return out;
    const bool development = Application::isDevelopmentBuild();
    const Records& guests = GuestRecords();
    const Records& residents = ResidentRecords();
    out.reserve(data->catBaseDatas.size());
    for (const CatBaseData& kind : data->catBaseDatas) {
        if (!development && !kind.isOpen) continue;
        std::shared_ptr<CatData> record = RecordOfKey(residents, kind.key);
        if (!record) record = RecordOfKey(guests, kind.key);
        out.push_back(record ? record : std::make_shared<CatData>(kind.key));
    }
    return out;
}

void CatsPopup::ShowInIslandCats() {
    if (residentList) residentList->ShowList(SortCatDatas(InIslandRecords()));
}

void CatsPopup::ShowAllCats() {
    if (allList) allList->ShowList(SortCatDatas(AllKindRecords()));
    HideInviteNotiIcon();
}

Records CatsPopup::SortCatDatas(Records catDatas) const {
    return SortCatDatas(std::move(catDatas), sortMode);
}

Records CatsPopup::SortCatDatas(Records catDatas, CatSortMode mode) {
    // The comparators below dereference both records, so null entries have to go first.
    std::erase(catDatas, nullptr);
    switch (mode) {
        case CatSortMode::Basic:
            break;
        case CatSortMode::Rarity:
            // Level only breaks ties: grade 2 at level 5 comes before grade 1 at level 30.
            std::stable_sort(catDatas.begin(), catDatas.end(), [](const auto& a, const auto& b) {
                const int ra = Rarity(*a), rb = Rarity(*b);
                if (ra != rb) return ra > rb;
                return a->level > b->level;
            });
            break;
        case CatSortMode::IntimacyGrade:
            // Here grade is the record's own, not the grade of its kind that Rarity reads.
            std::stable_sort(catDatas.begin(), catDatas.end(), [](const auto& a, const auto& b) {
                if (a->grade != b->grade) return a->grade > b->grade;
                return a->level > b->level;
            });
            break;
    }
    return catDatas;
}

void CatsPopup::ShowInviteIconIf() {
    if (inviteNotiIcon) inviteNotiIcon->SetActive(CatManager::IsInviteItemCollected());
}

// Saves the key of each kind that CatManager reports as collected, then hides the icon. The icon
// is hidden even without game data or a save, but then nothing is recorded.
void CatsPopup::HideInviteNotiIcon() {
    GameData* data = GameData::Instance();
    SaveData* save = PlayData::Data();
    if (data && save)
        for (const CatBaseData& kind : data->catBaseDatas)
            if (CatManager::IsInviteItemCollected(kind.key))
                save->inviteItemCollectedCats.push_back(kind.key);
    if (inviteNotiIcon) inviteNotiIcon->SetActive(false);
}

void CatsPopup::OnClickListItem(CatListItem* item) {
    Log::Warning("CatListItem onClick");
    if (!item || !item->Data) return;
    Cat* found = nullptr;
    // The match is on the record itself, not its key, so a fresh record from AllKindRecords finds
    // no live cat and takes the branch below.
    for (Cat* cat : FindObjectsOfType<Cat>())
        if (cat && cat->data == item->Data) {
            found = cat;
            break;
        }
    if (!found) {
        // A kind not on the island: its details open over the list, which stays.
        CatDetailWindowPort::Get().OpenCatInfoPopup(item->Data);
        return;
    }
    if (CameraController::HasInstance()) {
        CameraController* camera = CameraController::Instance();
        camera->uiOffsetBase = 0.2f;
        camera->SetFocusTarget(found->gameObject(), "");
    }
    CatLinksPort::Get().OpenCatInfoPopup(*found);
    // Both flags must be set before Close, because OnClosing reads them to choose its second
    // branch.
    showUIWhenClosing = false;
    ShowTopUIWhenClosing = true;
    Close();
}
