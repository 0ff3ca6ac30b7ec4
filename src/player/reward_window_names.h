#pragma once
// The paths of the reward windows' parts that tests and guides find by name, in one place: the
// templates (reward_popup_template.cpp, offline_reward_popup.cpp) build these paths, so a template
// that moves a part changes its path here.
namespace reward_window_names {

// The reward window: the whole screen goes on to the next page.
inline constexpr const char* kRewardNext = "RewardPopup(Clone)/Window/NextButton";
inline constexpr const char* kRewardRecipe = "SingleRewardGroup/Marks/Recipe";
inline constexpr const char* kRewardAmount = "RewardPopup(Clone)/Window/Stage/SingleRewardGroup/AmountText";
inline constexpr const char* kRewardDescription =
    "RewardPopup(Clone)/Window/DescriptionArea/DescriptionGroup/DescriptionText";

// The offline income window and the offer of more.
inline constexpr const char* kOfflineTitle = "OfflineRewardPopup(Clone)/Window/Heading/TitleText";
inline constexpr const char* kOfflineConfirm = "OfflineRewardPopup(Clone)/Window/Buttons/ConfirmButton";
inline constexpr const char* kAdditionalOfflineConfirm =
    "GetAdditionalOfflineRewardPopup(Clone)/Window/Buttons/ConfirmButton";
inline constexpr const char* kAdditionalOfflineWatchAd =
    "GetAdditionalOfflineRewardPopup(Clone)/Window/Buttons/WatchAdButton";

}  // namespace reward_window_names
