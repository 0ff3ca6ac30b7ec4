/*
 * Builds a new record and turns save text into a record and back. Reading starts from a new record
 * and lays the text over it: broken characters are repaired first, a text that fails to parse or
 * has a negative version gives nothing, then SaveBounds::Apply goes over the values and the
 * default recipes are filled in again. LoadFromString takes the same path without the repair
 * count.
 */
#include "player/save_data.h"

#include <algorithm>

#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/utf8_text.h"
#include "player/save_bounds.h"

SaveData::SaveData() {
    graphicSetting = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? GraphicSetting::veryHigh
                                                                                             : GraphicSetting::high;
    version = Version;
    // Not among the saved fields, so a record read from text holds the moment it was read.
    saveDate = engine::DeviceClock::Now();
    playingTime = 0;
    const std::string never = engine::FormatDateTime(engine::DateTime::MinValue());
    lastAttendDate = never;
    lastOnlineDate = engine::FormatDateTime(engine::DateTime::MaxValue());
    lastMealDate = never;
    goldBuffEndDate = never;
    currentIslandIndex = 0;
    // The coming midnight of the device clock: at 13:00 on 4 March this is 00:00 on 5 March.
    nextDailyQuestResetTime = engine::FormatDateTime(engine::DeviceClock::Now().Date().AddDays(1));
    numberFormatMode = NumberFormatMode::Auto;
    mileage = 0;
    mileageLevel = 0;
    tutorialProgress = 0;
    GameData* data = GameData::Instance();
    // Without game data the record starts with no gold, and the call at the end adds no recipes.
    golds = data ? data->initialGolds : 0;
    miniTutorialProgress.clear();
    additionalRewardGold = 0;
    marinaAdWatchCount = 0;
    facilityDatas.clear();
    catVisits.clear();
    catVisits.push_back(std::make_shared<MarinaSlotData>());
    cooldowns.Clear();
    coupons.clear();
    AddDefaultDecoRecipe();
}

// A name already listed is skipped, so LoadSaveText can call this again on a record whose
// constructor has already done so. With no game data or no such set the list stays as it is.
void SaveData::AddDefaultDecoRecipe() {
    GameData* data = GameData::Instance();
    if (!data) return;
    const auto* set = data->decoSetItems().Find(DecoData::DefaultDecoSetName);
    if (!set) return;
    for (const auto& item : *set) {
        if (std::find(decoRecipes.begin(), decoRecipes.end(), item.name) == decoRecipes.end())
            decoRecipes.push_back(item.name);
    }
}

std::optional<SaveData> SaveData::LoadFromString(const std::string& jsonString) {
    return LoadSaveText(jsonString, nullptr);
}

std::optional<SaveData> LoadSaveText(const std::string& jsonString, int* repaired) {
    if (engine::Application::isDevelopmentBuild()) engine::Log::Warning("SaveData.LoadFromString ... " + jsonString);
    if (repaired) *repaired = 0;
    // A broken byte sequence or a lone surrogate escape (in a cat's name, say) is replaced, so the
    // rest of the save still reads.
    int mended = 0;
    const std::string text = engine::RepairJsonText(jsonString, &mended);
    if (mended > 0)
        engine::Log::Error("SaveData.LoadFromString: " + std::to_string(mended) +
                           " broken character sequences of the text were replaced");
    SaveData record;
    engine::json::ReadResult result = engine::json::FromJsonText(text, record, "savedata");
    if (!result.ok) return std::nullopt;
    // No version of the game wrote a version below 0: the text is not a save of ours.
    if (record.version < 0) {
        engine::Log::Error("SaveData.LoadFromString: the version " + std::to_string(record.version) +
                           " is no version of the save; the text is unreadable");
        return std::nullopt;
    }
    const int bounded = SaveBounds::Apply(record);
    // Reached only on success; a refused text leaves the 0 set at the start. One mended sequence,
    // two field errors and three bounded values give 6.
    if (repaired) *repaired = mended + result.fieldErrors + bounded;
    // Reading replaced the recipe list with the stored one; the default set is owned by every record.
    record.AddDefaultDecoRecipe();
    return record;
}

std::string SaveData::ToJsonText() const { return engine::json::ToJsonText(*this); }
