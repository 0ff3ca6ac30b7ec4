#include "facilities/marina_manager.h"

#include <algorithm>
#include <cctype>

#include "facilities/boat.h"
#include "facilities/facility_window.h"
#include "facilities/marina_ports.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "player/network_manager.h"
#include "player/offline_reward_popup.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/facility_data.h"

using engine::Log;

namespace {

// True for an empty string too, since all_of holds over an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which a plain char can give for
// non-ASCII bytes.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Points into the live save, so changes made through it are changes to the save itself. Null while
// there is no save data, which callers have to test.
SharedList<MarinaSlotData>* Slots() {
    SaveData* data = PlayData::Data();
    return data ? &data->catVisits : nullptr;
}

// Null entries in the list are skipped, and without a save no phase is found.
bool AnyPhase(CatVisitPhase phase) {
    const auto* slots = Slots();
    if (!slots) return false;
    return std::any_of(slots->begin(), slots->end(),
                       [phase](const auto& slot) { return slot && slot->phase == phase; });
}

void Alert(const std::string& titleKey, const std::string& messageKey) {
    if (PopupManager::HasInstance())
        PopupManager::Instance()->Alert(Locale::Get(titleKey), Locale::Get(messageKey));
}

void HideMainUI() {
    Hud& hud = HudPort::Get();
    hud.ShowUI(false, 0, true, false);
    hud.ShowCanvasOverlay(false);
}

// The marina's own version of the skip offer, used when the services port does not open one. It
// borrows the offline reward popup and shows nothing if that cannot be created.
void OpenAdConfirmPopup(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                        std::function<void()> onWatchAd) {
    if (!PopupManager::HasInstance()) return;
    RegisterOfflineRewardWindows();  // its template
    auto* popup = PopupManager::Instance()->CreatePopupAs<GetAdditionalOfflineRewardPopup>(
        GetAdditionalOfflineRewardPopup::TemplatePath);
    if (!popup) return;
    popup->SetTitle(title);
    popup->SetMessage(message);
    // The parent is switched off rather than the text itself, so the whole income line disappears
    // with whatever else sits in it.
    if (popup->incomeText)
        if (engine::Transform* line = popup->incomeText->transform()->parent())
            line->gameObject()->SetActive(false);
    popup->onConfirm.Add(std::move(onConfirm));
    popup->onWatchAd.Add(std::move(onWatchAd));
    popup->Show();
}

// The result tells whether a window really was open; InviteCat hides the HUD only in that case.
bool CloseFacilityPopup() {
    if (!PopupManager::HasInstance() || !FacilityBasePopup::IsOpen()) return false;
    PopupManager::Instance()->CurrentFacilityPopup->Close();
    return true;
}

void UpdateFacilityPopup() {
    if (!PopupManager::HasInstance()) return;
    if (FacilityBasePopup* window = PopupManager::Instance()->CurrentFacilityPopup.get())
        window->UpdateDisplay();
}

}  // namespace

// ---- the harbour's own roster, the server clock ------------------------------------------------------------------

Grade HarbourMarinaRoster::ConfirmVisitCatGrade() {
    return MarinaManager::DrawVisitCatGrade();
}

std::string HarbourMarinaRoster::GetRandomCatKey(Grade grade) {
    return MarinaManager::DrawRandomCatKey(grade);
}

// Each boat in the manager's list counts as one guest, so this is the number InviteCat holds
// against the guest limit.
int HarbourMarinaRoster::GuestCatCount() {
    return BoatManager::HasInstance() ? static_cast<int>(BoatManager::Instance()->allBoats.size()) : 0;
}

// InviteCat frees the slot only on true, so any failure here has to return false or the visitor
// would be lost.
bool HarbourMarinaRoster::SpawnBoatCat(std::shared_ptr<CatData>, const std::string&) {
    if (!BoatManager::HasInstance()) {
        Log::Error("InviteCat: no boat can bring the visitor; the slot stays ready");
        return false;
    }
    return BoatManager::Instance()->SpawnBoatVisitCat(nullptr) != nullptr;
}

// Without a network manager the callback runs at once, inside this call, so the marina also works
// with no clock to refresh.
void ClockMarinaServices::SyncAction(std::function<void()> onSuccess) {
    if (NetworkManager::HasInstance())
        NetworkManager::Instance()->SyncAction(std::move(onSuccess));
    else if (onSuccess)
        onSuccess();
}

void MarinaManager::OnCreated() {
    Singleton<MarinaManager>::OnCreated();
}

// ---- clock -------------------------------------------------------------------------------------

engine::DateTime MarinaManager::Now() {
    return PlayData::ServerUtcNow();
}

