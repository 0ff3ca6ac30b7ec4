#include "foundation/game_data_manager.h"

#include <exception>
#include <string>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"

namespace {

struct ManagerState {
    bool initialized = false;
    int dbLogLevel = 4;  // CouponGift
};
engine::EngineStatic<ManagerState> state;

}  // namespace

bool GameDataManager::Initialized() { return state->initialized; }

void GameDataManager::Init() {
    // The flag is set only after the last step, so an Init that throws part-way can be run again
    // in full.
    if (state->initialized) return;
    // The vector and rotation forms of the JSON records are codecs of foundation/json_mapper.h,
    // fixed at compile time: there is nothing to register here.
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    Locale::Init();
    LoadRemoteConfig();
    state->initialized = true;
    engine::Log::Info(engine::Format("GameDataManager.Init() done! time: {0}", engine::Time::realtimeSinceStartup()));
}

void GameDataManager::LoadRemoteConfig() {
    const bool online = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    // With remote configuration off or no network, the values are only printed: the level stays as
    // it was, initially 4, and the sink is not called.
    if (!GameData::Instance()->useRemoteConfig || !online) {
        PrintRemoteConfig();
        return;
    }
    GameData::LoadRemoteConfig([] {
        PrintRemoteConfig();
        SetDBLogLevel();
    });
}

void GameDataManager::PrintRemoteConfig() {
    try {
        engine::Log::Warning("[Remote Config] Coupon: " + GameData::RemoteConfigIOSReview_version());
        engine::Log::Warning(engine::Format("[Remote Config] game_version: {0}", GameData::RemoteConfigGameVersion()));
        engine::Log::Warning(engine::Format("[Remote Config] game_version(force): {0}",
                                            GameData::RemoteConfigForceUpdateGameVersion()));
        engine::Log::Warning(engine::Format("[Remote Config] log_level: {0}", GameData::RemoteConfigLogLevel()));
        engine::Log::Warning(engine::Format("[Remote Config] UseNumberFormatAlphabet: {0}",
                                            GameData::RemoteConfigUseNumberFormatAlphabet()));
    } catch (const std::exception& e) {
        // Logging the exception here lets the load callback go on to SetDBLogLevel.
        engine::Log::Error(std::string("[Remote Config] ") + e.what());
    }
}

// Maps the remote number to the internal level, which is not the same scale: 2 gives 4 and 3 gives
// 8. An unlisted value such as 7 or -1 falls back to 4, the initial level.
int GameDataManager::ToDBLogLevel(int64_t remoteValue) {
    switch (remoteValue) {
        case 0: return 0;  // None
        case 1: return 1;  // PurchaseOnly
        case 2: return 4;  // CouponGift
        case 3: return 8;  // All
        default: return 4;
    }
}

void GameDataManager::SetDBLogLevel() {
    auto& s = *state;
    s.dbLogLevel = ToDBLogLevel(GameData::RemoteConfigLogLevel());
}

int GameDataManager::dbLogLevel() { return state->dbLogLevel; }
