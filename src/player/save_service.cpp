#include "player/save_service.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage_fault.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/progress.h"
#include "player/save_commit.h"
#include "player/save_hold.h"

namespace {

struct MarkState {
    // The player state is made first: it installs the saved records' links, through which a record
    // marks its own changes (a test that only forgets the mark has them too).
    MarkState() { PlayData::Data(); }
    bool marked = false;
    // A write asked for by SaveCommit::Soon and not yet made: the seconds left until it is made.
    bool commitPending = false;
    float commitDueIn = 0;
    SaveReason lastMark = SaveReason::autoSave;
    SaveReason lastCommit = SaveReason::autoSave;
    uint64_t commits = 0;
    // Open holds (SaveHold) and the commits they kept as marks.
    int holds = 0;
    uint64_t held = 0;
};
engine::EngineStatic<MarkState> marks;

struct ReasonRow {
    SaveReason reason;
    const char* name;
};

constexpr ReasonRow kReasons[] = {
    {SaveReason::autoSave, "autoSave"},
    {SaveReason::facilityUnlock, "facilityUnlock"},
    {SaveReason::transferIsland, "transferIsland"},
    {SaveReason::buyShopItem, "buyShopItem"},
    {SaveReason::quit, "quit"},
    {SaveReason::questComplete, "questComplete"},
    {SaveReason::inviteCat, "inviteCat"},
    {SaveReason::saveConflictResolve, "saveConflictResolve"},
    {SaveReason::forceSave, "forceSave"},
    {SaveReason::receiveGift, "receiveGift"},
    {SaveReason::autoSaveOffline, "autoSaveOffline"},
    {SaveReason::facilityUpgrade, "facilityUpgrade"},
    {SaveReason::facilitySeat, "facilitySeat"},
    {SaveReason::catRename, "catRename"},
    {SaveReason::favoriteSlot, "favoriteSlot"},
    {SaveReason::gradeReward, "gradeReward"},
    {SaveReason::dailyAllClear, "dailyAllClear"},
    {SaveReason::questProgress, "questProgress"},
    {SaveReason::recipeBuy, "recipeBuy"},
    {SaveReason::craft, "craft"},
    {SaveReason::reward, "reward"},
    {SaveReason::currency, "currency"},
    {SaveReason::counterItem, "counterItem"},
    {SaveReason::tutorialStage, "tutorialStage"},
    {SaveReason::settings, "settings"},
    {SaveReason::pause, "pause"},
    {SaveReason::offlineReward, "offlineReward"},
    {SaveReason::marina, "marina"},
    {SaveReason::decoration, "decoration"},
    {SaveReason::catCare, "catCare"},
    {SaveReason::attendance, "attendance"},
    {SaveReason::commitWait, "commitWait"},
    {SaveReason::recordChange, "recordChange"},
    {SaveReason::load, "load"},
    {SaveReason::fullReset, "fullReset"},
    {SaveReason::storageFault, "storageFault"},
    {SaveReason::signIn, "signIn"},
    {SaveReason::migration, "migration"},
    {SaveReason::conflictKeptLocal, "conflictKeptLocal"},
    {SaveReason::localSave, "localSave"},
    {SaveReason::resourceSearch, "resourceSearch"},
    {SaveReason::boxDraw, "boxDraw"},
    {SaveReason::purchase, "purchase"},
};

}  // namespace

// Writes the record to the store and syncs it; false (logged) when it may not be written.
bool SaveService::WriteDurably() {
    if (!PlayData::Data()) {
        engine::Log::Error("SaveService.Commit: no save record loaded; nothing written");
        return false;
    }
    if (PlayData::isSaveRestricted()) {
        engine::Log::Warning("Save Canceled: Resolve save conflict first!");
        return false;
    }
    if (engine::storage::IsSavingRefused()) {
        // The store met a storage fault at start-up: the stored save stays as it was (the player
        // was told); nothing of this run is written over it.
        engine::Log::Warning("Save Canceled: the storage cannot be written this run");
        return false;
    }
    if (!PlayData::WriteRecord()) return false;
    PlayData::Probe(PlayData::SaveStep::Sync);
    engine::PlayerPrefs::Save();
    PlayData::Probe(PlayData::SaveStep::Done);
    return true;
}

const char* SaveReasonName(SaveReason reason) {
    for (const ReasonRow& row : kReasons)
        if (row.reason == reason) return row.name;
    return "unknown";
}

bool SaveReasonGoesToCloud(SaveReason reason) {
    return static_cast<int>(reason) <= static_cast<int>(SaveReason::receiveGift);
}

void SaveService::Mark(SaveReason reason) {
    marks->marked = true;
    marks->lastMark = reason;
}

bool SaveService::Commit(SaveReason reason) {
    MarkState& m = *marks;
    if (m.holds > 0) {
        // Inside an action: its rule writes once when it is done.
        Mark(reason);
        ++m.held;
        return PlayData::Data() != nullptr;
    }
    m.lastCommit = reason;
    const bool toCloud = SaveReasonGoesToCloud(reason);
    // A cloud reason with the conflict open neither writes nor sends (the player chooses first).
    if (toCloud && PlayData::Data() && PlayData::isSaveRestricted()) return false;
    if (!WriteDurably()) return false;
    ++m.commits;
    engine::Log::Info(std::string("SaveService.Commit: ") + SaveReasonName(reason));
    if (!toCloud || !Progress::IsTutorialCompleteAll()) return true;
    if (!DeveloperChanges::MaySendToCloud()) {
        // The developer tools changed this save: it stays on this device.
        engine::Log::Warning(std::string("saveToServer skipped (") + SaveReasonName(reason) +
                             "): the developer tools changed this save and no test user is set");
        return true;
    }
    engine::Log::Info(std::string("saveToServer:") + SaveReasonName(reason));
    CloudSaveAccountPort::Get().SaveData(PlayData::ToJson());
    return true;
}

bool SaveService::CommitMarked(SaveReason reason) {
    if (!marks->marked) return false;
    return Commit(reason);
}

bool SaveService::IsMarked() { return marks->marked; }

void SaveService::ForgetMark() {
    marks->marked = false;
    marks->commitPending = false;
}

SaveReason SaveService::LastMarkReason() { return marks->lastMark; }
SaveReason SaveService::LastCommitReason() { return marks->lastCommit; }
uint64_t SaveService::CommitCount() { return marks->commits; }

void SaveService::OnWritten() { ForgetMark(); }

// ---- one action, one write --------------------------------------------------------------------

SaveHold::SaveHold() {
    ++marks->holds;
}
SaveHold::~SaveHold() {
    --marks->holds;
}
bool SaveHold::IsHolding() {
    return marks->holds > 0;
}
uint64_t SaveHold::HeldCount() {
    return marks->held;
}

// ---- the short wait ------------------------------------------------------------------------------

void SaveCommit::Soon(SaveReason reason) {
    MarkState& m = *marks;
    SaveService::Mark(reason);
    // The wait counts from the first change not yet written: later ones share its write.
    if (m.commitPending) return;
    m.commitPending = true;
    m.commitDueIn = DelaySeconds;
}

bool SaveCommit::IsPending() { return marks->commitPending; }

void SaveCommit::Tick(float seconds) {
    MarkState& m = *marks;
    if (!m.commitPending) return;
    m.commitDueIn -= seconds;
    if (m.commitDueIn > 0) return;
    // Asked once: a save that is refused (a conflict open, the storage refused) is not asked again
    // every frame; the changes stay marked for the next save point.
    m.commitPending = false;
    if (PlayData::Data()) SaveService::Commit(SaveReason::commitWait);
}
