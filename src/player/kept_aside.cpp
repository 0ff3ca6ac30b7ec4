/*
 * Holds a short history of save texts in the preferences store, newest first, and can make one of
 * them the stored save again. Keep shifts the texts down one place and writes the new one in
 * front; List reads them back; Restore picks from that list and passes the save it replaces
 * through Keep.
 */
#include "player/kept_aside.h"

#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"

namespace {

std::string KeyOf(int index) {
    return index == 0 ? PlayData::UnreadableSaveKey
                      : PlayData::UnreadableSaveKey + "." + std::to_string(index);
}

}  // namespace

std::vector<KeptAsideSaves::Entry> KeptAsideSaves::List() {
    std::vector<Entry> kept;
    for (int i = 0; i < Count; ++i) {
        const std::string key = KeyOf(i);
        // Empty places are skipped, so an index into the result counts kept texts, not places.
        if (!engine::PlayerPrefs::HasKey(key)) continue;
        kept.push_back({engine::PlayerPrefs::GetString(key), engine::PlayerPrefs::GetString(key + ".time")});
    }
    return kept;
}

void KeptAsideSaves::Keep(const std::string& text) {
    using engine::PlayerPrefs;
    if (PlayerPrefs::HasKey(KeyOf(0)) && PlayerPrefs::GetString(KeyOf(0)) == text) return;
    // The older texts move down one place; the oldest of a full list goes.
    for (int i = Count - 1; i > 0; --i) {
        // Going from the last place to the first copies each text before its place is overwritten:
        // 3 to 4, then 2 to 3, down to 0 to 1.
        const std::string from = KeyOf(i - 1), to = KeyOf(i);
        if (!PlayerPrefs::HasKey(from)) continue;
        PlayerPrefs::SetString(to, PlayerPrefs::GetString(from));
        PlayerPrefs::SetString(to + ".time", PlayerPrefs::GetString(from + ".time"));
    }
    PlayerPrefs::SetString(KeyOf(0), text);
    PlayerPrefs::SetString(KeyOf(0) + ".time", engine::FormatDateTime(engine::DeviceClock::UtcNow()));
    PlayerPrefs::Save();
}

bool KeptAsideSaves::Restore(int index) {
    using engine::PlayerPrefs;
    const std::vector<Entry> kept = List();
    if (index < 0 || static_cast<size_t>(index) >= kept.size()) {
        engine::Log::Error("KeptAsideSaves.Restore: no kept save " + std::to_string(index) + " (" +
                           std::to_string(kept.size()) + " kept in " + Location() + ")");
        return false;
    }
    // This copy must be taken before Keep moves the places. With index 4 of a full list, Keep
    // pushes that very text out, yet the copy still becomes the save.
    const std::string text = kept[static_cast<size_t>(index)].text;
    const std::string current = PlayerPrefs::GetString(PlayData::SaveFileName, "");
    if (!current.empty() && current != text) Keep(current);
    PlayerPrefs::SetString(PlayData::SaveFileName, text);
    PlayerPrefs::Save();
    engine::Log::Warning("KeptAsideSaves.Restore: the save kept at " + kept[static_cast<size_t>(index)].time +
                         " is the stored save again; read at the next start");
    return true;
}

std::string KeptAsideSaves::Location() {
    return engine::PlayerPrefs::path() + ", key " + PlayData::UnreadableSaveKey;
}
