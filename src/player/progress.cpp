#include "player/progress.h"

#include <algorithm>

#include "platform/core/log.h"
#include "player/play_data.h"

namespace {

SaveData* Data() { return PlayData::Data(); }

constexpr TutorialProgress kTutorialOrder[] = {
    TutorialProgress::NotStarted,      TutorialProgress::CatVisit,        TutorialProgress::FacilityBuild,
    TutorialProgress::UseFacilityAndReward, TutorialProgress::FacilityUpgrade, TutorialProgress::CatHouseBuild,
    TutorialProgress::CatHouseUpgrade, TutorialProgress::InviteCat,       TutorialProgress::NameEdit,
    TutorialProgress::Complete};

}  // namespace

bool Progress::IsTutorialComplete(TutorialProgress stage) {
    SaveData* data = Data();
    return data && (static_cast<int>(stage) & data->tutorialProgress) != 0;
}

bool Progress::IsTutorialCompleteAll() { return IsTutorialComplete(TutorialProgress::Complete); }

void Progress::ResetTutorial() {
    if (SaveData* data = Data()) data->tutorialProgress = 0;
}

void Progress::SetTutorialComplete(TutorialProgress stage) {
    SaveData* data = Data();
    if (!data) return;
    data->tutorialProgress = 0;
    for (TutorialProgress step : kTutorialOrder)
        if (static_cast<int>(step) <= static_cast<int>(stage)) data->tutorialProgress |= static_cast<int>(step);
}

bool Progress::IsMiniTutorialComplete(MiniTutorial tutorial) {
    SaveData* data = Data();
    if (!data) return false;
    const auto& list = data->miniTutorialProgress;
    return std::find(list.begin(), list.end(), tutorial) != list.end();
}

void Progress::SetMiniTutorialComplete(MiniTutorial tutorial) {
    if (!IsMiniTutorialComplete(tutorial) && Data()) Data()->miniTutorialProgress.push_back(tutorial);
}

void Progress::ResetMiniTutorial() {
    if (SaveData* data = Data()) data->miniTutorialProgress.clear();
}

bool Progress::CanOpenCatInfoPopup() { return IsTutorialCompleteAll() || (Data() && Data()->canOpenCatInfoPopup); }
bool Progress::CanOpenFacilityInfoPopup() {
    return IsTutorialCompleteAll() || (Data() && Data()->canOpenFacilityInfoPopup);
}
bool Progress::CanUpgradeFacility() { return IsTutorialCompleteAll() || (Data() && Data()->canUpgradeFacility); }
bool Progress::CanShowInviteCondition() {
    return IsTutorialCompleteAll() || (Data() && Data()->canShowInviteCondition);
}
bool Progress::CanOpenRewardBox() {
    return IsTutorialComplete(TutorialProgress::UseFacilityAndReward) || (Data() && Data()->canOpenRewardBox);
}
bool Progress::CanShowDailyQuest() { return Data() && Data()->canShowDailyQuest; }
bool Progress::CanShowFacilitFavoriteCat() { return Data() && Data()->canShowFacilitFavoriteCat; }

