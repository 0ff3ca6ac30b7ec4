#include "player/kept_aside.h"

#include "platform/core/clock.h"
#include "platform/core/date_text.h"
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
        const std::string from = KeyOf(i - 1), to = KeyOf(i);
        if (!PlayerPrefs::HasKey(from)) continue;
        PlayerPrefs::SetString(to, PlayerPrefs::GetString(from));
        PlayerPrefs::SetString(to + ".time", PlayerPrefs::GetString(from + ".time"));
    }
    PlayerPrefs::SetString(KeyOf(0), text);
    PlayerPrefs::SetString(KeyOf(0) + ".time", engine::FormatDateTime(engine::DeviceClock::UtcNow()));
    PlayerPrefs::Save();
}
