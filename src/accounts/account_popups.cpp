#include "accounts/account_popups.h"

#include <cmath>

#include "accounts/account_names.h"
#include "accounts/authentication_manager.h"
#include "accounts/game_service_manager.h"
#include "accounts/saves_kept_by_account.h"
#include "facilities/facility_manager.h"
#include "foundation/hud_port.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/touch_block.h"
#include "platform/app/application.h"
#include "platform/app/clipboard.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/save_service.h"
#include "world/logo_manager.h"

using namespace engine;
using namespace ui_build;
namespace ub = ui_build;

namespace {

// Null when there is no popup manager; the callers test for it and then open nothing.
PopupManager* Manager() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

LogoManager* Logo() {
    return LogoManager::HasInstance() ? LogoManager::Instance() : nullptr;
}

// An empty Ref is skipped, so a window built without one of its labels still fills the others.
void SetText(const Ref<engine::Text>& text, const std::string& value) {
    if (text) text->set_text(value);
}

// The tweens are killed before the load, so that none goes on driving objects of the scene being
// replaced.
void ReloadMainScene() {
    DOTween::KillAll(false);
    SceneManager::LoadScene("main");
}

// The local save as it is stored (the text under "savedata").
std::optional<SaveData> StoredLocalSave() {
    // An empty text means that nothing was stored. A stored text that cannot be parsed also ends
    // as an empty optional, so callers see one kind of "no save".
    const std::string text = PlayData::GetRawJsonString();
    if (text.empty()) {
        Log::Warning("No Save Data!!");
        return std::nullopt;
    }
    Log::Warning("GetLocalData");
    return SaveData::LoadFromString(text);
}

// The date a save was made: its last time online when it says so (the record's own save date is
// not written with it), else its save date.
bool RealDate(const DateTime& date) {
    // Refuses the smallest date and the whole last day before the largest one. The margin of a day
    // matters because the largest date loses its fraction of a second when written as text, and an
    // exact comparison would then take it for a real date.
    return date.ticks > DateTime::MinValue().ticks && date.ticks < DateTime::MaxValue().ticks - TimeSpan::TicksPerDay;
}

// Tries two dates in turn. A last online date that is missing, cannot be parsed or is not real
// falls through to the save date, and if that is not real either the panel gets "-".
std::string SaveDateText(const SaveData& data) {
    // A save that was never online keeps the largest date as its last time online.
    if (!data.lastOnlineDate.empty())
        if (std::optional<DateTime> date = ParseDateTime(data.lastOnlineDate); date && RealDate(*date))
            return FormatDateTime(*date, "yyyy-MM-dd HH:mm");
    // A record read from a text has no save date of its own: nothing is shown rather than a made-up one.
    if (!RealDate(data.saveDate)) return "-";
    return FormatDateTime(data.saveDate, "yyyy-MM-dd HH:mm");
}

}  // namespace

// ---- SaveDataInfoUI --------------------------------------------------------------------------------

void SaveDataInfoUI::SetTitle(const std::string& title) { SetText(saveDataTitle, title); }

// The counterpart of the filled branch of UpdateUI: the figures go and the message comes. Each of
// the two sets both objects, so a panel can be filled again in either direction.
void SaveDataInfoUI::SetNoData() {
    if (dataObject) dataObject->SetActive(false);
    SetText(noDataText, Locale::Get("ui.settings.cloud.nosaveddata.msg"));
    if (noDataText) noDataText->gameObject()->SetActive(true);
}

// Works from the save handed in, not from the running game, so that the cloud copy can be valued
// without loading it. The figures shared by the facilities are gathered once, before the loop.
// Null entries and facilities at level 0 add nothing.
double SaveDataInfoUI::GoldEarningPerSecond(const SaveData& saveData) {
    const FacilitySaveFigures figures = FacilityManager::SaveFigures(saveData);
    double sum = 0;
    for (const auto& facility : saveData.facilityDatas)
        if (facility && facility->level > 0) sum += facility->GoldEarningPerSecondWithoutTemporaryBonusForCloud(figures);
    // The sum is per second but the result covers ten seconds: facilities earning 3 and 4.5 give
    // 7.5 and return 75. UpdateUI passes the same 10 to the label beside it, so the two numbers
    // have to change together.
    return sum * 10;
}

// Negative times count as zero. Hours are not wrapped into days: 90,061,000 ms are 90,061 seconds,
// which gives 25 hours, 1 minute and 1 second.
std::string SaveDataInfoUI::PlayingTimeText(double playingTimeMs) {
    const TimeSpan span = TimeSpan::FromMilliseconds(std::max(0.0, playingTimeMs));
    const int64_t totalSeconds = span.ticks / TimeSpan::TicksPerSecond;
    const int64_t hours = totalSeconds / 3600;  // days x 24 + hours
    const int minutes = static_cast<int>((totalSeconds / 60) % 60);
    const int seconds = static_cast<int>(totalSeconds % 60);
    return Locale::Get("ui.popup.cloud.playingtime", hours, minutes, seconds);
}

// The list can hold cats of other types, so its size is not the number of residents. Null entries
// are skipped.
int SaveDataInfoUI::ResidentCount(const SaveData& saveData) {
    int count = 0;
    for (const auto& cat : saveData.residentCatDatas)
        if (cat && cat->type == CatType::resident) ++count;
    return count;
}