// The callback may run before this returns or some time after. Callers therefore capture a Ref to
// the manager and look up the slot again inside the callback.
void MarinaManager::Sync(std::function<void()> onSuccess) {
    MarinaServicesPort::Get().SyncAction(std::move(onSuccess));
}

// Once per frame, with or without the window: a wait that ran out (also while the game was closed)
// turns the slot ready. Nothing is saved; the dates give the same answer after a restart.
void MarinaManager::Update() {
    auto* slots = Slots();
    if (!slots) return;
    // Read once, so that all slots are judged against the same instant.
    const engine::DateTime now = Now();
    for (const auto& slot : *slots)
        if (slot && slot->phase == CatVisitPhase::OnGoing && now > slot->GetFinishDate())
            slot->phase = CatVisitPhase::VisitReady;
}

// ---- state tests -------------------------------------------------------------------------------

bool MarinaManager::IsMarinaIdle() {
    return AnyPhase(CatVisitPhase::Idle);
}

bool MarinaManager::IsMarinaVisitReady() {
    return AnyPhase(CatVisitPhase::VisitReady);
}

bool MarinaManager::IsMarinaAdAvailable() {
    return AnyPhase(CatVisitPhase::OnGoing) && MarinaLeftAdCount() > 0 &&
           PlayData::IsCooldownFinished(GameData::MarinaAd);
}

// Without a save the full allowance is reported. The clamp covers a stored count above the limit:
// 12 used of 10 gives 0, not -2.
int MarinaManager::MarinaLeftAdCount() {
    const SaveData* data = PlayData::Data();
    const int used = data ? data->marinaAdWatchCount : 0;
    return std::max(0, GameData::MarinaAdMaxCount - used);
}

// ---- slots -------------------------------------------------------------------------------------

std::shared_ptr<FacilityData> MarinaManager::MarinaData() {
    SaveData* data = PlayData::Data();
    if (!data) return nullptr;
    for (const auto& facility : data->facilityDatas)
        if (facility && facility->key == GameData::Marina) return facility;
    return nullptr;
}

// Only ever adds. At level 3 with one record the deficit is 2 and two are appended; with more
// records than levels nothing is removed, so running visits survive.
void MarinaManager::FixCatVisitData() {
    auto* slots = Slots();
    auto marina = MarinaData();
    if (!slots || !marina) return;
    const int deficit = marina->level - static_cast<int>(slots->size());
    if (deficit <= 0) return;
    Log::Warning("----create marina slot data to match savedata's slot count");
    for (int i = 0; i < deficit; ++i) slots->push_back(std::make_shared<MarinaSlotData>());
}

std::shared_ptr<MarinaSlotData> MarinaManager::GetMarinaSlotData(int slotNum) {
    auto* slots = Slots();
    if (slots && slotNum >= 0 && slotNum < static_cast<int>(slots->size())) return (*slots)[slotNum];
    Log::Warning(engine::Format("GetMarinaSlotData-outofindex: {0}", slotNum));
    return nullptr;
}

int MarinaManager::SlotCountOfIsland(int islandIndex) {
    if (islandIndex <= 0) return 2;
    return islandIndex == 1 ? 3 : 4;
}

// ---- the visitor draw --------------------------------------------------------------------------

int MarinaManager::WaitHours(Grade grade) {
    switch (grade) {
        case Grade::Normal:
            return 2;
        case Grade::Rare:
            return 4;
        case Grade::Special:
            return 8;
        // Zero means the grade has no wait; ConfirmVisitCat takes it as an invalid grade and
        // refuses the visit.
        default:
            return 0;
    }
}

// One roll is held against running totals. With shares of 0.6 and 0.3 the limits are 0.6 and 0.9,
// so 0.72 gives Rare and 0.95 gives Special. Special takes whatever is left and needs no share of
// its own.
Grade MarinaManager::DrawVisitCatGrade() {
    const float roll = engine::Random::Value();
    if (roll < GameData::VisitCatNormalProbability) return Grade::Normal;
    if (roll < GameData::VisitCatNormalProbability + GameData::VisitCatRareProbability) return Grade::Rare;
    return Grade::Special;
}

