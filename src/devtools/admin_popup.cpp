#include "devtools/admin_popup.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cats/cat_manager.h"
#include "devtools/add_item_popup.h"
#include "devtools/admin.h"
#include "devtools/elapse_time_popup.h"
#include "devtools/number_format_check.h"
#include "devtools/pose_reroll_port.h"
#include "devtools/scripted_states.h"
#include "costumes/costume_data.h"
#include "facilities/facility_manager.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "foundation/touch_block.h"
#include "platform/app/application.h"
#include "platform/camera/virtual_camera.h"
#include "platform/render/camera.h"
#include "platform/core/core.h"
#include "platform/core/tween.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "quests/quest_manager.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "records/quest_status.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

using namespace engine;

namespace {

PopupManager* Popups() { return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr; }

// Cuts spaces, tabs and line ends from both ends and keeps those inside: " 1 2\n" becomes "1 2".
// Text of blanks alone gives an empty string, which both parsers refuse.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A field that isn't bound reads as empty text, so its command reports a wrong entry instead of
// following a null reference.
std::string FieldText(const Ref<InputField>& field) { return field ? field->text() : std::string(); }

}  // namespace

// ---- opening -------------------------------------------------------------------------------------

AdminPopup* AdminPopup::Open() {
    // The tools can be compiled in and still be off in this run, so this is checked before any
    // popup is made.
    if (!Admin::DevelopmentToolsEnabled()) {
        Log::Warning("AdminPopup: the developer console exists only in development builds");
        return nullptr;
    }
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    // Has to come before CreatePopupAs, which asks for the console by its template path.
    RegisterTemplates();
    auto* popup = popups->CreatePopupAs<AdminPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->Show();
    return popup;
}

// A popup that is playing its closing no longer counts as open, though it can still be found among
// the objects.
bool AdminPopup::IsOpen() {
    for (AdminPopup* popup : FindObjectsOfType<AdminPopup>())
        if (popup && !popup->IsClosing()) return true;
    return false;
}

// Closes all consoles that are open, and opens one when there was none to close. A console already
// closing is ignored, so toggling again during its closing opens a new one.
void AdminPopup::Toggle() {
    bool closed = false;
    for (AdminPopup* popup : FindObjectsOfType<AdminPopup>())
        if (popup && !popup->IsClosing()) {
            popup->Close();
            closed = true;
        }
    if (!closed) Open();
}

void AdminPopup::OnCreated() {
    Popup::OnCreated();
    Ref<AdminPopup> self(this);
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (tabButtons[i])
            tabButtons[i]->onClick.AddListener([self, i] {
                if (!self) return;
                self->ShowMenu(static_cast<int>(i));
                TouchBlock::PreventTouchUntil(10);
            });
    if (resetButton) resetButton->onClick.AddListener([self] {
        if (self) self->ResetSaveData();
    });
    if (QuestStart) QuestStart->onClick.AddListener([self] {
        if (self) self->StartQuestMainByInputField();
    });
    if (SetGoldBtn) SetGoldBtn->onClick.AddListener([self] {
        if (self) self->SetGoldByInputField();
    });
    if (SetGemBtn) SetGemBtn->onClick.AddListener([self] {
        if (self) self->SetGemByInputField();
    });
    currentSceneName = SceneManager::ActiveSceneName();
    if (ToggleSaveDataOrlevak) {
        ToggleSaveDataOrlevak->onClick.RemoveAllListeners();
        ToggleSaveDataOrlevak->onClick.AddListener([self] {
            if (self) self->ToggleSaveTarget(true);
        });
    }
    if (ToggleSaveDataPellaro) ToggleSaveDataPellaro->onClick.AddListener([self] {
        if (self) self->ToggleSaveTarget(false);
    });
    ToggleSaveTarget(true);
}

void AdminPopup::ToggleSaveTarget(bool studio) {
    saveTargetOrlevak = studio;
    auto mark = [](const Ref<Button>& button, bool chosen) {
        if (!button) return;
        if (Transform* back = button->transform()->Find("back")) back->gameObject()->SetActive(chosen);
    };
    mark(ToggleSaveDataOrlevak, studio);
    mark(ToggleSaveDataPellaro, !studio);
}

void AdminPopup::OnShow() {
    // The first tab is chosen when none has been shown yet; a later showing keeps the tab the
    // developer was on.
    if (currentTab < 0) ShowMenu(0);
    ShowCamPresetIndex();
}