// An empty optional stands for a save that is missing or unreadable; both show the same message.
// Otherwise the data object is switched on again, since an earlier SetNoData may have hidden it.
void SaveDataInfoUI::UpdateUI(const std::optional<SaveData>& saveData) {
    if (!saveData) {
        SetNoData();
        return;
    }
    if (dataObject) dataObject->SetActive(true);
    SetText(noDataText, "");
    if (noDataText) noDataText->gameObject()->SetActive(false);
    SetText(saveDateText, Format("{0}: {1}", Locale::Get("ui.settings.cloud.lastSavedTime"), SaveDateText(*saveData)));
    SetText(saveGoldText, "+" + Numbers::NumberFormat(GoldEarningPerSecond(*saveData), false) + " " +
                              Locale::Get("facilityUpgradePopup.goldEarning.desc2", 10));
    SetText(saveGemText, Numbers::NumberFormat(saveData->gems, false));
    SetText(saveResidentCatNumberText, std::to_string(ResidentCount(*saveData)));
    SetText(playingTimeText,
            Locale::Get("ui.settings.cloud.playTime") + ": " + PlayingTimeText(saveData->playingTime));
}

// ---- CloudPopup ------------------------------------------------------------------------------------

CloudPopup* CloudPopup::Open(const std::string& serverDataString, bool force) {
    // Gives null when there is no popup manager or the window could not be created. The template
    // is registered first because the window is created by its path.
    PopupManager* popups = Manager();
    if (!popups) return nullptr;
    RegisterTemplate();
    auto* popup = popups->CreatePopupAs<CloudPopup>(TemplatePath);
    if (!popup) return nullptr;
    // Has to be set before Confirm, which parses this text at once to fill the cloud panel; set
    // later, the panel would report no data.
    popup->serverDataString = serverDataString;
    if (force) {
        // A forced window may be closed straight away: with this flag OnClickCloseButton skips its
        // second question and keeps the local save.
        popup->force = true;
        popup->preventClose = false;
        popup->Confirm(Locale::Get("ui.settings.cloud.loadconfirm.title"),
                       Locale::Get("ui.settings.cloud.loadconfirm.msg.force"), Locale::Get("ui.btn.useserver.force"),
                       Locale::Get("ui.btn.uselocal.force"));
    } else {
        // Until the player has chosen, the window stays (the back key does not take it away).
        popup->preventClose = true;
        popup->Confirm(Locale::Get("ui.settings.cloud.loadconfirm.title"),
                       Locale::Get("ui.settings.cloud.loadconfirm.msg"), Locale::Get("ui.btn.useserver"),
                       Locale::Get("ui.btn.uselocal"));
    }
    return popup;
}

void CloudPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    if (cloudSaveInfoUI) cloudSaveInfoUI->SetTitle(Locale::Get("ui.settings.cloud"));
    if (localSaveInfoUI) localSaveInfoUI->SetTitle(Locale::Get("ui.settings.localsave"));
    // From creation on, not from the end of the opening: a choice answered before the window has
    // finished opening still lifts the save block and writes the chosen save.
    Ref<CloudPopup> self(this);
    onClose.Add([self] {
        if (self) self->OnClosed();
    });
}

// OnClosed shows the HUD again, so a path that removed this window without reaching OnClosed would
// leave the HUD hidden.
void CloudPopup::OnShow() {
    ConfirmPopup::OnShow();
    // The HUD and the logo give way to the choice.
    HudPort::Get().ShowUI(false, 0, true, true);
    if (LogoManager* logo = Logo()) logo->HideLogo();
}

// Reads both saves afresh and fills the panels before the dialog is shown. A button text that is
// not given leaves the label as it is. The callback parameter is ignored; the answer goes through
// the button handlers and onConfirm. The down arrow stays on, as the cloud copy would replace the
// local one.
void CloudPopup::Confirm(const std::string& title, const std::string& message,
                         std::optional<std::string> confirmButtonText, std::optional<std::string> cancelButtonText,
                         std::function<void()>) {
    if (confirmButtonText) SetConfirmButtonText(*confirmButtonText);
    if (cancelButtonText) SetCloseButtonText(*cancelButtonText);
    if (arrowUp) arrowUp->SetActive(false);
    if (arrowDown) arrowDown->SetActive(true);
    if (localSaveInfoUI) localSaveInfoUI->UpdateUI(GetLocalData());
    if (cloudSaveInfoUI) cloudSaveInfoUI->UpdateUI(GetCloudData());
    DialogPopup::Show(title, message);
}

std::optional<SaveData> CloudPopup::GetLocalData() const {
    // The state as it stands (what "keep local" keeps), else the stored text.
    if (PlayData::Data()) {
        // ToJson runs before the copy is taken, so that whatever it brings up to date in the live
        // record is in the copy too. Its result is not used here.
        PlayData::ToJson();
        return *PlayData::Data();
    }
    return StoredLocalSave();
}

// Parses the text on each call, once for the panel and again on confirm. Since PlayData::Load
// takes its record by move, confirm needs a record of its own.
std::optional<SaveData> CloudPopup::GetCloudData() const {
    if (serverDataString.empty()) return std::nullopt;
    return SaveData::LoadFromString(serverDataString);
}

