#include "game/player_installation.h"

#include <memory>
#include <optional>
#include <string>

#include "accounts/authentication_manager.h"
#include "devtools/admin.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/shared_record.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_links.h"
#include "game/scene_lookup.h"
#include "quests/notice_manager.h"
#include "quests/season_event_manager.h"
#include "player/network_manager.h"
#include "player/player_ports.h"
#include "tutorial/highlighter.h"

namespace {

// The synchronised clock of the network manager, while the run has one.
struct GameServerClock final : ServerClock {
    std::optional<engine::DateTime> Now() override {
        if (!NetworkManager::HasInstance()) return std::nullopt;
        return NetworkManager::Instance()->GetCurrentTime();
    }
};

// The account manager's side of the cloud save, while the run has one (it lives until the
// application quits, so the save sent then still reaches the cloud).
struct GameCloudSaveAccount final : CloudSaveAccount {
    static AuthenticationManager* Account() {
        return AuthenticationManager::HasInstance() ? AuthenticationManager::Instance() : nullptr;
    }
    std::optional<std::string> LoadedData() override {
        AuthenticationManager* account = Account();
        if (!account) return std::nullopt;
        return account->loadedData;
    }
    void ServerDataUseChecked() override {
        if (AuthenticationManager* account = Account()) account->ServerDataUseChecked();
    }
    void OnPlayDataLoaded() override {
        if (AuthenticationManager* account = Account()) account->OnPlayDataLoaded();
    }
    void SaveData(const std::string& text) override {
        if (AuthenticationManager* account = Account()) account->SaveData(text);
    }
    std::string SignedInUser() override {
        AuthenticationManager* account = Account();
        return account ? account->UserId() : std::string();
    }
};

struct GamePlayerWindows final : PlayerWindows {
    void AlertError(const std::string& messageKey, const std::string& titleKey) override {
        if (PopupManager* popups = Popups()) popups->AlertError(messageKey, nullptr, titleKey);
    }
    void OpenCloudChoice(const std::string& cloudText, bool force) override {
        ::OpenCloudChoice(cloudText, force);
    }
};

struct GamePlayerFeatures final : PlayerFeatures {
    double GoldEarningWithoutBonus(int seconds) override {
        FacilityManager* facilities = SceneManagerOf<FacilityManager>();
        return facilities ? facilities->GetElapseTimeGoldEarningWithoutBonus(seconds) : 0.0;
    }
    void FacilityAddOnAdded() override {
        if (FacilityManager* facilities = SceneManagerOf<FacilityManager>())
            for (Facility* f : facilities->UnlockedFacilities()) f->UpdateSpecialAddons();
    }
    // The season's levels offer what the new points reach.
    void SeasonEventPointsChanged() override { SeasonEventManager::RefreshRewardPhase(); }
    void ScheduleFullReset() override { Admin::ResetAllData(); }
    bool TutorialHighlightOn() override {
        Highlighter* pointers = SceneManagerOf<Highlighter>();
        return pointers && pointers->IsOn();
    }
    // The notice manager's scene switch for the development notices.
    bool NoticeDevMode() override {
        NoticeManager* notices = SceneManagerOf<NoticeManager>();
        return notices && notices->isDevMode;
    }
};

template <class P, class Impl>
void InstallIfEmpty() {
    if (!P::IsInstalled()) P::Install(std::make_shared<Impl>());
}

}  // namespace

std::shared_ptr<CloudSaveAccount> MakeGameCloudSaveAccount() {
    return std::make_shared<GameCloudSaveAccount>();
}

void InstallPlayerPorts() {
    InstallIfEmpty<ServerClockPort, GameServerClock>();
    InstallIfEmpty<CloudSaveAccountPort, GameCloudSaveAccount>();
    InstallIfEmpty<PlayerWindowsPort, GamePlayerWindows>();
    InstallIfEmpty<PlayerFeaturesPort, GamePlayerFeatures>();
    // The saved records' answers: the save's mark and commit, the reward road, the save's lists.
    if (!SavedRecordPort::IsInstalled()) InstallSavedRecordLinks();
}
