/*
 * Keeps save texts in the player prefs under fixed keys, one text per key, so each new one
 * replaces the last. Restoring swaps: the kept text is read and parsed first, then the current
 * save takes its slot, and only then is the parsed one loaded and committed.
 */
#include "accounts/saves_kept_by_account.h"

#include "foundation/prefs_access.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/save_service.h"

void SavesKeptByAccount::KeepBeforeCloud() {
    // With no game loaded, an earlier kept save stays as it is.
    if (!PlayData::Data()) return;
    const std::string text = PlayData::ToJson();
    engine::PlayerPrefs::SetString(BeforeCloudKey, text);
    engine::PlayerPrefs::SetString(BeforeCloudTimeKey, engine::FormatDateTime(engine::DeviceClock::UtcNow()));
    engine::PlayerPrefs::Save();
    engine::Log::Warning(std::string("The local save replaced by the cloud copy is kept in ") + BeforeCloudKey);
}

std::optional<SavesKeptByAccount::Kept> SavesKeptByAccount::BeforeCloud() {
    const std::string text = engine::PlayerPrefs::GetString(BeforeCloudKey, "");
    if (text.empty()) return std::nullopt;
    return Kept{text, engine::PlayerPrefs::GetString(BeforeCloudTimeKey, "")};
}

bool SavesKeptByAccount::RestoreBeforeCloud() {
    // This is a copy, so the text survives when KeepBeforeCloud writes over the same key below.
    std::optional<Kept> kept = BeforeCloud();
    if (!kept) {
        engine::Log::Error("No save kept from before the cloud copy");
        return false;
    }
    // Parsing comes before the slot is overwritten, so an unreadable text is left where it was.
    std::optional<SaveData> record = SaveData::LoadFromString(kept->text);
    if (!record) {
        engine::Log::Error("The save kept from before the cloud copy is unreadable; it stays kept");
        return false;
    }
    // The save being replaced now takes the kept one's place.
    KeepBeforeCloud();
    if (!PlayData::Load(std::move(*record))) return false;
    SaveService::Commit(SaveReason::localSave);
    return true;
}

void SavesKeptByAccount::KeepUnreadableCloud(const std::string& text) {
    engine::PlayerPrefs::SetString(UnreadableCloudKey, text);
    engine::PlayerPrefs::Save();
}