// Takes the cloud save. The order protects the local one: the cloud text is parsed first, then the
// local save is put aside, and after that the live state is replaced. A failure before or at the
// load returns with the window still open.
void CloudPopup::OnClickConfirmButton() {
    std::optional<SaveData> cloud = GetCloudData();
    if (!cloud) {
        // Nothing is replaced by a copy that cannot be read; the choice stays open.
        Log::Error("ServerSaveLoadError: the cloud save is unreadable; the local save is kept");
        return;
    }
    // The local save is kept (with its date) before the cloud copy replaces it.
    SavesKeptByAccount::KeepBeforeCloud();
    // When the load is refused, neither preventClose nor useServerSave has changed, so the player
    // can still choose the local save.
    if (!PlayData::Load(std::move(*cloud))) return;
    // Cleared before Close, which would otherwise turn this into a press of the close button and
    // ask whether to keep the local save.
    preventClose = false;
    onConfirm.Invoke();
    // OnClosed reads this to pick the save reason and to decide on the reload, so it has to be set
    // before Close.
    useServerSave = true;
    Close();
    TouchBlock::PreventTouchUntil(10);
}

// Declining the cloud copy means keeping the local save, which is also what closing means here.
void CloudPopup::OnClickCancelButton() { OnClickCloseButton(); }

// Catches closes that come from elsewhere while the choice is still open and turns them into the
// keep-local question. A close already under way passes through. OnClickCloseButton clears
// preventClose before it calls this; without that the two would call each other without end.
void CloudPopup::Close() {
    if (preventClose && !IsClosing()) {
        OnClickCloseButton();
        return;
    }
    ConfirmPopup::Close();
}

void CloudPopup::OnClickCloseButton() {
    if (force) {
        preventClose = false;
        Close();
        TouchBlock::PreventTouchUntil(10);
        return;
    }
    PopupManager* popups = Manager();
    if (!popups) return;
    Ref<CloudPopup> self(this);
    popups->Confirm(
        Locale::Get("ui.popup.warning"), Locale::Get("ui.btn.uselocal.confirm.msg"),
        Locale::Get("ui.btn.cloud.confirm.yes"), Locale::Get("ui.btn.cloud.confirm.no"),
        [self] {
            if (!self) return;
            self->preventClose = false;
            self->Close();
            if (LogoManager* logo = Logo()) logo->HideWhiteSpace();
        },
        [] {
            if (Progress::IsTutorialCompleteAll()) return;
            HudPort::Get().ShowUI(false, 0, false, false);
            HudPort::Get().ShowTopUI(true, 1.0f);
            if (LogoManager* logo = Logo()) logo->HideWhiteSpace();
        });
    TouchBlock::PreventTouchUntil(10);
}

// The one place where the conflict ends, whichever save was chosen. The flag lets the work run
// once, so a second close notice neither commits nor reloads again.
void CloudPopup::OnClosed() {
    if (closedHandled_) return;
    closedHandled_ = true;
    // The restriction is lifted before the commits below, so that the chosen save is not held back
    // by the block that was guarding the choice.
    PlayData::set_isSaveRestricted(false);
    HudPort::Get().ShowUI(true, 0, true, true);
    // The chosen save is written here; the cloud copy follows it when the cloud was taken.
    if (useServerSave) {
        // Committed before the reload, so that the main scene starts with the chosen save already
        // written. The scene is reloaded because its objects were built from the state that has
        // just been replaced.
        SaveService::Commit(SaveReason::saveConflictResolve);
        ReloadMainScene();
    } else {
        // The running scene already shows the local save, so no reload is needed. The separate
        // reason tells this outcome apart from a cloud save that was taken.
        SaveService::Commit(SaveReason::conflictKeptLocal);
    }
}

// ---- SaveBackupPopup -------------------------------------------------------------------------------

SaveBackupPopup* SaveBackupPopup::Open(bool toSave) {
    PopupManager* popups = Manager();
    if (!popups) return nullptr;
    RegisterTemplate();
    auto* popup = popups->CreatePopupAs<SaveBackupPopup>(TemplatePath);
    if (!popup) return nullptr;
    // Both fields are set before Confirm: save decides the arrow, and mode decides where the
    // panels read their data.
    popup->save = toSave;
    popup->mode = toSave ? Mode::Save : Mode::Load;
    // The middle part of the text keys: with toSave the title key becomes
    // "ui.settings.cloud.saveconfirm.title", without it "ui.settings.cloud.loadconfirm.title".
    const std::string which = toSave ? "saveconfirm" : "loadconfirm";
    popup->Confirm(Locale::Get("ui.settings.cloud." + which + ".title"),
                   Locale::Get("ui.settings.cloud." + which + ".msg"));
    return popup;
}