// Everything is put back first, all tabs clickable and all menus hidden, and then the chosen pair
// is set. This way it needn't know which tab was active before.
void AdminPopup::ShowMenu(int tabIndex) {
    for (auto& tab : tabButtons)
        if (tab) tab->set_interactable(true);
    for (auto& menu : menus)
        if (menu) menu->SetActive(false);
    // An index without a menu leaves all menus hidden and currentTab as it was.
    if (tabIndex < 0 || tabIndex >= static_cast<int>(menus.size())) return;
    if (tabButtons[static_cast<size_t>(tabIndex)]) tabButtons[static_cast<size_t>(tabIndex)]->set_interactable(false);
    if (menus[static_cast<size_t>(tabIndex)]) menus[static_cast<size_t>(tabIndex)]->SetActive(true);
    currentTab = tabIndex;
}

void AdminPopup::OnClickCatItem(int index) {
    Log::Warning("OnClickCatItem");
    SaveData* save = PlayData::Data();
    if (!save || index < 0 || index >= static_cast<int>(catKeys.size())) {
        Log::Error("OnClickCatItem: no cat row " + std::to_string(index));
        return;
    }
    auto cat = std::make_shared<CatData>(catKeys[static_cast<size_t>(index)]);
    // A resident needs at least grade 1 here; a grade the record already brings along is kept.
    if (cat->grade == 0) cat->grade = 1;
    cat->type = CatType::resident;
    save->residentCatDatas.push_back(cat);
    Changed();
    // The save and the spawned cat get the same shared record, so changes made through one are
    // seen by the other.
    if (CatManager::HasInstance()) CatManager::Instance()->SpawnResidantCat(cat, true);
    Report("Added a resident " + cat->key + " (not saved)");
}

// ---- saving --------------------------------------------------------------------------------------

void AdminPopup::Changed() { DeveloperChanges::MarkSaveChanged(); }

// The log gets the message even when the popup has no status text. Status text holds one message,
// so the last report of a command is the one that stays visible.
void AdminPopup::Report(const std::string& message, bool error) {
    if (error)
        Log::Error("AdminPopup: " + message);
    else
        Log::Warning("AdminPopup: " + message);
    if (statusText) statusText->set_text(message);
}

// Reports its own failures and returns false, which is why callers write their success message
// only after a true result. A false result doesn't take back the change in memory.
bool AdminPopup::Save() {
    // Marked before the checks, so the change is on record even when the write is refused or
    // fails.
    Changed();
    if (PlayData::isSaveRestricted()) {
        Report("A cloud save conflict is open: nothing was written. Choose a save first.", true);
        return false;
    }
    if (!SaveService::Commit(SaveReason::localSave)) {
        Report("The save could not be written", true);
        return false;
    }
    return true;
}

bool AdminPopup::Reload() {
    // Save would refuse as well, but its message doesn't mention the reload; asking here first
    // gives the fuller one.
    if (PlayData::isSaveRestricted()) {
        Report("A cloud save conflict is open: no save written and no reload. Choose a save first.", true);
        return false;
    }
    // The scene is loaded after a successful write only. Otherwise the developer stays where they
    // are, with the error of Save on the status line.
    if (!Save()) return false;
    SceneManager::LoadScene(currentSceneName.empty() ? std::string("main") : currentSceneName);
    DOTween::KillAll();
    return true;
}

// Accepts plain and exponent notation: " 1e5 " gives 100000 and "-2.5" gives -2.5. Callers must
// refuse negative amounts themselves.
std::optional<double> AdminPopup::ParseDecimal(const std::string& raw) {
    const std::string text = Trimmed(raw);
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must have reached the end of the text, so "12abc" and a lone "+" are
    // refused. "1e999" overflows, which sets errno; that is why errno is cleared before the call.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    // Hexadecimal and the words strtod knows are no amounts a developer types.
    if (text.find_first_not_of("+-0123456789.eE") != std::string::npos) return std::nullopt;
    return value;
}