// Collects the kinds of this grade that do not live on the island, then picks one with equal
// chance. Only residents are excluded; kinds drawn for other slots are not looked at.
std::string MarinaManager::DrawRandomCatKey(Grade grade) {
    std::vector<std::string> candidates;
    const SaveData* data = PlayData::Data();
    for (const CatBaseData& kind : GameData::Instance()->catBaseDatas) {
        if (kind.grade != grade) continue;
        const bool resident =
            data && std::any_of(data->residentCatDatas.begin(), data->residentCatDatas.end(),
                                [&](const auto& cat) { return cat && cat->key == kind.key; });
        if (!resident) candidates.push_back(kind.key);
    }
    // Must come before the draw, which needs at least one candidate. The empty key makes
    // ConfirmVisitCat refuse the visit.
    if (candidates.empty()) return {};
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// ---- a visit -----------------------------------------------------------------------------------

void MarinaManager::StartSearchVisitCat(int slotIndex, std::function<void()> onStarted) {
    // The manager may be gone by the time the refresh answers; the Ref lets the callback notice
    // that and stop.
    engine::Ref<MarinaManager> self(this);
    Sync([self, slotIndex, onStarted] {
        if (!self) return;
        auto data = GetMarinaSlotData(slotIndex);
        // A second queued press finds the visit already started.
        if (!data || (data->phase != CatVisitPhase::None && data->phase != CatVisitPhase::Idle)) return;
        // Has to be set before the draw, because ConfirmVisitCat reads it back to work out the
        // finish date.
        data->startDate = engine::FormatDateTime(Now());
        if (!ConfirmVisitCat(*data)) return;
        // Set only after a successful draw. Update looks at OnGoing slots alone, so it never meets
        // one whose finish date was not filled in by this start.
        data->phase = CatVisitPhase::OnGoing;
        SaveService::Mark(SaveReason::marina);
        if (onStarted) onStarted();
    });
}

// Fills in the visitor, reward and finish date but leaves the phase to the caller. Both keys are
// written before they are checked; on false the finish date and the reduced hours are still the
// old ones.
bool MarinaManager::ConfirmVisitCat(MarinaSlotData& data) {
    MarinaRoster& roster = MarinaRosterPort::Get();
    const Grade grade = roster.ConfirmVisitCatGrade();
    data.catKey = roster.GetRandomCatKey(grade);
    // The reward depends on the grade, not the kind: Rare gives "visitCatRewardRare".
    data.rewardItemKey = "visitCatReward" + Enums::Name(grade);
    if (grade == Grade::None || IsBlank(data.catKey) || IsBlank(data.rewardItemKey)) return false;
    const int hours = WaitHours(grade);
    if (hours == 0) {
        Log::Error(engine::Format("item grade not valid: {0}", Enums::Name(grade)));
        return false;
    }
    // A start at 10:00 with a Rare visitor finishes at 14:00. If the stored start cannot be
    // parsed, the wait counts from now.
    const engine::DateTime start = engine::ParseDateTime(data.startDate).value_or(Now());
    data.finishDate = engine::FormatDateTime(start.AddHours(hours));
    // Skips add up in this field, so hours left from the slot's last visit would shorten the new
    // one.
    data.reducedHours = 0;
    MarinaServicesPort::Get().GuideCompleteCatVisit();
    QuestEvents::Raise(&QuestEvents::onCatVisit);
    return true;
}

void MarinaManager::RequestInviteCat(int slotIndex, std::function<void()> onInvited) {
    engine::Ref<MarinaManager> self(this);
    Sync([self, slotIndex, onInvited] {
        if (!self) return;
        auto data = GetMarinaSlotData(slotIndex);
        // The phase is checked again here: two queued presses must not send two boats.
        if (!data || data->phase != CatVisitPhase::VisitReady) return;
        // The phase may have been set before the refresh, so the date is tested again against the
        // clock as it stands now.
        if (!(Now() > data->GetFinishDate())) return;
        if (self->InviteCat(slotIndex) && onInvited) onInvited();
    });
}

// Runs every check that can refuse before it touches the slot, so a refusal leaves the visitor
// waiting and the invite can be repeated. It does not test the phase or the date; RequestInviteCat
// does that.
bool MarinaManager::InviteCat(int slotIndex) {
    auto data = GetMarinaSlotData(slotIndex);
    if (!data) return false;
    MarinaRoster& roster = MarinaRosterPort::Get();
    BoatManager* boats = BoatManager::HasInstance() ? BoatManager::Instance() : nullptr;
    const int guests = roster.GuestCatCount();
    Log::Info(engine::Format("PlayData.GuestCatDatas.Count: {0}", guests));
    if (guests >= GameData::MaxMarinaCat) {
        Log::Warning("Too many guest cats!");
        Alert("ui.popup.error.title", "ui.facility.marina.toomanycats");
        return false;
    }
    // Every berth taken: the visitor keeps waiting in its slot rather than being sent nowhere.
    if (boats && boats->IsFull()) {
        Log::Warning("Can't park boat anymore!!!");
        Alert("ui.popup.error.title", "ui.facility.marina.berthsfull");
        return false;
    }
    if (!roster.SpawnBoatCat(std::make_shared<CatData>(data->catKey), data->rewardItemKey)) return false;
    // Reached only once the boat has been accepted. The keys and dates stay in the record until
    // the next start overwrites them.
    data->phase = CatVisitPhase::Idle;
    SaveService::Mark(SaveReason::marina);
    if (CloseFacilityPopup()) {
        // The arrival is watched without the HUD.
        HideMainUI();
    }
    return true;
}

// ---- skips -------------------------------------------------------------------------------------

void MarinaManager::OnSkipInviteButtonClickTimeCheck(int slotIndex) {
    // The availability test waits for the refresh because the cool-down is measured in time, and
    // an earlier clock could give another answer.
    engine::Ref<MarinaManager> self(this);
    Sync([self, slotIndex] {
        if (self && IsMarinaAdAvailable()) self->OnSkipInviteButtonClick(slotIndex);
    });
}

void MarinaManager::OnSkipInviteButtonClick(int slotIndex) {
    engine::Ref<MarinaManager> self(this);
    const std::string title = Locale::Get("ui.popup.marina.skiptime");
    const std::string message = Locale::Get("ui.popup.marina.skiptime.confirm");
    // The two buttons differ: confirm spends a ticket if one is held and otherwise shows an ad,
    // while the other goes straight to the ad and keeps the tickets.
    auto onConfirm = [self, slotIndex] {
        if (self) self->OnSkipAdConfirm(slotIndex);
    };
    auto onWatchAd = [self, slotIndex] {
        if (self) self->SkipByAd(slotIndex);
    };
    if (!MarinaServicesPort::Get().OpenAdConfirmPopup(title, message, onConfirm, onWatchAd))
        OpenAdConfirmPopup(title, message, onConfirm, onWatchAd);
    TouchBlock::PreventTouchUntil(10);
}

void MarinaManager::OnSkipAdConfirm(int slotIndex) {
    const SaveData* data = PlayData::Data();
    if (!data || data->marinaAdWatchCount > GameData::MarinaAdMaxCount - 1) return;
    if (Wallet::HaveAdTicket(1))
        SkipByTicket(slotIndex);
    else
        SkipByAd(slotIndex);
}

void MarinaManager::SkipByTicket(int slotIndex) {
    auto data = GetMarinaSlotData(slotIndex);
    if (!data || !Wallet::HaveAdTicket(1)) return;
    Wallet::AddAdTicket(-1, "marina");
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    ReduceMarinaCooldown(*data);
    SaveService::Commit(SaveReason::marina);
}

// Nothing is reduced or counted until the ad reports success. The callbacks hold the slot's shared
// pointer, so the record stays alive however late the answer comes.
void MarinaManager::SkipByAd(int slotIndex) {
    auto data = GetMarinaSlotData(slotIndex);
    if (!data) return;
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (popups) popups->ShowWaitingPopup(false);
    auto hideWaiting = [] {
        if (PopupManager::HasInstance()) PopupManager::Instance()->HideWaitingPopup();
    };
    auto onSuccess = [data, hideWaiting] {
        hideWaiting();
        ReduceMarinaCooldown(*data);
        AnalyticsManager::LogEvent("ad_reward", {EventParam("adType", "marina")});
        AnalyticsManager::LogEvent("ad_reward_marina");
    };
    auto onError = [hideWaiting](const std::string& code) {
        hideWaiting();
        if (!PopupManager::HasInstance()) return;
        // No ads in this game yet: said plainly, with what does shorten the wait, not as a fault.
        if (code == MarinaAdUnavailable)
            Alert("ui.popup.marina.adUnavailable.title", "ui.popup.marina.adUnavailable.desc");
        else
            PopupManager::Instance()->AlertError(code, nullptr, "error.title");
    };
    MarinaServicesPort::Get().ShowRewardedAd(onSuccess, onError);
}

// The common end of both kinds of skip. It does not change the phase: if the shortened wait is now
// over, the next Update turns the slot ready.
void MarinaManager::ReduceMarinaCooldown(MarinaSlotData& data) {
    SaveData* save = PlayData::Data();
    if (!save) return;
    const engine::DateTime now = Now();
    // Development builds wait only five seconds, so that repeated skips can be tried quickly.
    const engine::DateTime cooldownEnd = engine::Application::isDevelopmentBuild()
                                             ? now.AddSeconds(5)
                                             : now.AddMinutes(GameData::MarinaAdCooldownMinute);
    // Adds to earlier skips of the same visit, so two of them take 8 hours off.
    data.reducedHours += SkipHours;
    save->marinaAdWatchCount += 1;
    PlayData::SetCooldown(GameData::MarinaAd, cooldownEnd.ticks);
    // Comes after the hours, count and cool-down are written, so an open window redraws with the
    // new values.
    UpdateFacilityPopup();
    MarinaServicesPort::Get().GuideCompleteWatchAd();
}