SaveBackupPopup* SaveBackupPopup::OpenRestore() {
    // With no save put aside there is nothing to restore, so null is returned before a window is
    // made.
    PopupManager* popups = Manager();
    if (!popups || !SavesKeptByAccount::BeforeCloud()) return nullptr;
    RegisterTemplate();
    auto* popup = popups->CreatePopupAs<SaveBackupPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->save = false;
    // From here on the panel called "cloud" shows the save kept before a cloud load, and the local
    // panel shows the live state. Set after Confirm, both panels would come from the wrong
    // sources.
    popup->mode = Mode::RestoreBeforeCloud;
    // Replaces the cloud title given in OnCreated, since this window's second panel holds a kept
    // local save.
    if (popup->cloudSaveInfoUI) popup->cloudSaveInfoUI->SetTitle(Locale::Get("ui.settings.beforecloud"));
    popup->Confirm(Locale::Get("ui.settings.cloud.restoreconfirm.title"),
                   Locale::Get("ui.settings.cloud.restoreconfirm.msg"), Locale::Get("ui.btn.restore"));
    return popup;
}

void SaveBackupPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    if (cloudSaveInfoUI) cloudSaveInfoUI->SetTitle(Locale::Get("ui.settings.cloud"));
    if (localSaveInfoUI) localSaveInfoUI->SetTitle(Locale::Get("ui.settings.localsave"));
}

// The arrow follows the direction of the copy: up when saving to the cloud, down for both loading
// and restoring, as save is false in those two modes. As in the conflict window, the callback
// parameter is ignored and the panels are filled before the dialog shows.
void SaveBackupPopup::Confirm(const std::string& title, const std::string& message,
                              std::optional<std::string> confirmButtonText,
                              std::optional<std::string> cancelButtonText, std::function<void()>) {
    if (confirmButtonText) SetConfirmButtonText(*confirmButtonText);
    if (cancelButtonText) SetCloseButtonText(*cancelButtonText);
    if (arrowUp) arrowUp->SetActive(save);
    if (arrowDown) arrowDown->SetActive(!save);
    if (localSaveInfoUI) localSaveInfoUI->UpdateUI(GetLocalData());
    if (cloudSaveInfoUI) cloudSaveInfoUI->UpdateUI(GetCloudData());
    DialogPopup::Show(title, message);
}

// A restore replaces the state in play, so that is what it is compared with. The save and load
// modes show the stored text instead, which can be older than the state in play.
std::optional<SaveData> SaveBackupPopup::GetLocalData() const {
    if (mode == Mode::RestoreBeforeCloud && PlayData::Data()) {
        PlayData::ToJson();
        return *PlayData::Data();
    }
    return StoredLocalSave();
}

// Reads one of two sources by mode: the save put aside before a cloud load, or the bytes held by
// the platform's game service.
std::optional<SaveData> SaveBackupPopup::GetCloudData() const {
    if (mode == Mode::RestoreBeforeCloud) {
        std::optional<SavesKeptByAccount::Kept> kept = SavesKeptByAccount::BeforeCloud();
        if (!kept) return std::nullopt;
        std::optional<SaveData> record = SaveData::LoadFromString(kept->text);
        // The time the copy carries is written over the record's last online date, because
        // SaveDateText looks there first. This changes the parsed record and not the kept text. A
        // time that cannot be parsed leaves the record's own date.
        if (record && !kept->time.empty())
            if (std::optional<DateTime> when = ParseDateTime(kept->time)) record->lastOnlineDate = FormatDateTime(*when);
        return record;
    }
    // Without a service manager or a platform there are no bytes, and the panel shows the same
    // message as for an empty cloud.
    PlatformBase* platform = GameServiceManager::HasInstance() ? GameServiceManager::Instance()->Platform() : nullptr;
    std::optional<std::vector<uint8_t>> bytes = platform ? platform->GetBytes() : std::nullopt;
    if (!bytes) {
        Log::Warning("No data saved to the cloud yet...");
        return std::nullopt;
    }
    return PlayData::LoadDataFromBytes(*bytes);
}

// Carries out the mode the window was opened in. The early returns, for no local data and for a
// failed restore, leave the window open with nothing confirmed. Otherwise onConfirm fires and the
// window closes.
void SaveBackupPopup::OnClickConfirmButton() {
    if (mode == Mode::Save) {
        std::optional<SaveData> backup = GetCloudData();
        if (!GetLocalData()) {
            Log::Warning("No local data!");
            return;
        }
        // An existing backup is overwritten after one more question, while an empty cloud is
        // written straight away. The question's handler uses nothing of this window, which closes
        // below without waiting for the answer.
        if (backup) {
            if (PopupManager* popups = Manager()) {
                Ref<SaveBackupPopup> self(this);
                popups->Confirm(Locale::Get("ui.popup.cloud.overwrite.title"), Locale::Get("ui.popup.cloud.overwrite.msg"),
                                Locale::Get("ui.btn.overwrite.yes"), Locale::Get("ui.btn.overwrite.no"),
                                [] { GameServiceManager::Instance()->SaveToCloud(); });
            }
        } else {
            SaveToCloud();
        }
    } else if (mode == Mode::Load) {
        GameServiceManager::Instance()->LoadFromCloud();
    } else {
        // On failure the window stays open and no "loaded" message appears. On success the reload
        // waits until the alert is answered, so that the player can read it first.
        if (!SavesKeptByAccount::RestoreBeforeCloud()) return;
        if (PopupManager* popups = Manager())
            popups->Alert(Locale::Get("ui.settings.cloud"), Locale::Get("platform.popup.msg.loaded"),
                          [] { ReloadMainScene(); });
    }
    onConfirm.Invoke();
    preventClose = false;
    Close();
    TouchBlock::PreventTouchUntil(10);
}

