// PlayData: the save as bytes, the platform's saved game, the encrypted temporary save file and the
// check of negative inventory counts.
#include <fstream>
#include <sstream>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "player/cipher.h"
#include "player/play_data.h"
#include "player/player_ports.h"

// The bytes are the characters of the JSON text with no header or length in front, so
// LoadDataFromBytes gets the text back by a plain copy.
std::vector<uint8_t> PlayData::ToBytes() {
    const std::string text = ToJson();
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Only parses: the current record is untouched, which lets GetCloudData look at a cloud copy
// without replacing the save in play.
std::optional<SaveData> PlayData::LoadDataFromBytes(const std::vector<uint8_t>& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    engine::Log::Info("LoadDataFromBytes ... " + std::to_string(bytes.size()) + " bytes");
    return SaveData::LoadFromString(text);
}

bool PlayData::LoadFromBytes(const std::vector<uint8_t>& bytes) {
    std::optional<SaveData> record = LoadDataFromBytes(bytes);
    // Checked before Load is called, so bytes that cannot be parsed leave the current record in
    // place.
    if (!record) {
        engine::Log::Error("LoadFromBytes: the bytes hold no save record; the current record stays");
        return false;
    }
    return Load(std::move(*record));
}

std::optional<SaveData> PlayData::GetCloudData() {
    const std::optional<std::vector<uint8_t>> bytes = PlatformSavedGamesPort::Get().SavedGame();
    if (bytes) {
        engine::Log::Warning("GetCloudData");
        return LoadDataFromBytes(*bytes);
    }
    engine::Log::Warning("No data saved to the cloud yet...");
    return std::nullopt;
}

// Reads and decrypts the whole file but loads nothing: the caller gets plain bytes in the form
// LoadFromBytes takes, or none after a logged error.
std::optional<std::vector<uint8_t>> PlayData::LoadTempFile(const std::string& filename) {
    // The name comes from the platform layer: a plain file name of the data folder, nothing else.
    if (filename.empty() || filename.find('/') != std::string::npos ||
        filename.find('\\') != std::string::npos || filename == "." || filename == "..") {
        engine::Log::Error("LoadTempFile: refused file name \"" + filename + "\"");
        return std::nullopt;
    }
    const std::string path = engine::Application::persistentDataPath() + "/" + filename;
    // Binary mode keeps the platform from converting line ends, which would change the encrypted
    // text.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("LoadTempFile: no file " + path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    GameData* data = GameData::Instance();
    std::optional<std::string> plain = Cipher::Decrypt(text.str(), data ? data->secretKey : std::string());
    if (!plain) {
        engine::Log::Error("LoadTempFile: " + filename + " could not be decrypted");
        return std::nullopt;
    }
    engine::Log::Info("LoadTempFile: ");
    engine::Log::Info(*plain);
    return std::vector<uint8_t>(plain->begin(), plain->end());
}

// Adds up only the negative counts, so a surplus of one item does not hide a shortage of another:
// -1, 5 and -3 give -4.
void PlayData::CheckItemCounts(const SaveData& data) {
    try {
        int64_t sum = 0;
        for (const auto& entry : data.invenItems)
            if (entry && entry->value < 0) sum += entry->value;
        // The largest shortage is tested first and the first match wins, so one event at most is
        // sent. A sum of -31 gives bug_item_over_30, -30 still gives bug_item_over_20, and -4
        // gives none.
        const char* event = sum < -30   ? "bug_item_over_30"
                            : sum < -20 ? "bug_item_over_20"
                            : sum < -10 ? "bug_item_over_10"
                            : sum < -4  ? "bug_item_over_5"
                                        : nullptr;
        if (event) AnalyticsManager::LogEvent(event, {EventParam("count", static_cast<int32_t>(sum))});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("CheckItemCounts: ") + e.what());
    }
}