// Whole numbers in base 10, with a sign allowed: "007" gives 7 and "-3" gives -3, while "1.5" and
// "1e3" fail on their characters.
std::optional<int> AdminPopup::ParseInteger(const std::string& raw) {
    const std::string text = Trimmed(raw);
    if (text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, 3000000000 parses without an error and is caught by the range test;
    // where it has 32 bits, strtol reports it through errno. Both are needed before the cast to
    // int.
    if (errno != 0 || !end || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// ---- economy -------------------------------------------------------------------------------------

void AdminPopup::AddGold() {
    Wallet::AddGold(100000);
    if (Save()) Report("Gold +100000, saved");
}

void AdminPopup::RemoveGold() {
    Wallet::SetGold(0);
    if (Save()) Report("Gold set to 0, saved");
}

namespace {
// The amount `typed` into a field of the console for `what` as `parsed` read it: none (reported,
// nothing changed) when it is not one (`kind` says what it must be) or below zero.
template <class Amount>
std::optional<Amount> TypedAmount(AdminPopup& console, const std::string& typed, std::optional<Amount> parsed,
                                  const std::string& what, const std::string& kind) {
    if (parsed && *parsed >= 0) return parsed;
    console.Report(what + ": \"" + typed + "\" is " + kind + "; nothing changed", true);
    return std::nullopt;
}
}  // namespace

void AdminPopup::SetGoldByInputField() {
    const std::string typed = FieldText(GoldInputField);
    const auto gold = TypedAmount(*this, typed, ParseDecimal(typed), "Gold", "no amount");
    if (!gold) return;
    Wallet::SetGold(*gold);
    Changed();
    Report("Gold set");
    TouchBlock::PreventTouchUntil(10);
}

void AdminPopup::AddGem() {
    Wallet::AddGem(50000, "");
    if (Save()) Report("Gems +50000, saved");
}

void AdminPopup::RemoveGem() {
    Wallet::SetGem(0);
    if (Save()) Report("Gems set to 0, saved");
}

void AdminPopup::SetGemByInputField() {
    const std::string typed = FieldText(GemInputField);
    const auto gems = TypedAmount(*this, typed, ParseInteger(typed), "Gems", "no whole number");
    if (!gems) return;
    Wallet::SetGem(*gems);
    Changed();
    Report("Gems set");
}

void AdminPopup::AddCatnip() {
    Wallet::AddCatnip(1000, "default");
    if (Save()) Report("Catnip +1000, saved");
}

void AdminPopup::RemoveCatnip() {
    const auto catnip = Wallet::CatnipData();
    Wallet::AddCatnip(-(catnip ? catnip->value : 0), "default");
    if (Save()) Report("Catnip set to 0, saved");
}

void AdminPopup::RemoveSeasonEventPoint() {
    Wallet::AddSeasonEventPoint(-Wallet::SeasonEventPointCount(), "default");
    if (Save()) Report("Season points set to 0, saved");
}

void AdminPopup::AddChuru() {
    Wallet::AddChuru(1000, "default");
    Changed();
    Report("Treats +1000");
}

void AdminPopup::AddAdTicket() {
    Wallet::AddAdTicket(10, "default");
    Changed();
    Report("Ad tickets +10");
}

void AdminPopup::RemoveAdTicket() {
    if (auto tickets = Wallet::AdTicketData()) tickets->value = 0;
    Changed();
    Report("Ad tickets set to 0 (not saved)");
}

namespace {
// Five of an item, when the item table has it (a key without a row is never added to the save).
bool AddFive(AdminPopup& console, const std::string& key) {
    if (!GameData::FindItem(key)) {
        console.Report("No item row '" + key + "'; nothing added", true);
        return false;
    }
    Wallet::AddInvenItem(key, 5, "default");
    console.Report(key + " +5");
    return true;
}
}  // namespace

void AdminPopup::AddMouseDoll() {
    // The save is marked only if something was added; for a missing row AddFive has already
    // reported the error.
    if (AddFive(*this, "mouseDoll")) Changed();
}

void AdminPopup::AddFishDoll() {
    if (AddFive(*this, "fishDoll")) Changed();
}

void AdminPopup::AddAllItem() {
    const GameData* data = GameData::Instance();
    if (!data) return;
    int kinds = 0;
    for (const InvenItemInfo& item : data->invenItems) {
        if (item.category != InvenItemCategory::CatItem || item.name == "adTicket" || item.name == "churu") continue;
        Wallet::AddInvenItem(item.name, 10, "default");
        ++kinds;
    }
    Changed();
    Report("10 of each of " + std::to_string(kinds) + " cat items");
}

void AdminPopup::AddFacilityAddOn() {
    const GameData* data = GameData::Instance();
    if (!data) return;
    for (const InvenItemInfo& item : data->invenItems)
        if (item.category == InvenItemCategory::FacilityAddOn) Wallet::AddInvenItem(item.name, 1, "default");
    Changed();
    Report("1 of every facility add-on");
}

void AdminPopup::RemoveAllItem() {
    if (SaveData* save = PlayData::Data()) save->invenItems.clear();
    // The list was cleared directly, not through PlayData's own methods, so the observable values
    // are loaded again afterwards. Loading them before the clear would keep the old amounts.
    PlayData::LoadObservableValues();
    Changed();
    Report("Inventory emptied (not saved)");
}

// One popup serves both commands; the argument is true for costumes and false for ordinary items.
void AdminPopup::AddInvenItem() { AddItemPopup::Open(false); }
void AdminPopup::AddCostumeItem() { AddItemPopup::Open(true); }

void AdminPopup::LuckyBoxTest_rare(int count) {
    for (int i = 0; i < count; ++i) Wallet::AddReward(RewardBoxData::Find("rare_lucky_box_01"), "");
    Changed();
    Report(std::to_string(count) + " rare lucky boxes granted");
}

void AdminPopup::LuckyBoxTest_costume(int count) {
    for (int i = 0; i < count; ++i) Wallet::AddReward(RewardBoxData::Find("costume_box_01"), "");
    Changed();
    Report(std::to_string(count) + " costume boxes granted");
}

// ---- decorations ---------------------------------------------------------------------------------

void AdminPopup::AddDecoItems() {
    // Both the record and the tables are needed, so nothing is written when either is missing. The
    // reported number counts the decorations that AddDecoToInven accepted, which can be fewer than
    // the table holds.
    SaveData* save = PlayData::Data();
    const GameData* data = GameData::Instance();
    if (!save || !data) return;
    int added = 0;
    // One write at the end, not one per decoration.
    for (const DecoItem& item : data->decoItems)
        if (save->decoData.AddDecoToInven(item, 1, false)) ++added;
    if (Save()) Report(std::to_string(added) + " decorations stored, saved");
}

void AdminPopup::RemoveInstallDeco() {
    // Clearing the list alone doesn't touch what already stands in the scene, so Reload follows to
    // save and set the scene up again.
    if (SaveData* save = PlayData::Data()) save->decoData.installedDecos.clear();
    Reload();
}

void AdminPopup::RemoveInvenDeco() {
    if (SaveData* save = PlayData::Data()) save->decoData.inventoryDecos.clear();
    Reload();
}

void AdminPopup::AddAllDecoResource() {
    for (const char* key : {"wood", "cloth", "seed", "shootingStar"}) Wallet::AddInvenItem(key, 1000, "default");
    if (Save()) Report("1000 of each resource, saved");
}

void AdminPopup::RemoveAllDecoResource() {
    for (const char* key : {"wood", "cloth", "seed", "shootingStar"})
        if (auto item = Wallet::FindInvenItem(key)) item->value = 0;
    PlayData::LoadObservableValues();
    if (Save()) Report("Resources set to 0, saved");
}

void AdminPopup::AddDecoResource(const std::string& key) {
    Wallet::AddInvenItem(key, 10000, "default");
    if (Save()) Report(key + " +10000, saved");
}

void AdminPopup::ClearDecoRecipes() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    save->decoRecipes.clear();
    // The defaults are added to the emptied list. In the opposite order the clear would remove
    // them too.
    save->AddDefaultDecoRecipe();
    Changed();
    Report("Recipes back to the default ones");
}

// ---- world ---------------------------------------------------------------------------------------

void AdminPopup::SetFacilityLevel(int level) {
    if (level < 0) {
        Report("Facility level " + std::to_string(level) + " is below 0; nothing changed", true);
        return;
    }
    if (!FacilityManager::HasInstance()) return;
    // The level is written directly to the facilities of the current island, and the reload then
    // sets the scene up from the saved levels.
    for (const auto& f : FacilityManager::Instance()->CurrentIslandFacilities())
        if (f) f->level = level;
    Reload();
}

void AdminPopup::UnlockAllFacility(int index) {
    // 1 and 2 select their islands, and any other number, 0 and 7 included, selects velmora03.
    const std::string island = index == 1 ? "velmora01" : index == 2 ? "velmora02" : "velmora03";
    const GameData* data = GameData::Instance();
    if (!data || !FacilityManager::HasInstance()) return;
    int unlocked = 0;
    for (const FacilityBaseData& row : data->facilityBaseDatas)
        if (row.islandKey == island && FacilityManager::Instance()->UnlockFacility(row.key, false, true)) ++unlocked;
    // Rows for which UnlockFacility returns false aren't counted, so the number reported can be
    // lower than the island's facility count.
    Changed();
    Report(std::to_string(unlocked) + " facilities of " + island + " unlocked");
}

void AdminPopup::TransferIsland(int index) {
    const GameData* data = GameData::Instance();
    SaveData* save = PlayData::Data();
    if (!data || !save) return;
    // The transfer moves on to index + 1: that island must exist.
    if (index < 0 || index + 1 >= static_cast<int>(data->islands.size())) {
        // With three islands, 0 and 1 are accepted: 1 + 1 is 2, still a valid position. 2 is
        // refused because 3 would lie past the end.
        Report("Island " + std::to_string(index) + ": no island after it; nothing changed", true);
        return;
    }
    // Checked before the index is written, so a refusal leaves the current island untouched.
    if (PlayData::isSaveRestricted()) {
        Report("A cloud save conflict is open: no transfer. Choose a save first.", true);
        return;
    }
    // The index given is the island to leave, not the one to reach: entering 0 sets the first
    // island as current, and the transfer then goes to the second.
    save->currentIslandIndex = index;
    Changed();
    if (GameManager::HasInstance()) GameManager::Instance()->TransferIsland();
}

// ---- quests --------------------------------------------------------------------------------------

void AdminPopup::StartQuestMain(int index) {
    if (!PlayData::Data() || !QuestManager::HasInstance()) return;
    const int rows = GameData::Instance() ? static_cast<int>(GameData::Instance()->mainQuests.size()) : 0;
    Changed();
    if (ScriptedStates::StartQuestMain(index))
        Report("Main quest " + std::to_string(index) + " started");
    else
        Report("Quest index " + std::to_string(index) + " is out of range 0 to " + std::to_string(rows - 1), true);
}

void AdminPopup::StartQuestMainByInputField() {
    const auto index = ParseInteger(FieldText(QuestIndexInputField));
    // A negative number passes the parser; StartQuestMain judges the range and reports it.
    if (!index) {
        Report("Quest index: \"" + FieldText(QuestIndexInputField) + "\" is no whole number; nothing changed", true);
        return;
    }
    StartQuestMain(*index);
    TouchBlock::PreventTouchUntil(10);
}

void AdminPopup::StartQuestAll() {
    StartQuestMain(0);
    StartQuestDaily();
}

void AdminPopup::StartQuestDaily() {
    if (!QuestManager::HasInstance()) return;
    QuestManager::Instance()->RefreshDailyQuests();
    QuestManager::Instance()->RefreshDailyAllQuest(true);
    Changed();
    Report("Daily quests drawn again");
}

namespace {
// The position of the current main quest in the all-quests table; -1 when there is none.
int CurrentQuestPosition() {
    const SaveData* save = PlayData::Data();
    const GameData* data = GameData::Instance();
    if (!save || !data || !save->mainQuest) return -1;
    for (size_t i = 0; i < data->allQuests.size(); ++i)
        if (data->allQuests[i].id == save->mainQuest->questId) return static_cast<int>(i);
    return -1;
}
}  // namespace

void AdminPopup::StartNextQuest() {
    // Without a main quest the position would be -1, and the next one, 0, would start the first
    // quest unasked.
    if (!PlayData::Data() || !PlayData::Data()->mainQuest) return;
    StartQuestMain(CurrentQuestPosition() + 1);
}

void AdminPopup::StartPrevQuest() {
    if (!PlayData::Data() || !PlayData::Data()->mainQuest) return;
    StartQuestMain(CurrentQuestPosition() - 1);
}

void AdminPopup::CompleteQuest() {
    Admin::CompleteQuest();
    // The command in Admin only edits the quests, so the mark on the save is set here.
    Changed();
    Report("Quests brought to their goals");
}

void AdminPopup::ChangeQuest() {
    if (!QuestManager::HasInstance()) return;
    // Set before Init runs, so that the set-up finds the request for new daily quests.
    QuestManager::Instance()->resetDailyQuest = true;
    QuestManager::Instance()->Init();
    Changed();
    Report("Quests set up again");
}

// ---- camera presets ------------------------------------------------------------------------------

void AdminPopup::ShowCamPresetIndex() {
    if (camPresetNumberText && GameData::Instance())
        camPresetNumberText->set_text(std::to_string(GameData::Instance()->camPresetIndex));
}

void AdminPopup::IncreaseCamPresetIndex() {
    GameData* data = GameData::Instance();
    if (!data) return;
    // The index stays within the numbers 0 to 9: from 8 it moves to 9, and at 9 the sum reaches
    // the limit and is refused.
    if (data->camPresetIndex + 1 >= MaxCamPresets) {
        Report("Camera presets are numbered 0 to 9", true);
        return;
    }
    ++data->camPresetIndex;
    ShowCamPresetIndex();
}

void AdminPopup::DecreaseCamPresetIndex() {
    GameData* data = GameData::Instance();
    if (!data) return;
    // The lower end is checked before the change, so the stored index never turns negative through
    // this command.
    if (data->camPresetIndex - 1 < 0) {
        Report("Camera presets are numbered 0 to 9", true);
        return;
    }
    --data->camPresetIndex;
    ShowCamPresetIndex();
}

void AdminPopup::SaveCameraTransform() {
    GameData* data = GameData::Instance();
    if (!data) return;
    const int i = data->camPresetIndex;
    if (i < 0 || i >= MaxCamPresets) {
        Report("Camera preset " + std::to_string(i) + " is not one of 0 to 9; nothing stored", true);
        return;
    }
    // The list grows by one entry at most. With two presets, index 2 gets the new third place;
    // index 5 still lies beyond it and is refused by the next check, so presets have to be filled
    // in order.
    if (i >= static_cast<int>(data->camPresets.size())) data->camPresets.emplace_back();
    if (i >= static_cast<int>(data->camPresets.size())) {
        Report("Camera preset " + std::to_string(i) + " is past the end of the list; nothing stored", true);
        return;
    }
    Camera* camera = Camera::main();
    if (!camera) return;
    // The values come from the main camera, the view on screen, while LoadCameraTransform puts
    // them on the controller's normal camera.
    data->camPresets[static_cast<size_t>(i)].pos = camera->transform()->position();
    data->camPresets[static_cast<size_t>(i)].rot = camera->transform()->rotation();
    Report("Camera preset " + std::to_string(i) + " stored");
}

namespace {
// The chosen camera preset's place in the list when a preset is stored there; none (logged and
// shown) otherwise.
std::optional<size_t> StoredPreset(AdminPopup& console, const GameData& data) {
    const int i = data.camPresetIndex;
    if (i >= 0 && i < static_cast<int>(data.camPresets.size())) return static_cast<size_t>(i);
    Log::Warning("no cam transform saved!!!");
    console.Report("No camera preset " + std::to_string(i));
    return std::nullopt;
}
}  // namespace

void AdminPopup::LoadCameraTransform() {
    GameData* data = GameData::Instance();
    if (!data) return;
    const std::optional<size_t> i = StoredPreset(*this, *data);
    if (!i) return;
    if (!CameraController::HasInstance() || !CameraController::Instance()->normalCam) return;
    Transform* t = CameraController::Instance()->normalCam->transform();
    t->set_position(data->camPresets[*i].pos);
    t->set_rotation(data->camPresets[*i].rot);
    Report("Camera preset " + std::to_string(*i) + " loaded");
}

void AdminPopup::RemoveCameraTransform() {
    GameData* data = GameData::Instance();
    if (!data) return;
    const std::optional<size_t> i = StoredPreset(*this, *data);
    if (!i) return;
    data->camPresets.erase(data->camPresets.begin() + static_cast<std::ptrdiff_t>(*i));
    Report("Camera preset " + std::to_string(*i) + " removed");
}

// ---- the rest ------------------------------------------------------------------------------------

void AdminPopup::ResetSaveData() {
    if (!ScriptedStates::ResetSaveData(currentSceneName))
        Report("A cloud save conflict is open: no reset. Choose a save first.", true);
}

void AdminPopup::ResetSaveDataWithResource() {
    if (!ScriptedStates::ResetSaveDataWithResource(currentSceneName))
        Report("A cloud save conflict is open: no reset. Choose a save first.", true);
}

void AdminPopup::StartTutorial() {
    if (!ScriptedStates::StartTutorial(currentSceneName))
        Report("A cloud save conflict is open: no reset. Choose a save first.", true);
}

void AdminPopup::StarIsland(int index) {
    if (!ScriptedStates::StarIsland(index))
        Report("StarIsland " + std::to_string(index) + ": no such island, or a cloud save conflict is open; nothing changed",
               true);
}

bool AdminPopup::StartState(const std::string& command) {
    if (ScriptedStates::Start(command, currentSceneName)) return true;
    Report(command + ": not started (a cloud save conflict is open, or no such state)", true);
    return false;
}

// ---- costumes, poses, the world drop, the inspectors ---------------------------------------------

void AdminPopup::AddAllCostumes() {
    const CostumeData* table = CostumeData::Instance();
    if (!table) return;
    int added = 0;
    for (const CostumePartData* part : table->All()) {
        Wallet::AddCostumeItem(part->name, 1, "default");
        ++added;
    }
    Changed();
    Report(std::to_string(added) + " costume parts added");
}

void AdminPopup::GetMaxPose() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    int rerolled = 0, refused = 0;
    for (const auto& cat : save->residentCatDatas) {
        if (!cat || cat->poseDatas.empty()) continue;
        // The slots the cat holds before any change: a new pose replaces the one of its slot.
        std::vector<PoseSlotInfo> slots;
        for (const PoseData& pose : cat->poseDatas) slots.push_back(pose.poseSlotInfo);
        for (const PoseSlotInfo& slot : slots) {
            if (PoseRerollPort::Get().AddPose(*cat, slot))
                ++rerolled;
            else
                ++refused;
        }
    }
    Changed();
    if (refused > 0 && rerolled == 0)
        Report("Every cat has every pose: nothing drawn", true);
    else
        Report(std::to_string(rerolled) + " poses drawn again");
}

void AdminPopup::ToggleRuntimeInspectors() {
    Admin::Instance()->ToogleInspectors();
}

void AdminPopup::AddWorldDrop() {
    if (Admin::CreateDummyRewardBox())
        Report("A gift box lies at the island's centre");
    else
        Report("No cat on the island: no gift box", true);
}

void AdminPopup::OpenElapseTimePopup() { ElapseTimePopup::Open(); }

// ---- the command menu ----------------------------------------------------------------------------

namespace {
// The number field of the menu as a whole number, reported when it is none.
std::optional<int> NumberOf(AdminPopup& p) {
    // An unbound field counts as empty text. Callers test whether the result holds a number, not
    // whether it is nonzero, so an entered 0 does run the command.
    const auto n = AdminPopup::ParseInteger(p.CountInputField ? p.CountInputField->text() : std::string());
    if (!n) p.Report("The number field holds no whole number; nothing changed", true);
    return n;
}
}  // namespace

const std::vector<AdminPopup::Command>& AdminPopup::Commands() {
    using P = AdminPopup;
    static const std::vector<Command> commands = [] {
    std::vector<Command> list = {
        {"AddGold", [](P& p) { p.AddGold(); }},
        {"RemoveGold", [](P& p) { p.RemoveGold(); }},
        {"AddGem", [](P& p) { p.AddGem(); }},
        {"RemoveGem", [](P& p) { p.RemoveGem(); }},
        {"AddInvenItem", [](P& p) { p.AddInvenItem(); }},
        {"AddCostumeItem", [](P& p) { p.AddCostumeItem(); }},
        {"TakeScreenShot", [](P& p) {
             Admin::Instance()->TakeScreenShot();
             p.Report("Screenshot: " + Admin::ScreenShotPath());
         }},
        {"TestNumberFormat", [](P& p) {
             NumberFormatCheck::TestNumberFormat();
             p.Report("The number format check is in the log");
         }},
        {"ElapseTime", [](P& p) { p.OpenElapseTimePopup(); }},
        {"TestRewardedAd", [](P&) {
             Admin::TestRewardedAd();
             DeveloperChanges::MarkSaveChanged();
         }},

        {"CompleteQuest", [](P& p) { p.CompleteQuest(); }},
        {"AddDecoItems", [](P& p) { p.AddDecoItems(); }},
        {"AddCatnip", [](P& p) { p.AddCatnip(); }},
        {"RemoveCatnip", [](P& p) { p.RemoveCatnip(); }},
        {"RemoveSeasonEventPoint", [](P& p) { p.RemoveSeasonEventPoint(); }},
        {"AddChuru", [](P& p) { p.AddChuru(); }},
        {"AddAdTicket", [](P& p) { p.AddAdTicket(); }},
        {"RemoveAdTicket", [](P& p) { p.RemoveAdTicket(); }},
        {"AddMouseDoll", [](P& p) { p.AddMouseDoll(); }},
        {"AddFishDoll", [](P& p) { p.AddFishDoll(); }},
        {"AddAllItem", [](P& p) { p.AddAllItem(); }},
        {"AddFacilityAddOn", [](P& p) { p.AddFacilityAddOn(); }},
        {"RemoveAllItem", [](P& p) { p.RemoveAllItem(); }},
        {"LuckyBoxTest_rare", [](P& p) {
             if (auto n = NumberOf(p)) p.LuckyBoxTest_rare(*n);
         }},
        {"LuckyBoxTest_costume", [](P& p) {
             if (auto n = NumberOf(p)) p.LuckyBoxTest_costume(*n);
         }},
        {"RemoveInstallDeco", [](P& p) { p.RemoveInstallDeco(); }},
        {"RemoveInvenDeco", [](P& p) { p.RemoveInvenDeco(); }},
        {"AddAllDecoResource", [](P& p) { p.AddAllDecoResource(); }},
        {"RemoveAllDecoResource", [](P& p) { p.RemoveAllDecoResource(); }},
        {"AddWood", [](P& p) { p.AddDecoResource("wood"); }},
        {"AddCloth", [](P& p) { p.AddDecoResource("cloth"); }},
        {"AddSeed", [](P& p) { p.AddDecoResource("seed"); }},
        {"AddShootingStar", [](P& p) { p.AddDecoResource("shootingStar"); }},
        {"ClearDecoRecipes", [](P& p) { p.ClearDecoRecipes(); }},
        {"SetFacilityLevel", [](P& p) {
             if (auto n = NumberOf(p)) p.SetFacilityLevel(*n);
         }},
        {"UnlockAllFacility", [](P& p) {
             if (auto n = NumberOf(p)) p.UnlockAllFacility(*n);
         }},
        {"TransferIsland", [](P& p) {
             if (auto n = NumberOf(p)) p.TransferIsland(*n);
         }},
        {"StartQuestAll", [](P& p) { p.StartQuestAll(); }},
        {"StartQuestDaily", [](P& p) { p.StartQuestDaily(); }},
        {"StartNextQuest", [](P& p) { p.StartNextQuest(); }},
        {"StartPrevQuest", [](P& p) { p.StartPrevQuest(); }},
        {"ChangeQuest", [](P& p) { p.ChangeQuest(); }},
        {"SpawnResidentCatAsGuest", [](P&) { Admin::SpawnResidentCatAsGuest(); }},
        {"AddCurrentIslandFacilityLevel", [](P& p) {
             if (auto n = NumberOf(p)) {
                 Admin::AddCurrentIslandFacilityLevel(*n);
                 DeveloperChanges::MarkSaveChanged();
             }
         }},
        {"SingleGachaTest", [](P&) {
             Admin::SingleGachaTest();
             DeveloperChanges::MarkSaveChanged();
         }},
        {"MultipleGachaTest", [](P&) {
             Admin::MultipleGachaTest();
             DeveloperChanges::MarkSaveChanged();
         }},
        {"VisitRewardTest", [](P&) { Admin::VisitRewardTest(); }},
        {"CatnipRewardTest", [](P&) { Admin::CatnipRewardTest(); }},
        {"AddAllCostumes", [](P& p) { p.AddAllCostumes(); }},
        {"GetMaxPose", [](P& p) { p.GetMaxPose(); }},
        {"AddWorldDrop", [](P& p) { p.AddWorldDrop(); }},
        {"ToggleRuntimeInspectors", [](P& p) { p.ToggleRuntimeInspectors(); }},
        {"TestInviteDuringFacility", [](P& p) {
             Admin::Instance()->TestInviteDuringFacility();
             p.Report("The first resident uses the tube tent; its invitation starts in 15 s");
         }},
        {"StartTutorial", [](P& p) { p.StartTutorial(); }},
        {"ResetSaveDataWithResource", [](P& p) { p.ResetSaveDataWithResource(); }},
        {"StarIsland", [](P& p) {
             if (auto n = NumberOf(p)) p.StarIsland(*n);
         }},
    };
    // The prepared states, each a command of its own name.
    for (const ScriptedStates::State& state : ScriptedStates::States()) {
        const std::string command = state.command;
        list.push_back({command, [command](P& p) { p.StartState(command); }});
    }
    return list;
    }();
    return commands;
}

#endif