void SaveBackupPopup::SaveToCloud() { GameServiceManager::Instance()->SaveToCloud(); }

// ---- AuthSelectPopup -------------------------------------------------------------------------------

bool& AuthSelectPopup::shouldRefresh() {
    // One flag shared by the whole program and handed out by reference, so that code without a
    // pointer to the window can ask for a refresh. Update takes the request; OnCreated drops an
    // old one, as OnShow refreshes in any case.
    static bool flag = false;
    return flag;
}

// This window has no save panels to fill, so Open shows it directly instead of going through
// Confirm.
AuthSelectPopup* AuthSelectPopup::Open() {
    PopupManager* popups = Manager();
    if (!popups) return nullptr;
    RegisterTemplate();
    auto* popup = popups->CreatePopupAs<AuthSelectPopup>(TemplatePath);
    if (popup) popup->Show();
    return popup;
}

// The listeners are added here and not in OnShow, because adding them at each showing would make
// one tap act several times.
void AuthSelectPopup::OnCreated() {
    Popup::OnCreated();
    shouldRefresh() = false;
    InitCloudButtons();
    InitLinkButtons();
    ShowLinkButtons();
}

// The listeners outlive this call, so they hold a reference and test it on each tap. Restoring
// needs nothing of this window and captures nothing.
void AuthSelectPopup::InitCloudButtons() {
    Ref<AuthSelectPopup> self(this);
    if (saveToCloudButton)
        saveToCloudButton->onClick.AddListener([self] {
            if (self) self->SaveToCloud();
        });
    if (loadFromCloudButton)
        loadFromCloudButton->onClick.AddListener([self] {
            if (self) self->LoadFromCloud();
        });
    if (restoreButton)
        restoreButton->onClick.AddListener([] {
            SaveBackupPopup::OpenRestore();
            TouchBlock::PreventTouchUntil(10);
        });
}

void AuthSelectPopup::InitLinkButtons() {
    Ref<AuthSelectPopup> self(this);
    // Gives a button its link action, passed through LinkAction so that the network is checked
    // first. The action is captured by value, since this function's locals are gone by the time of
    // a tap. A button that is absent is skipped.
    auto wire = [&](const Ref<engine::Button>& button, std::function<void(AuthenticationManager*)> link) {
        if (!button) return;
        button->onClick.AddListener([self, link] {
            if (!self) return;
            self->LinkAction([link] {
                if (!AuthenticationManager::applicationIsQuitting()) link(AuthenticationManager::Instance());
            });
            TouchBlock::PreventTouchUntil(10);
        });
    };
    wire(linkToGooglePlayButton, [](AuthenticationManager* a) { a->AuthenticateFirebaseAndLinkToGooglePlay(); });
    wire(linkToGameCenterButton, [](AuthenticationManager* a) { a->LinkToGameCenter(); });
    wire(linkToAppleButton, [](AuthenticationManager* a) { a->LinkToGoogle(); });
    wire(linkToGoogleAccountButton, [](AuthenticationManager* a) { a->LinkToGoogle(); });
}

namespace {
// A link button shows or hides with its row (the button and its linked mark).
void ShowLinkRow(const Ref<engine::Button>& button, bool show) {
    if (!button) return;
    button->gameObject()->SetActive(show);
    if (Transform* row = button->transform()->parent()) row->gameObject()->SetActive(show);
}
}  // namespace

// Hides the five link rows and then shows the two that are offered, Google Play and the Google
// account. To offer another one, show its row here; the builder has already made it.
void AuthSelectPopup::ShowLinkButtons() {
    for (const Ref<engine::Button>* b : {&linkToGooglePlayButton, &linkToGameCenterButton, &linkToAppleButton,
                                         &linkToGoogleAccountButton, &linkToFacebookButton})
        ShowLinkRow(*b, false);
    ShowLinkRow(linkToGooglePlayButton, true);
    ShowLinkRow(linkToGoogleAccountButton, true);
}

// Fills the texts at each showing. Whether the application is quitting is asked before the
// manager's Instance, an order kept throughout this window; while quitting, the id is left empty.
void AuthSelectPopup::OnShow() {
    Popup::OnShow();
    AuthenticationManager* account =
        AuthenticationManager::applicationIsQuitting() ? nullptr : AuthenticationManager::Instance();
    SetText(userIdText, account ? account->UserId() : std::string());
    if (copyUserIdButton) {
        // The window can be shown more than once. Without the removal each showing would add
        // another listener, and one tap would copy the id and show the message several times.
        copyUserIdButton->onClick.RemoveAllListeners();
        copyUserIdButton->onClick.AddListener([] {
            // The id is read at the tap and not captured at the showing, so what is copied is the
            // id of the account as it is then.
            const std::string id = AuthenticationManager::applicationIsQuitting()
                                       ? std::string()
                                       : AuthenticationManager::Instance()->UserId();
            Clipboard::SetText(id);
            if (PopupManager* popups = Manager()) popups->OpenMessagePopup(Locale::Get("ui.popup.auth.copied"), 1.0f, TextAnchor::MiddleCenter);
        });
    }
    SetText(descriptionText, Locale::Get("ui.popup.auth.desc"));
    Refresh();
}

// Brings the id, the linked marks and the restore button in line with the present state. It adds
// no listeners, so it can be called at any time and as often as needed.
void AuthSelectPopup::Refresh() {
    if (AuthenticationManager::applicationIsQuitting()) return;
    AuthenticationManager* account = AuthenticationManager::Instance();
    SetText(userIdText, account->UserId());
    auto mark = [](const Ref<GameObject>& m, bool on) {
        if (m) m->SetActive(on);
    };
    mark(isLinkedToGooglePlay, account->IsLinkedToGooglePlay());
    mark(isLinkedToGameCenter, account->IsLinkedToGameCenter());
    mark(isLinkedToApple, account->IsLinkedToAppleAccount());
    mark(isLinkedToGoogleAccount, account->IsLinkedToGoogleAccount());
    mark(isLinkedToFacebook, false);
    // The same condition as in OpenRestore, which opens nothing without a kept save; the button
    // would otherwise be shown and do nothing.
    if (restoreButton) restoreButton->gameObject()->SetActive(SavesKeptByAccount::BeforeCloud().has_value());
}

void AuthSelectPopup::Update() {
    if (shouldRefresh()) {
        // Cleared before the refresh, so that a request raised while refreshing is still there for
        // the next frame.
        shouldRefresh() = false;
        Refresh();
    }
}

// Without a network the player gets an alert and the link is not started. The action runs inside
// this call, so its caller needs no further check.
void AuthSelectPopup::LinkAction(std::function<void()> linkAction) {
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        if (PopupManager* popups = Manager())
            popups->Alert(Locale::Get("ui.btn.ok"), Locale::Get("ui.popup.auth.networkShouldReachable"));
        return;
    }
    if (linkAction) linkAction();
}

void AuthSelectPopup::SaveToCloud() {
    PopupManager* popups = Manager();
    if (!popups || AuthenticationManager::applicationIsQuitting()) return;
    AuthenticationManager* account = AuthenticationManager::Instance();
    // A development build may go on without a linked account; other builds stop here with an
    // alert. LoadFromCloud applies the same condition the other way round.
    if (!Application::isDevelopmentBuild() && !account->IsLinked()) {
        popups->Alert(Locale::Get("ui.popup.error.title"), Locale::Get("ui.popup.error.notauthenticated"));
        return;
    }
    popups->Confirm(Locale::Get("ui.popup.warning"), Locale::Get("ui.btn.savetocloud.confirm.msg"),
                    Locale::Get("ui.btn.cloud.confirm.yes"), Locale::Get("ui.btn.cloud.confirm.no"), [] {
                        // Asked again because this runs when the player answers, which can be long
                        // after the check above.
                        if (AuthenticationManager::applicationIsQuitting()) return;
                        // The answer comes once: "saved" only when the cloud has it, the alert when it
                        // was refused or failed; nothing stays behind for the next autosave.
                        AuthenticationManager::Instance()->SaveForPlayer([](bool ok) {
                            // Fetched anew when the save has finished, since the manager seen at
                            // the tap may be gone by then.
                            PopupManager* p = Manager();
                            if (!p) return;
                            if (ok)
                                p->OpenMessagePopup(Locale::Get("ui.cloud.save.success"), 1.0f, 1300, 0, false);
                            else
                                p->Alert(Locale::Get("ui.popup.error.title"), Locale::Get("ui.cloud.save.failed"));
                            TouchBlock::PreventTouchUntil(10);
                        });
                    });
}

void AuthSelectPopup::LoadFromCloud() {
    PopupManager* popups = Manager();
    if (!popups || AuthenticationManager::applicationIsQuitting()) return;
    AuthenticationManager* account = AuthenticationManager::Instance();
    if (Application::isDevelopmentBuild() || account->IsLinked()) {
        // The player asked for this load, so the window is forced: turning it down closes it
        // without a second question. An empty text still opens it, with the "no data" message in
        // the cloud panel, and confirming then changes nothing.
        account->LoadDataString([](const std::string& text) { CloudPopup::Open(text, true); });
    } else {
        popups->Alert(Locale::Get("ui.popup.error.title"), Locale::Get("ui.popup.error.notauthenticated"));
    }
    TouchBlock::PreventTouchUntil(10);
}

// ---- the templates ---------------------------------------------------------------------------------

namespace {

using namespace account_names;

// Built empty, as UpdateUI writes the text.
engine::Text* Line(GameObject* parent, const std::string& name, int fontSize = 30) {
    return SizedLabel(parent, name, "", fontSize, 48, -1, 1, TextAnchor::MiddleLeft);
}

// A line with the icon of what it counts before its amount.
engine::Text* IconLine(GameObject* parent, const std::string& name, const std::string& icon) {
    // The label is returned and not the row, because the caller keeps it to write the amount into.
    GameObject* row = Row(parent, name + "Row", 48, 8);
    ub::Icon(row, name + "Icon", 40)->set_sprite(UIStyle::Icon(icon));
    return SizedLabel(row, name, "", 30, 48, -1, 1, TextAnchor::MiddleLeft);
}

// Builds one save panel and hands its labels to the SaveDataInfoUI on the plate. Both windows use
// it twice, and the name passed in is what tells the local panel from the cloud one.
SaveDataInfoUI* InfoPanel(GameObject* parent, const std::string& name) {
    engine::Image* plate = Plate(parent, name, 300, /*vertical=*/true);
    Size(plate->gameObject(), -1, -1, 1);
    auto* info = plate->gameObject()->AddComponent<SaveDataInfoUI>();
    engine::Text* title = SizedLabel(plate->gameObject(), kInfoTitle, "", 36, 56, -1, 1, TextAnchor::MiddleCenter);
    info->saveDataTitle = Ref<engine::Text>(title);
    // The figures share this column, so switching it off hides them together and leaves the title
    // and the message outside it.
    GameObject* data = Column(plate->gameObject(), kInfoData, 4);
    info->dataObject = Ref<GameObject>(data);
    info->saveDateText = Ref<engine::Text>(Line(data, kInfoDate, 26));
    info->saveGoldText = Ref<engine::Text>(IconLine(data, kInfoGold, "Price.Gold"));
    info->saveGemText = Ref<engine::Text>(IconLine(data, kInfoGems, "Price.Gem"));
    info->saveResidentCatNumberText = Ref<engine::Text>(IconLine(data, kInfoResidents, "Cat.ashort"));
    info->playingTimeText = Ref<engine::Text>(Line(data, kInfoPlayingTime, 26));
    engine::Text* none = SizedLabel(plate->gameObject(), kInfoNoData, "", 30, 120, -1, 1, TextAnchor::MiddleCenter);
    info->noDataText = Ref<engine::Text>(none);
    // Hidden until a save turns out to be missing; UpdateUI then swaps it with the data column.
    none->gameObject()->SetActive(false);
    return info;
}

// The two panels side by side with the arrow between them (down: to the device, up: to the backup).
template <class P>
void Panels(GameObject* panel, P* popup) {
    // A template because it fills members by name: P needs localSaveInfoUI, cloudSaveInfoUI,
    // arrowUp and arrowDown.
    GameObject* row = Row(panel, kPanels, -1, 16, TextAnchor::UpperCenter);
    popup->localSaveInfoUI = Ref<SaveDataInfoUI>(InfoPanel(row, kLocalPanel));
    GameObject* arrows = Column(row, kArrows, 0, TextAnchor::MiddleCenter);
    Size(arrows, 60, 300);
    // The local panel stands on the left and the cloud panel on the right, so "down" is drawn as
    // "<" and "up" as ">". Both are built, and the popup's Confirm leaves one of them active.
    engine::Text* down = SizedLabel(arrows, kArrowDown, "<", 54, 80, 60, 0, TextAnchor::MiddleCenter);
    engine::Text* up = SizedLabel(arrows, kArrowUp, ">", 54, 80, 60, 0, TextAnchor::MiddleCenter);
    popup->arrowDown = Ref<GameObject>(down->gameObject());
    popup->arrowUp = Ref<GameObject>(up->gameObject());
    popup->cloudSaveInfoUI = Ref<SaveDataInfoUI>(InfoPanel(row, kCloudPanel));
}

template <class P>
GameObject* BuildChoiceWindow(const std::string& name, bool withClose, const std::string& yesKey,
                              const std::string& noKey) {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = DialogWindow(name, panel, 960);
    auto* popup = root->AddComponent<P>();
    GameObject* top = Row(panel, "Top", 90);
    popup->titleText = Ref<engine::Text>(Title(top, "TitleText", Locale::Get("ui.settings.cloud.loadconfirm.title")));
    if (withClose) popup->closeButton = Ref<engine::Button>(CloseButton(top));
    engine::Text* message = SizedLabel(panel, "MessageText", "", 32, 120, -1, 1, TextAnchor::MiddleCenter);
    popup->messageText = Ref<engine::Text>(message);
    Panels(panel, popup);
    Answers(panel, popup, Locale::Get(yesKey), Locale::Get(noKey));
    return root;
}

GameObject* BuildCloudPopup() {
    return BuildChoiceWindow<CloudPopup>("CloudPopup", false, "ui.btn.useserver", "ui.btn.uselocal");
}
GameObject* BuildSaveBackupPopup() {
    return BuildChoiceWindow<SaveBackupPopup>("SaveBackupPopup", true, "ui.btn.ok", "ui.btn.no");
}

// Returns the button and gives the linked mark back through the last argument. The mark starts
// hidden and is switched by Refresh once the account's state is known.
engine::Button* LinkButton(GameObject* parent, const std::string& name, const std::string& key, Ref<GameObject>& mark) {
    GameObject* row = Row(parent, name + "Row", Sizes::ActionButtonHeight, 12, TextAnchor::MiddleCenter);
    engine::Button* button = ActionButton(row, name, Locale::Get(key), UIStyle::ButtonKind::Normal, 560);
    engine::Text* check = SizedLabel(row, name + "Linked", "V", 44, 80, 60, 0, TextAnchor::MiddleCenter);
    mark = Ref<GameObject>(check->gameObject());
    check->gameObject()->SetActive(false);
    return button;
}

// Builds the account window from top to bottom: the title, the description, the user id with its
// copy button, the link rows, the cloud buttons and the restore button. Nothing is wired here;
// OnCreated and OnShow add the listeners to the parts stored in the popup.
GameObject* BuildAuthSelectPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = DialogWindow("AuthSelectPopup", panel, 900);
    auto* popup = root->AddComponent<AuthSelectPopup>();
    GameObject* top = Row(panel, "Top", 90);
    Title(top, "TitleText", Locale::Get("ui.popup.auth.title"));
    popup->closeButton = Ref<engine::Button>(CloseButton(top));
    popup->descriptionText = Ref<engine::Text>(SizedLabel(panel, kDescription, "", 30, 110, -1, 1, TextAnchor::MiddleCenter));
    engine::Image* idPlate = Plate(panel, "UserIdPlate", 90);
    Caption(idPlate->gameObject(), "UserIdCaption", "ui.popup.auth.userid", 28, 70, 180, 0);
    popup->userIdText = Ref<engine::Text>(SizedLabel(idPlate->gameObject(), kUserId, "", 26, 70, -1, 1));
    popup->copyUserIdButton = Ref<engine::Button>(
        ActionButton(idPlate->gameObject(), kCopyUserId, Locale::Get("ui.popup.auth.copy"), UIStyle::ButtonKind::Yellow, 210, 70, 28));
    GameObject* links = Column(panel, "Links", 10, TextAnchor::UpperCenter);
    popup->linkToGooglePlayButton =
        Ref<engine::Button>(LinkButton(links, kLinkGooglePlay, "ui.popup.auth.googleplay", popup->isLinkedToGooglePlay));
    popup->linkToGoogleAccountButton =
        Ref<engine::Button>(LinkButton(links, kLinkGoogle, "ui.popup.auth.google", popup->isLinkedToGoogleAccount));
    // The rows from here on are built like the two above but hidden by ShowLinkButtons. With their
    // parts in place, the wiring and the marks need no special case for them.
    popup->linkToGameCenterButton =
        Ref<engine::Button>(LinkButton(links, "GameCenterButton", "ui.popup.auth.gamecenter", popup->isLinkedToGameCenter));
    popup->linkToAppleButton = Ref<engine::Button>(LinkButton(links, "AppleButton", "ui.popup.auth.apple", popup->isLinkedToApple));
    popup->linkToFacebookButton =
        Ref<engine::Button>(LinkButton(links, "FacebookButton", "ui.popup.auth.facebook", popup->isLinkedToFacebook));
    GameObject* cloud = Row(panel, "CloudButtons", Sizes::ActionButtonHeight, 20, TextAnchor::MiddleCenter);
    popup->saveToCloudButton = Ref<engine::Button>(
        ActionButton(cloud, kSaveToCloud, Locale::Get("ui.popup.auth.save"), UIStyle::ButtonKind::Green, 380));
    popup->loadFromCloudButton = Ref<engine::Button>(
        ActionButton(cloud, kLoadFromCloud, Locale::Get("ui.popup.auth.load"), UIStyle::ButtonKind::Yellow, 380));
    GameObject* restoreRow = Row(panel, "RestoreRow", Sizes::ActionButtonHeight, 0, TextAnchor::MiddleCenter);
    popup->restoreButton = Ref<engine::Button>(
        ActionButton(restoreRow, kRestore, Locale::Get("ui.popup.auth.restore"), UIStyle::ButtonKind::Normal, 780));
    return root;
}

}  // namespace

// Called at each opening, so an existing registration is left alone.
void CloudPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCloudPopup);
}
void SaveBackupPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildSaveBackupPopup);
}
void AuthSelectPopup::RegisterTemplate() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildAuthSelectPopup);
}

namespace {

// A long-playing save with the largest amounts the format writes, for the windows' samples.
std::string SampleSaveText(double playingTime, int gems) {
    // Returns text and not a record because CloudPopup::Open takes the cloud save as text, so the
    // sample goes through the same parsing as a real one.
    SaveData s;
    s.playingTime = playingTime;
    s.gems = gems;
    s.tutorialProgress = 1535;
    // Gives the panel a date to show; without one it would fall back to "-".
    s.lastOnlineDate = "2026-12-24T23:59:59Z";
    return s.ToJsonText();
}

}  // namespace

// Registers the templates and one sample for each window. The samples go through the same Open
// calls as the game, so they show the windows as the player would see them. The checks keep a
// second call from registering a sample twice.
void RegisterAccountWindows() {
    CloudPopup::RegisterTemplate();
    SaveBackupPopup::RegisterTemplate();
    AuthSelectPopup::RegisterTemplate();
    if (!PopupSamples::Has(CloudPopup::TemplatePath))
        PopupSamples::Register(CloudPopup::TemplatePath, [](PopupManager&) -> Popup* {
            // The time is in milliseconds: 9.99e9 is 9,990,000 seconds, shown as 2775 hours, 0
            // minutes and 0 seconds. With nine digits of gems it shows whether wide values fit the
            // panel.
            return CloudPopup::Open(SampleSaveText(9.99e9, 999999999), false);
        });
    if (!PopupSamples::Has(SaveBackupPopup::TemplatePath))
        PopupSamples::Register(SaveBackupPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return SaveBackupPopup::Open(true); });
    if (!PopupSamples::Has(AuthSelectPopup::TemplatePath))
        PopupSamples::Register(AuthSelectPopup::TemplatePath, [](PopupManager&) -> Popup* { return AuthSelectPopup::Open(); });
}
